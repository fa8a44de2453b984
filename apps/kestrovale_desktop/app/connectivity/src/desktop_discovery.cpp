#include "kestrovale/desktop_connectivity/desktop_discovery.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/session/device_registry.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace kestrovale {

QCoro::Task<void> startDesktopDiscovery(ConnectivityHub &hub,
                                        std::function<void(const QString &line)> debugLog)
{
    const QPointer<DeviceRegistry> registry = hub.deviceRegistry();
    if (!registry)
        co_return;
    // The paired devices join the list once the store is read; a slow read
    // of the secure storage never holds the browse back.
    if (SecureKnownDevicesStore *const store = hub.knownDeviceStore())
        store->startLoading();
    auto starting = registry->start();
    const Result<void, DeviceProviderFailure> started = co_await starting;
    if (!started && registry && debugLog)
        debugLog(u"[discovery] the device registry did not start: "_s + started.error().message);
}

} // namespace kestrovale
