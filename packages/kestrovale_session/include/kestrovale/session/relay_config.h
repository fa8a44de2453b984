#pragma once

#include "kestrovale/core/result.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace kestrovale {

/// The relay part of a join invite and what its host dials with: the room's
/// address, the two tokens the relay checks and the end-to-end key that only
/// the host and its members know.
struct RelayRoomCredentials {
    QUrl room;
    QString hostToken;
    QString memberToken;
    QString endToEndKey;
    friend bool operator==(const RelayRoomCredentials &, const RelayRoomCredentials &) = default;
};

/// Where this build's internet relay lives: one WebSocket base address for
/// its rooms (wss, or ws to a loopback address for tests). Built in with the
/// CMake cache value `KESTROVALE_RELAY_BASE`; empty when that is unset, and
/// then every relay feature is off.
class RelayConfig
{
public:
    /// The relay of this build.
    static RelayConfig fromEnvironment();
    /// An https or http base becomes wss or ws. A text that does not parse
    /// as an address with a host, has another scheme, or is plain (ws or
    /// http) to anything but a loopback address gives an empty
    /// configuration: tokens and keys travel in the request headers.
    static RelayConfig parse(const QString &base);

    bool isEmpty() const { return !m_base.has_value(); }
    const std::optional<QUrl> &base() const { return m_base; }

    /// A new room under the base with fresh tokens and key; the reason when
    /// there is no base or the random source fails. The relay hears of the
    /// room only when its host dials it.
    Result<RelayRoomCredentials, QString> createRoom() const;

    /// The presence mailboxes beside the rooms: the last path segment
    /// "rooms" becomes "presence" (else it is appended), scheme kept.
    std::optional<QUrl> presenceBase() const;
    /// The screen-code registry beside the rooms ("codes"), over https or http.
    std::optional<QUrl> rendezvousBase() const;
    /// The update service beside the relay ("version"), over https or http.
    std::optional<QUrl> updateBase() const;

private:
    std::optional<QUrl> m_base;
};

/// The message of `createRoom` without a relay.
inline constexpr auto relayNotConfigured = "KESTROVALE_RELAY_ROOMS is not configured";

/// The address a leg dials for a room: the room with "pv" set to "4", other
/// query items kept.
QUrl relayRoomUriFor(const QUrl &room);

/// The rooms base beside a codes address: its last segment "codes" becomes
/// "rooms" (else "rooms" is appended), https becomes wss and http ws.
QUrl relayRoomsBaseFor(const QUrl &codes);

} // namespace kestrovale
