#include "device_menu_flows.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/devices/add_device_sheet.h"
#include "kestrovale/devices/forget_device_dialog.h"

namespace kestrovale {

QCoro::Task<void> addDeviceFrom(QPointer<QWidget> screen, std::shared_ptr<DesktopConnectivity> hub)
{
    auto *const connectivity = dynamic_cast<ConnectivityHub *>(hub.get());
    if (!screen || !connectivity)
        co_return;
    const auto showing = showAddDeviceSheet(screen, std::nullopt, *connectivity);
    co_await showing;
}

QCoro::Task<void> forgetAfterConfirming(QPointer<QWidget> screen, std::shared_ptr<DesktopConnectivity> hub,
                                        QString deviceId, QString name)
{
    if (!screen || !hub)
        co_return;
    const auto confirming = confirmForgetDevice(screen, name);
    if (!co_await confirming)
        co_return;
    const auto forgetting = hub->forgetDevice(deviceId);
    co_await forgetting;
}

} // namespace kestrovale
