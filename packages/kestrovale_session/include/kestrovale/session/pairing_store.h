#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace kestrovale {

/// The pairing tokens this computer issued to the devices it admitted: a
/// token lets a device join again without the show's PIN. A token is 48
/// lower-case hex digits. Both calls may first have to load the store's
/// trust data, so they are asynchronous; neither fails across this border
/// (a store that cannot be read knows no token).
class PairingStore
{
public:
    virtual ~PairingStore() = default;

    /// The token issued to `deviceId`, or none when it has none or was
    /// forgotten.
    virtual QCoro::Task<std::optional<QString>> tokenFor(QString deviceId) = 0;
    /// The device's token, the stored one when there is one, else a new one,
    /// stored with `name` (an empty name keeps the stored one). None when the
    /// store cannot issue one; the member is then admitted without a token.
    virtual QCoro::Task<std::optional<QString>> remember(QString deviceId, QString name) = 0;
};

} // namespace kestrovale
