#include "kestrovale/devices/promote_device.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/device_alias_store.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/devices/device_shown_name.h"
#include "kestrovale/devices/link_device_dialog.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"

namespace kestrovale {

namespace {

/// The limit as the user counts it: this computer is one of the devices.
constexpr int linkLimitWithThisComputer = SecureKnownDevicesStore::linkLimit + 1;

void sayCapReached(QWidget *page)
{
    showKestrovaleNotice(page, l10n::l10n(page).deviceLinkCapReached(linkLimitWithThisComputer),
                         NoticeTone::error);
}

} // namespace

QCoro::Task<void> promoteDevice(QPointer<QWidget> page, QPointer<ConnectivityHub> hub,
                                std::shared_ptr<const DeviceAliasStore> aliases, QString deviceId)
{
    if (!page || !hub || hub->isLinkPending(deviceId))
        co_return;
    const std::optional<MountedSource> source = hub->sourceFor(deviceId);
    const QString name = deviceShownName(aliases.get(), deviceId, source ? source->name : QString());

    // The limit counts the linked devices, which are known only once read.
    if (SecureKnownDevicesStore *store = hub->knownDeviceStore()) {
        const QPointer<SecureKnownDevicesStore> held(store);
        auto loading = store->load();
        co_await loading;
        if (!held)
            co_return;
    }
    if (!page || !hub)
        co_return;
    if (!hub->canLinkMoreDevices()) {
        sayCapReached(page);
        co_return;
    }
    // Both devices have to agree, so the other one must be there to ask.
    const std::optional<MountedSource> now = hub->sourceFor(deviceId);
    if (!now || !now->online) {
        showKestrovaleNotice(page, l10n::l10n(page).linkNeedsDeviceOnline(name), NoticeTone::error);
        co_return;
    }

    auto confirming = showLinkDeviceDialog(page, name);
    if (!co_await confirming || !page || !hub)
        co_return;

    auto linking = hub->requestLink(deviceId);
    const LinkResult result = co_await linking;
    if (!page || !hub)
        co_return;
    const l10n::AppLocalizations &texts = l10n::l10n(page);
    switch (result) {
    case LinkResult::linked:
        break;
    case LinkResult::declinedCap:
        sayCapReached(page);
        break;
    case LinkResult::declined:
        showKestrovaleNotice(page, texts.linkDeclined(name), NoticeTone::info);
        break;
    case LinkResult::noAnswer:
        // Nobody waits for the answer of a device hung up on or gone.
        if (!hub->linkCalledOff(deviceId))
            showKestrovaleNotice(page, texts.linkNoAnswer(name), NoticeTone::error);
        break;
    case LinkResult::failedLocally:
        showKestrovaleNotice(page, l10n::PlatformStrings(texts).platformLinkFailedLocally(),
                             NoticeTone::error);
        break;
    }
}

} // namespace kestrovale
