#pragma once

#include "kestrovale/session/pairing_store.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace kestrovale {

/// Trust on first use: a device that once proved the PIN was issued a
/// pairing token, and that token is what it proves later and what keys its
/// reconnect rooms.
class TofuTrustProvider
{
public:
    explicit TofuTrustProvider(std::shared_ptr<PairingStore> knownDevices)
        : m_knownDevices(std::move(knownDevices))
    {
    }

    /// The token stored for `deviceId`, or none (none also when forgotten,
    /// and for an empty token).
    QCoro::Task<std::optional<QString>> proofTokenFor(QString deviceId);
    /// The end-to-end key of a relay room shared with `deviceId`, derived from
    /// its token and `roomId`; none without a token or when the derivation
    /// fails.
    QCoro::Task<std::optional<QString>> sessionKeyFor(QString deviceId, QString roomId);

private:
    std::shared_ptr<PairingStore> m_knownDevices;
};

} // namespace kestrovale
