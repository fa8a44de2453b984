/*
 * Shows this computer's name, the members of the hosted session, the nearby devices and a note on
 * physical remotes. The constructor builds the fixed parts once, while rebuildLive() throws away
 * and rebuilds the middle part whenever the hub, its device registry or the store of known devices
 * reports a change. Rename, reveal and forget are coroutines started from button callbacks; they
 * can outlast the panel, so each copies the service it needs before it first suspends. Any of the
 * services may be null, and the panel then shows less instead of failing.
 */
#include "kestrovale/settings_window/devices_settings_panel.h"

#include "devices_panel_tiles.h"
#include "themed.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/connectivity/device_identity_store.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/section_label.h"
#include "kestrovale/devices/forget_device_dialog.h"
#include "kestrovale/devices/rename_device_dialog.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/service_locator.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"
#include "kestrovale/session/device_registry.h"
#include "kestrovale/settings_window/desk_liveness.h"
#include "kestrovale/settings_window/make_new_device_button.h"
#include "kestrovale/settings_window/settings_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

// A service that is not found leaves its pointer null, which is why the methods below test each
// one before use.
DevicesPanelServices DevicesPanelServices::from(const ServiceLocator &services)
{
    return {.hub = services.find<DesktopConnectivity>(),
            .knownDevices = services.find<SecureKnownDevicesStore>(),
            .identity = services.find<DeviceIdentityStore>(),
            .preferences = services.find<PreferenceStore>()};
}

namespace {

// Without a store, or when the identity cannot be read, the returned text is the reason and not a
// name, so the name line is never left without an explanation.
QString identityName(const DeviceIdentityStore *identity)
{
    if (!identity)
        return DeviceIdentityStore::notLoaded.toString();
    const Result<DeviceIdentity, QString> current = identity->current();
    return current ? current->name : current.error();
}

QWidget *sectionLabel(const QString &text, QWidget *parent)
{
    auto *label = new SectionLabel(text, nullptr, parent);
    label->setContentsMargins(0, 18, 0, 8);
    return label;
}

} // namespace

// The name is read in the initializer list, before the widgets exist; afterwards only a successful
// rename() changes m_name.
DevicesSettingsPanel::DevicesSettingsPanel(DevicesPanelServices services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_name(identityName(m_services.identity.get()))
{
    setObjectName(u"settings-devices"_s);
    // With a parent given, the texts come from its place in the window; the panel itself is only
    // the fallback.
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);
    const l10n::PlatformStrings platform(texts);
    QVBoxLayout *column = settingsPanelColumn(this, texts.secDevices());
    column->addWidget(themedText(
        platform.platformDevicesSubtitle(), 12.5, QFont::Normal, [](const DeskColors &c) { return c.text2; },
        this));

    column->addWidget(sectionLabel(platform.devicesThisComputer(), this));
    auto *thisComputer = new DevicesBox(this);
    thisComputer->setObjectName(u"devices-this-computer"_s);
    auto *row = new QHBoxLayout(thisComputer);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(new ThemedIcon(
                       u"monitor"_s, 20, [](const DeskColors &c) { return c.text2; }, thisComputer),
                   0, Qt::AlignTop);
    auto *words = new QVBoxLayout;
    words->setSpacing(3);
    auto *name = new OneLineText(
        m_name, 14, QFont::DemiBold, [](const DeskColors &c) { return c.text; }, thisComputer);
    name->setObjectName(u"devices-name"_s);
    m_nameText = name;
    words->addWidget(name);
    words->addWidget(themedText(
        texts.devicesNameHint(), 12, QFont::Normal, [](const DeskColors &c) { return c.text2; },
        thisComputer));
    row->addLayout(words, 1);
    auto *renameButton = new DeskButton(
        texts.deviceRename(), [this] { detach(rename()); },
        {.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm, .icon = u"pen"_s}, thisComputer);
    renameButton->setObjectName(renameKey.toString());
    row->addWidget(renameButton, 0, Qt::AlignVCenter);
    column->addWidget(thisComputer);

    column->addSpacing(10);
    m_makeNew = new MakeNewDeviceButton(m_services.hub, m_services.preferences, this);
    column->addWidget(m_makeNew);

    // An empty layout that marks the place of the live part. Each rebuild adds its new widget
    // here, so that part stays between the button above and the remotes section below.
    m_liveHolder = new QVBoxLayout;
    m_liveHolder->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_liveHolder);

    column->addWidget(sectionLabel(texts.devicesRemotesHeader(), this));
    auto *remotes = new DevicesBox(this);
    remotes->setObjectName(u"devices-physical-remotes"_s);
    auto *remotesRow = new QHBoxLayout(remotes);
    remotesRow->setContentsMargins(14, 12, 14, 12);
    remotesRow->setSpacing(12);
    remotesRow->addWidget(new ThemedIcon(
                              u"handsfree"_s, 20, [](const DeskColors &c) { return c.text2; }, remotes),
                          0, Qt::AlignTop);
    remotesRow->addWidget(themedText(
                              texts.devicesPhysicalRemotesNote(), 12.5, QFont::Normal,
                              [](const DeskColors &c) { return c.text2; }, remotes),
                          1);
    column->addWidget(remotes);

    // With the panel as the receiver, Qt drops these connections when it is destroyed, although
    // the shared services live on.
    if (m_services.hub) {
        connect(m_services.hub.get(), &DesktopConnectivity::changed, this,
                &DevicesSettingsPanel::rebuildLive);
        // Only the full hub has a registry to listen to, and it may have none yet, so both steps
        // are tested.
        if (auto *full = dynamic_cast<ConnectivityHub *>(m_services.hub.get()))
            if (DeviceRegistry *registry = full->deviceRegistry())
                connect(registry, &DeviceRegistry::devicesChanged, this, &DevicesSettingsPanel::rebuildLive);
    }
    if (m_services.knownDevices)
        connect(m_services.knownDevices.get(), &Observable::changed, this,
                &DevicesSettingsPanel::rebuildLive);
    // Fills the live part for the first time, without waiting for a signal.
    rebuildLive();
}

// The stored identity goes first and the hub's own answer second. With neither, the id is empty
// and rebuildLive() has nothing to recognise this computer by.
QString DevicesSettingsPanel::thisDeviceId() const
{
    if (m_services.identity) {
        if (const Result<DeviceIdentity, QString> current = m_services.identity->current())
            return current->id;
    }
    return m_services.hub ? m_services.hub->thisDeviceId() : QString();
}

void DevicesSettingsPanel::rebuildLive()
{
    // Taken out of the window by a rebuild around it, the panel still hears
    // the hub; it only waits to be deleted.
    if (!l10n::LocalizationScope::of(this))
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    // A rebuild can start inside the callback of a button that sits in the old part, as
    // showPaired() does, so the old widget goes through retire() rather than being deleted here on
    // the spot.
    retire(m_live);
    m_live = new QWidget(this);
    m_live->setObjectName(u"devices-live"_s);
    auto *column = new QVBoxLayout(m_live);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    const QList<HostMember> members = m_services.hub ? hostedMembersOf(*m_services.hub) : QList<HostMember>();
    // A member without a name is shown as the send sheet shows one.
    const QString unnamed = texts.handoffADevice();
    // The header is made at the first member with the wanted role, so a role without members
    // leaves no empty heading. With two controllers and no display, for example, the first call
    // adds one label and two tiles and the second adds nothing.
    const auto group = [&](SessionRole role, const QString &header, const QString &icon, const QString &key) {
        bool any = false;
        for (const HostMember &member : members) {
            if (member.role != role)
                continue;
            if (!any) {
                QWidget *label = sectionLabel(header, m_live);
                label->setObjectName(key);
                column->addWidget(label);
            }
            any = true;
            column->addWidget(memberTile(member, icon, unnamed, m_live));
        }
    };
    group(SessionRole::controller, texts.devicesRemotesConnected(), u"phone"_s, u"devices-remotes-group"_s);
    group(SessionRole::display, texts.devicesConnectedScreens(), u"monitor"_s, u"devices-screens-group"_s);

    QWidget *nearbyLabel = sectionLabel(texts.devicesNearbyHeader(), m_live);
    nearbyLabel->setObjectName(u"devices-nearby-group"_s);
    column->addWidget(nearbyLabel);
    // This computer can be in the hub's list as well; its id is fetched once so the loop can skip
    // it.
    const QString own = thisDeviceId();
    const QList<MountedSource> sources = m_services.hub ? m_services.hub->sources() : QList<MountedSource>();
    bool anyDevice = false;
    for (const KnownDevice &device : m_services.hub ? m_services.hub->knownDevices() : QList<KnownDevice>()) {
        if (device.id == own)
            continue;
        // Set only after the skip above, so a list that holds nothing but this computer still
        // shows the empty box.
        anyDevice = true;
        // A device stays offline unless a mounted source carries its id, and then takes over that
        // source's online flag.
        bool online = false;
        for (const MountedSource &source : sources)
            if (source.deviceId == device.id)
                online = source.online;
        // The callbacks run long after the loop has ended, so they hold their own copy of the id
        // instead of a reference to device.
        const QString id = device.id;
        // The disconnect callback holds the hub itself and needs nothing from the panel, while the
        // forget callback goes through the panel, which is the parent of the question it asks.
        column->addWidget(deviceTile({.device = device,
                                      .online = online,
                                      .disconnect =
                                          [hub = m_services.hub, id] {
                                              if (hub)
                                                  hub->disconnectDevice(id);
                                          },
                                      .forget = [this, id] { detach(forget(id)); }},
                                     m_live));
    }
    if (!anyDevice) {
        auto *empty = new DevicesBox(m_live);
        empty->setObjectName(u"devices-empty"_s);
        auto *line = new QHBoxLayout(empty);
        line->setContentsMargins(14, 14, 14, 14);
        line->addWidget(themedText(
            texts.devicesEmpty(), 12.5, QFont::Normal, [](const DeskColors &c) { return c.text2; }, empty));
        column->addWidget(empty);
    }
    // Paired devices are read only on request: the button stays until the store is loaded and is
    // disabled while a load is running.
    if (m_services.knownDevices && !m_services.knownDevices->isLoaded()) {
        auto *reveal = new DeskButton(
            texts.devicesShowPaired(), [this] { detach(showPaired()); },
            {.kind = DeskButtonKind::ghost,
             .size = DeskButtonSize::sm,
             .icon = u"lock"_s,
             .disabled = m_revealing},
            m_live);
        reveal->setObjectName(showPairedKey.toString());
        auto *line = new QHBoxLayout;
        line->addWidget(reveal, 0, Qt::AlignLeft);
        line->addStretch(1);
        column->addLayout(line);
    }
    m_liveHolder->addWidget(m_live);
}

// Asks for a new name, stores it and then updates the label. It ends without a change when the
// identity is not loaded yet, when the dialog is cancelled or when storing fails.
QCoro::Task<void> DevicesSettingsPanel::rename()
{
    const std::shared_ptr<DeviceIdentityStore> identity = m_services.identity;
    if (!identity || !identity->loaded())
        co_return;
    // Becomes null if the panel is destroyed while the coroutine is suspended; members may be
    // touched after the waits only through it.
    QPointer<DevicesSettingsPanel> self(this);
    // A local copy, so the comparison after the dialog uses the name the user was shown and does
    // not read the panel.
    const QString current = m_name;
    // The dialog's own hint is the platform's rename hint.
    const auto asking = showRenameDeviceDialog(this, current);
    const std::optional<QString> chosen = co_await asking;
    // The dialog trims; an empty or unchanged name keeps the identity as it is.
    if (!chosen || chosen->isEmpty() || *chosen == current)
        co_return;
    const auto renaming = identity->rename(*chosen);
    const Result<DeviceIdentity, QString> renamed = co_await renaming;
    if (!self || !renamed)
        co_return;
    self->m_name = renamed->name;
    // The cast holds because the constructor puts a OneLineText into m_nameText.
    static_cast<OneLineText *>(self->m_nameText)->setText(self->m_name);
}

// The flag is set before the first rebuild, so the new button comes up disabled, and cleared
// before the second. After that a loaded store has no button at all, while one that is still not
// loaded gets an enabled button for another try.
QCoro::Task<void> DevicesSettingsPanel::showPaired()
{
    const std::shared_ptr<SecureKnownDevicesStore> store = m_services.knownDevices;
    if (m_revealing || !store || store->isLoaded())
        co_return;
    QPointer<DevicesSettingsPanel> self(this);
    m_revealing = true;
    rebuildLive();
    const auto loading = store->load();
    co_await loading;
    if (!self)
        co_return;
    self->m_revealing = false;
    self->rebuildLive();
}

// Looks for the best name to put into the question: the stored record first, then a mounted
// source, and the bare id last. A record with an empty name does not end the search, so a source
// called "Kitchen" with the same id would still supply the name.
QString DevicesSettingsPanel::forgetName(const QString &deviceId) const
{
    if (m_services.knownDevices)
        if (const std::optional<KnownDeviceRecord> record = m_services.knownDevices->record(deviceId);
            record && !record->name.isEmpty())
            return record->name;
    if (m_services.hub)
        for (const MountedSource &source : m_services.hub->sources())
            if (source.deviceId == deviceId && !source.name.isEmpty())
                return source.name;
    return deviceId;
}

// The id is taken by value because the coroutine needs it after the dialog, when the caller's
// string may be gone.
QCoro::Task<void> DevicesSettingsPanel::forget(QString deviceId)
{
    // Holding the hub here keeps it alive until the forgetting has finished, even without the
    // panel.
    const std::shared_ptr<DesktopConnectivity> hub = m_services.hub;
    if (!hub)
        co_return;
    const auto asking = confirmForgetDevice(this, forgetName(deviceId));
    const bool confirmed = co_await asking;
    // The hub forgets even when the panel went meanwhile: the user said yes.
    if (!confirmed)
        co_return;
    const auto forgetting = hub->forgetDevice(deviceId);
    co_await forgetting;
}

} // namespace kestrovale
