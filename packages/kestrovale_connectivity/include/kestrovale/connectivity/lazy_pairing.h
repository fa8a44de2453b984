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
    /// A device the user removed comes back by this pairing only when no
    /// token for it is left; then the stored token, or a new one.
    QCoro::Task<std::optional<QString>> remember(QString deviceId, QString name) override;

private:
    QCoro::Task<void> loaded();

    std::shared_ptr<SecureKnownDevicesStore> m_store;
    std::function<void()> m_beforeLoad;
};

} // namespace kestrovale
