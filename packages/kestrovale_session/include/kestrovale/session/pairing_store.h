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
    /// The token for a device just admitted, stored with `name` (an empty
    /// name keeps the stored one). `provenToken` is the stored token the
    /// device's proof matched, none when it proved the PIN: a device that
    /// proved its token gets that token back, a PIN joiner a new one only
    /// when its id holds none, since ids are public and a PIN joiner may
    /// claim any. None when no token is to be handed out or the store cannot
    /// issue one; the member is then admitted without a token.
    virtual QCoro::Task<std::optional<QString>> remember(QString deviceId, QString name,
                                                         std::optional<QString> provenToken)
        = 0;
};

} // namespace kestrovale
