#pragma once

#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/session/pairing_store.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// The pairing memory a host session asks, over the known devices. Both
/// answers wait for the store's one load, so that a device that paired
/// before is never told "no token" or handed a second one while the
/// record is still being read; `beforeLoad` lets the hub start its wider
/// trust load at the same moment.
class LazyPairing final : public PairingStore
{
public:
    LazyPairing(std::shared_ptr<SecureKnownDevicesStore> store, std::function<void()> beforeLoad = {});

    QCoro::Task<std::optional<QString>> tokenFor(QString deviceId) override;
    /// A device that proved its token gets it back; a PIN joiner gets a new
    /// token only when its id keeps none (not even a forgotten device's,
    /// kept to sign its notice), since the id a joiner claims is public. A
    /// device the user removed comes back by the PIN only when no token for
    /// it is left.
    QCoro::Task<std::optional<QString>> remember(QString deviceId, QString name,
                                                 std::optional<QString> provenToken) override;

private:
    QCoro::Task<void> loaded();

    std::shared_ptr<SecureKnownDevicesStore> m_store;
    std::function<void()> m_beforeLoad;
};

} // namespace kestrovale
