/*
 * Each action runs as a free coroutine that takes the shared inputs by value, and the class
 * methods only pass `m_in` on. An action first checks for the parts it needs, then waits on a
 * dialog or the hub, and looks at the page again where it has more to do after that wait. The menu
 * ties them together: the device's rail item decides the entries, and their callbacks start the
 * same rename, screen and forget coroutines that the methods return. A reverse dial that finds the
 * pairing gone ends in the add-device coroutine.
 */
#include "kestrovale/device_actions/device_actions.h"

#include "device_actions_support.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/device_alias_store.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/devices/add_device_sheet.h"
#include "kestrovale/devices/connectivity_screen_rig.h"
#include "kestrovale/devices/device_actions_card.h"
#include "kestrovale/devices/forget_device_dialog.h"
#include "kestrovale/devices/rename_device_dialog.h"
#include "kestrovale/devices/screen_rig_dialog.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_model/library_source.h"
#include "kestrovale/library_model/rail_menus.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

using namespace device_actions;

namespace {

/// The sheet over the real hub; a hub that is not one cannot pair devices.
QCoro::Task<void> openAddDeviceSheet(std::shared_ptr<DesktopConnectivity> hub, QWidget *page,
                                     std::optional<QString> about)
{
    // The cast gives null for an empty pointer as well as for another kind of hub, so one check
    // covers both. The `hub` parameter lives in this coroutine's frame and keeps the object behind
    // `*connectivity` alive until the sheet closes.
    auto *const connectivity = dynamic_cast<ConnectivityHub *>(hub.get());
    if (!connectivity)
        co_return;
    const auto showing = showAddDeviceSheet(page, std::move(about), *connectivity);
    co_await showing;
}

QCoro::Task<void> addDeviceOn(Inputs in, std::optional<QString> about)
{
    if (!in->page)
        co_return;
    // An opener given in the inputs wins over the real sheet. It may be a lambda that is itself a
    // coroutine and reads its captures after a wait; `in` keeps the stored function, and so those
    // captures, alive until `showing` ends.
    const auto showing = in->addDeviceSheet ? in->addDeviceSheet(in->page, std::move(about))
                                            : openAddDeviceSheet(in->hub, in->page, std::move(about));
    co_await showing;
}

QCoro::Task<void> renameOn(Inputs in, QString deviceId)
{
    if (!in->page || !in->aliases)
        co_return;
    // Read once, before the dialog: the same string is offered for editing and compared with the
    // answer. For a device without an alias whose source is "Studio iPad", saving "Studio iPad"
    // again ends here without touching the aliases.
    const QString current = deviceNameOf(*in, deviceId);
    const auto asking = showRenameDeviceDialog(in->page, current);
    const std::optional<QString> name = co_await asking;
    // No value means the dialog gave no name. An empty string is still a value and goes on to
    // `rename`, which is how an alias gets removed.
    if (!name || !in->page || *name == current)
        co_return;
    const auto renaming = in->aliases->rename(deviceId, *name);
    co_await renaming;
}

QCoro::Task<void> screenRigOn(Inputs in, QString deviceId)
{
    if (!in->page || !in->hub)
        co_return;
    // The rig is built from the dereferenced hub, so `in` has to stay in this frame until the
    // dialog has ended.
    const auto showing = showScreenRigDialog(in->page, ConnectivityScreenRig(*in->hub), deviceId,
                                             deviceNameOf(*in, deviceId));
    co_await showing;
}

/// The name the forget question uses: the stored record's name comes in
/// before the id for a device that is neither aliased nor mounted.
QString forgetNameOf(const DeviceActionsInputs &in, const QString &deviceId)
{
    if (const std::optional<QString> alias = aliasOf(in, deviceId))
        return *alias;
    if (const std::optional<MountedSource> source = mountedSourceOf(in, deviceId);
        source && !source->name.isEmpty())
        return source->name;
    // Reached only when there is neither an alias nor a named source. A record with an empty name
    // is passed over too, so the question shows the id rather than a blank.
    if (in.knownDevices)
        if (const std::optional<KnownDeviceRecord> record = in.knownDevices->record(deviceId);
            record && !record->name.isEmpty())
            return record->name;
    return deviceId;
}

QCoro::Task<void> forgetOn(Inputs in, QString deviceId)
{
    if (!in->page || !in->hub)
        co_return;
    const auto asking = confirmForgetDevice(in->page, forgetNameOf(*in, deviceId));
    // The answer is awaited first and the page is tested after it, since the page can go while the
    // question is open. Swapping the two operands would test the page too early.
    if (!co_await asking || !in->page)
        co_return;
    const auto forgetting = in->hub->forgetDevice(deviceId);
    co_await forgetting;
}

QCoro::Task<void> reverseDialOn(Inputs in, QString deviceId)
{
    if (!in->hub)
        co_return;
    // Settled before the dial, so the name stays the same whatever the dial changes in the hub. An
    // entry with an empty name falls through to the source: entry "" and source "Studio iPad" give
    // "Studio iPad"; with both empty the id stays.
    QString name = deviceId;
    if (const std::optional<KnownDevice> entry = registryEntryOf(*in, deviceId);
        entry && !entry->name.isEmpty())
        name = entry->name;
    else if (const std::optional<MountedSource> source = mountedSourceOf(*in, deviceId);
             source && !source->name.isEmpty())
        name = source->name;
    const auto dialling = in->hub->reconnectDiagnosed(deviceId);
    const ReverseDialOutcome outcome = co_await dialling;
    // The page is first needed here, so the dial goes ahead even without one; only telling its
    // outcome is dropped.
    if (!in->page)
        co_return;
    const l10n::AppLocalizations &texts = l10n::l10n(in->page);
    switch (outcome) {
    case ReverseDialOutcome::connected:
        break;
    case ReverseDialOutcome::relayDown:
        notify(*in, texts.connectServerDown(), NoticeTone::error);
        break;
    case ReverseDialOutcome::unreachable:
        notify(*in, texts.sessionScreenUnreachable(name), NoticeTone::error);
        break;
    // The device no longer takes this computer's call as it is: pair it again.
    case ReverseDialOutcome::notPaired:
    case ReverseDialOutcome::rejected:
    case ReverseDialOutcome::notHosting: {
        // The coroutine gets its own copy of `in` and checks the page again itself. Awaiting it
        // means that the reverse dial ends only once the sheet has closed.
        const auto adding = addDeviceOn(in, name);
        co_await adding;
        break;
    }
    }
}

/// The device's rail item as the library builds it; none for a device the
/// hub knows neither by a library nor by its registry.
std::optional<LibrarySource> railItemOf(const DeviceActionsInputs &in, const QString &deviceId)
{
    // The hub must not be null here; `manageOn` checks it before calling.
    const DesktopConnectivity &hub = *in.hub;
    // The mounted source goes first because its item also carries the pending link and the screen
    // set-up, which the registry item below is not given. A device found in both places is
    // therefore shown by its library.
    if (const std::optional<MountedSource> source = mountedSourceOf(in, deviceId))
        return LibrarySource::device(*source,
                                     LibraryDeviceState{.alias = aliasOf(in, deviceId),
                                                        .linkPending = hub.isLinkPending(deviceId),
                                                        .reconnecting = hub.isReconnecting(deviceId),
                                                        .rig = hub.screenRigOf(deviceId),
                                                        .standingBy = hub.isStandingBy(deviceId),
                                                        .editingScriptIds = {}});
    if (const std::optional<KnownDevice> known = registryEntryOf(in, deviceId))
        return LibrarySource::known(*known, aliasOf(in, deviceId), hub.isReconnecting(deviceId),
                                    hub.isStandingBy(deviceId));
    return std::nullopt;
}

// The closures own what they use, the hub or the whole inputs, so they still work when a menu
// entry outlives the coroutine that built it. They return nothing that could be awaited, so the
// tasks they start go to `detach` with a label.
DeviceMenuCallbacks menuCallbacks(const Inputs &in)
{
    const std::shared_ptr<DesktopConnectivity> hub = in->hub;
    return DeviceMenuCallbacks{
        .onDemote =
            [hub](const QString &id) { detach(hub->demoteToScreen(id), u"a device made a screen"_s); },
        .onDisconnect = [hub](const QString &id) { hub->disconnectDevice(id); },
        .onForget = [in](const QString &id) { detach(forgetOn(in, id), u"a device forgotten"_s); },
        .onPromote =
            [in](const QString &id) {
                // Calling an empty `std::function` throws, and this input may be left unset.
                if (in->promoteDevice)
                    in->promoteDevice(id);
            },
        .onRename = [in](const QString &id) { detach(renameOn(in, id), u"a device renamed"_s); },
        .onScreenRig = [in](const QString &id) { detach(screenRigOn(in, id), u"a screen set up"_s); },
        // Whether it connected goes unused: the row shows the dial while it runs.
        .onReconnect =
            [hub](const QString &id) { detach(hub->reconnectDiagnosed(id), u"a device redialled"_s); },
    };
}

QCoro::Task<void> manageOn(Inputs in, QString deviceId)
{
    if (!in->page || !in->hub)
        co_return;
    // The item is a snapshot: the entries below are built once from it and do not follow later
    // changes in the hub.
    const std::optional<LibrarySource> item = railItemOf(*in, deviceId);
    if (!item)
        co_return;
    QList<DeskMenuAction> actions;
    for (const MenuAction &action : deviceMenuActions(l10n::l10n(in->page), *item, menuCallbacks(in)))
        actions.append(
            {.icon = action.icon, .label = action.label, .onSelected = action.onSelected, .color = {}});
    const auto showing = showDeviceActions(in->page, std::move(actions), item->name);
    co_await showing;
}

} // namespace

QString deviceActionTitleOf(const l10n::AppLocalizations &texts, const Script &script)
{
    // Trimming serves the test only. A title of three spaces counts as blank, while " Intro " is
    // returned with its spaces.
    return script.title().trimmed().isEmpty() ? texts.handoffUntitledScript() : script.title();
}

// The inputs are moved once into a shared constant object that all actions read. The `QPointer` in
// it still turns null when the page is destroyed, which is what the checks after a wait rely on.
DeviceActions::DeviceActions(DeviceActionsInputs inputs)
    : m_in(std::make_shared<const DeviceActionsInputs>(std::move(inputs)))
{
}

QString DeviceActions::deviceName(const QString &deviceId) const
{
    return deviceNameOf(*m_in, deviceId);
}

// Not a coroutine itself, like the methods below: it copies `m_in` into the frame of the one it
// starts and hands back that task. With a `co_await` here, the frame would hold `this`, which may
// be gone before the action ends.
QCoro::Task<void> DeviceActions::manageDevice(QString deviceId) const
{
    return manageOn(m_in, std::move(deviceId));
}

QCoro::Task<void> DeviceActions::renameDevice(QString deviceId) const
{
    return renameOn(m_in, std::move(deviceId));
}

QCoro::Task<void> DeviceActions::screenRig(QString deviceId) const
{
    return screenRigOn(m_in, std::move(deviceId));
}

QCoro::Task<void> DeviceActions::forgetAsked(QString deviceId) const
{
    return forgetOn(m_in, std::move(deviceId));
}

QCoro::Task<void> DeviceActions::addDevice(std::optional<QString> about) const
{
    return addDeviceOn(m_in, std::move(about));
}

QCoro::Task<void> DeviceActions::reverseDial(QString deviceId) const
{
    return reverseDialOn(m_in, std::move(deviceId));
}

} // namespace kestrovale
