/*
 * Confirms with the user that a device is to be linked, has the hub ask the device, and reports
 * the outcome as a notice on the screen the request came from. The coroutine suspends twice, for
 * the dialog and for the device's answer, and the screen is checked again after each wait, since
 * it may be gone by then.
 */
#include "device_menu_flows.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/devices/link_device_dialog.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"

namespace kestrovale {

QCoro::Task<void> linkAfterConfirming(QPointer<QWidget> screen, std::shared_ptr<DesktopConnectivity> hub,
                                      QString deviceId, QString name)
{
    // Only a ConnectivityHub can request a link; with another hub, or none, the cast gives null
    // and no dialog is shown.
    auto *const connectivity = dynamic_cast<ConnectivityHub *>(hub.get());
    if (!screen || !connectivity)
        co_return;
    const auto confirming = showLinkDeviceDialog(screen, name);
    if (!co_await confirming || !screen)
        co_return;
    const auto linking = connectivity->requestLink(deviceId);
    const LinkResult result = co_await linking;
    if (!screen)
        co_return;
    const l10n::AppLocalizations &texts = l10n::l10n(screen);
    switch (result) {
    case LinkResult::linked:
        showKestrovaleNotice(screen, texts.linkSucceeded(name), NoticeTone::success);
        break;
    case LinkResult::declinedCap:
        showKestrovaleNotice(screen, texts.deviceLinkCapReached(SecureKnownDevicesStore::linkLimit + 1),
                             NoticeTone::error);
        break;
    case LinkResult::noAnswer:
        // A device hung up on or gone from the library meanwhile was not
        // waited for by anyone.
        if (!connectivity->linkCalledOff(deviceId))
            showKestrovaleNotice(screen, texts.linkNoAnswer(name), NoticeTone::error);
        break;
    case LinkResult::failedLocally:
        showKestrovaleNotice(screen, l10n::PlatformStrings(texts).platformLinkFailedLocally(),
                             NoticeTone::error);
        break;
    // A device that refused ends the flow without a notice.
    case LinkResult::declined:
        break;
    }
}

} // namespace kestrovale
