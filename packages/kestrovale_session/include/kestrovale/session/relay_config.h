#pragma once

#include <QUrl>

#include <optional>

namespace kestrovale {

/// Where this build's internet relay lives: one WebSocket base address
/// (wss or ws). Built in with the CMake cache value `KESTROVALE_RELAY_BASE`;
/// empty when that is unset.
class RelayConfig
{
public:
    /// The relay of this build.
    static RelayConfig fromEnvironment();
    /// An https or http base becomes wss or ws; a text that does not parse
    /// as an address with a host, or has another scheme, gives an empty
    /// configuration.
    static RelayConfig parse(const QString &base);

    bool isEmpty() const { return !m_base.has_value(); }
    const std::optional<QUrl> &base() const { return m_base; }

    /// The update service beside the relay: the base's last path segment
    /// "rooms" becomes "version" (else "version" is appended) and wss or ws
    /// becomes https or http. None without a base.
    std::optional<QUrl> updateBase() const;

private:
    std::optional<QUrl> m_base;
};

} // namespace kestrovale
