/*
 * Shows the sharing page and lets the user switch hosting and internet joining. A change signal
 * from the connectivity service or the sharing settings leads to rebuild(), which takes a fresh
 * snapshot into m_state, creates a whole new body from it and retires the old one. Controls do not
 * edit m_state: they call the hub or the settings, and the page catches up through the next change
 * signal. What must outlive a body, such as the pending restart confirmation, is therefore kept in
 * the panel.
 */
#include "kestrovale/settings_window/sharing_settings_panel.h"

#include "relay_exposed_notice.h"
#include "sharing_box.h"
#include "sharing_join_card.h"
#include "sharing_member_row.h"
#include "themed.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desk/components/section_label.h"
#include "kestrovale/devices/desktop_sharing_settings.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/service_locator.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"
#include "kestrovale/settings_window/desk_internet_pill.h"
#include "kestrovale/settings_window/settings_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr QRgb hostingGreen = 0xFF30D158;
constexpr QRgb internetBlue = 0xFF0A84FF;

// The holder carries the margins, 18 above and 8 below, so the outer column needs no separate
// spacing around each heading.
QWidget *sectionLabel(const QString &text, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *line = new QVBoxLayout(holder);
    line->setContentsMargins(0, 18, 0, 8);
    line->addWidget(new SectionLabel(text, nullptr, holder));
    return holder;
}

// relayUnavailable leaves the switch and shares the final return, which also serves as the
// fallback for an unlisted value.
QString internetNoteText(const l10n::AppLocalizations &texts, SharingInternetNote note)
{
    switch (note) {
    case SharingInternetNote::joinsOverCloud:
        return texts.sharingInternetOn();
    case SharingInternetNote::localNetworkOnly:
        return texts.sharingInternetOff();
    case SharingInternetNote::relayUnavailable:
        break;
    }
    return texts.sharingInternetUnavailable();
}

} // namespace

// Either service may be absent, and each is connected only if found. The outer layout has to exist
// before the first rebuild(), which adds the body to it.
SharingSettingsPanel::SharingSettingsPanel(const ServiceLocator &services, QWidget *parent)
    : QWidget(parent), m_connectivity(services.find<DesktopConnectivity>()),
      m_sharing(services.find<DesktopSharingSettings>())
{
    setObjectName(u"settings-sharing"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (m_connectivity)
        connect(m_connectivity.get(), &DesktopConnectivity::changed, this, &SharingSettingsPanel::rebuild);
    if (m_sharing)
        connect(m_sharing.get(), &Observable::changed, this, &SharingSettingsPanel::rebuild);
    rebuild();
}

SharingSettingsPanel::~SharingSettingsPanel() = default;

// Searches the current body by object name, so parts of a body that rebuild() has replaced are not
// found. Look a part up again after a rebuild instead of keeping the pointer. The result is null
// when nothing matches.
QWidget *SharingSettingsPanel::part(const QString &key) const
{
    return m_body ? m_body->findChild<QWidget *>(key) : nullptr;
}

// Replaces the body in a fixed order: snapshot, new body, contents, then retirement of the old
// one. buildHosted() reads m_state and parents its widgets to m_body, so both must be up to date
// before it is called.
void SharingSettingsPanel::rebuild()
{
    // Taken out of the window by a rebuild around it, the panel still hears
    // the change that led there; it only waits to be deleted.
    if (!l10n::LocalizationScope::of(this))
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    // Hosting, the invite, the members and the relay are the full hub's.
    const QPointer<ConnectivityHub> hub = dynamic_cast<ConnectivityHub *>(m_connectivity.get());
    m_state = sharingPanelStateOf(hub.data(), m_sharing.get());
    // Once the exposure has ended the pending confirmation is dropped, so a later notice starts
    // again from its first step.
    if (!m_state.stillExposed())
        m_confirmingRestart = false;

    // The old body may hold the control whose tap led here.
    QWidget *old = m_body;
    m_body = new QWidget(this);
    QVBoxLayout *column = settingsPanelColumn(m_body, texts.secSharing());
    QLabel *subtitle = themedText(
        l10n::PlatformStrings(texts).platformSharingSubtitle(), 13, QFont::Normal,
        [](const DeskColors &c) { return c.text2; }, m_body);
    subtitle->setObjectName(u"sharing-subtitle"_s);
    column->addWidget(subtitle);
    if (hub)
        buildHosted(*hub, column);
    layout()->addWidget(m_body);
    // A child created under a parent that is already visible stays hidden until it is shown.
    m_body->show();
    // On the first run there is no earlier body and old is null.
    retire(old);
}

// Fills the column from top to bottom with hosting, the join code, the connected members and
// internet joining. Values come from the snapshot in m_state, while the hub is used only for the
// actions behind the controls.
void SharingSettingsPanel::buildHosted(ConnectivityHub &connectivity, QVBoxLayout *column)
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    // The callbacks below hold this guarded pointer rather than the reference, since a control may
    // be used after the hub is gone. The pointer then reads as null and the action is skipped.
    const QPointer<ConnectivityHub> hub = &connectivity;
    column->addSpacing(14);

    // Hosting.
    const bool hosting = m_state.hosting;
    auto *hostingBox = new SharingBox(m_body);
    hostingBox->setObjectName(u"sharing-hosting-box"_s);
    auto *hostingLine = new QHBoxLayout(hostingBox);
    hostingLine->setContentsMargins(14, 12, 14, 12);
    hostingLine->setSpacing(12);
    auto *wifi = new ThemedIcon(
        hosting ? u"wifi"_s : u"wifiOff"_s, 20,
        [hosting](const DeskColors &c) { return hosting ? hostingGreen : c.text3; }, hostingBox);
    wifi->setObjectName(u"sharing-hosting-icon"_s);
    hostingLine->addWidget(wifi, 0, Qt::AlignTop);
    auto *hostingTexts = new QVBoxLayout;
    hostingTexts->setSpacing(3);
    QLabel *title = themedText(
        hosting ? texts.sharingHostingOn() : texts.sharingHostingOff(), 14, QFont::DemiBold,
        [](const DeskColors &c) { return c.text; }, hostingBox);
    title->setObjectName(u"sharing-hosting-title"_s);
    hostingTexts->addWidget(title);
    QLabel *note = themedText(
        hosting ? texts.sharingHostingNote() : texts.sharingHostingNoteOff(), 12, QFont::Normal,
        [](const DeskColors &c) { return c.text3; }, hostingBox);
    note->setObjectName(u"sharing-hosting-note"_s);
    hostingTexts->addWidget(note);
    hostingLine->addLayout(hostingTexts, 1);
    auto *hostingSwitch = new DeskToggle(
        hosting,
        [hub](bool on) {
            if (!hub)
                return;
            if (on)
                detach(hub->startHosting(), u"starting to host from the sharing settings"_s);
            else
                detach(hub->stopHosting(), u"stopping hosting from the sharing settings"_s);
        },
        false, hostingBox);
    hostingSwitch->setObjectName(u"sharing-hosting"_s);
    hostingLine->addWidget(hostingSwitch, 0, Qt::AlignVCenter);
    column->addWidget(hostingBox);

    // The join code.
    column->addWidget(sectionLabel(texts.sharingJoinHeader(), m_body));
    column->addWidget(new SharingJoinCard(m_state.inviteUri, m_state.pin, m_body));

    // The devices connected now.
    column->addWidget(sectionLabel(texts.sharingConnectedHeader(), m_body));
    // An empty list gets a box with a message, so the heading above it is not left without
    // content.
    if (m_state.members.isEmpty()) {
        auto *none = new SharingBox(m_body);
        none->setObjectName(u"sharing-no-members"_s);
        auto *line = new QHBoxLayout(none);
        line->setContentsMargins(14, 12, 14, 12);
        line->addWidget(themedText(
            texts.sharingNoMembers(), 13, QFont::Normal, [](const DeskColors &c) { return c.text3; }, none));
        column->addWidget(none);
    } else {
        auto *members = new QWidget(m_body);
        members->setObjectName(u"sharing-members"_s);
        auto *list = new QVBoxLayout(members);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(6);
        for (const HostMember &member : m_state.members)
            list->addWidget(new SharingMemberRow(member, members));
        column->addWidget(members);
    }

    // Joining over the internet.
    column->addWidget(sectionLabel(texts.sharingInternetHeader(), m_body));
    auto *internetBox = new SharingBox(m_body);
    internetBox->setObjectName(u"sharing-internet-box"_s);
    auto *internet = new QVBoxLayout(internetBox);
    internet->setContentsMargins(14, 12, 14, 12);
    internet->setSpacing(10);
    const bool active = m_state.internetActive();
    const bool configured = m_state.relayConfigured;

    auto *stateLine = new QHBoxLayout;
    stateLine->setSpacing(10);
    auto *globe = new ThemedIcon(
        u"globe"_s, 16, [active](const DeskColors &c) { return active ? internetBlue : c.text3; },
        internetBox);
    globe->setObjectName(u"sharing-internet-globe"_s);
    stateLine->addWidget(globe, 0, Qt::AlignTop);
    QLabel *internetNote = themedText(
        internetNoteText(texts, m_state.internetNote()), 12, QFont::Normal,
        [](const DeskColors &c) { return c.text2; }, internetBox);
    internetNote->setObjectName(u"sharing-internet-note"_s);
    stateLine->addWidget(internetNote, 1);
    auto *pill = new DeskInternetPill(active, internetBox);
    pill->setObjectName(u"sharing-internet-pill"_s);
    stateLine->addWidget(pill, 0, Qt::AlignTop);
    internet->addLayout(stateLine);

    auto *allowLine = new QHBoxLayout;
    allowLine->setSpacing(10);
    QLabel *allowTitle = themedText(
        texts.sharingInternetAllow(), 13, QFont::Medium,
        [configured](const DeskColors &c) { return configured ? c.text : c.text3; }, internetBox);
    allowTitle->setObjectName(u"sharing-internet-allow-title"_s);
    allowLine->addWidget(allowTitle, 1, Qt::AlignVCenter);
    // The function stays empty without a relay or without sharing settings, so the toggle has
    // nothing to call. The title is dimmed only for a missing relay.
    std::function<void(bool)> allow;
    if (configured && m_sharing)
        allow = [sharing = m_sharing](bool on) { sharing->setLanOnly(!on); };
    auto *allowSwitch = new DeskToggle(!m_state.lanOnly, std::move(allow), false, internetBox);
    allowSwitch->setObjectName(u"sharing-internet-allow"_s);
    allowLine->addWidget(allowSwitch, 0, Qt::AlignVCenter);
    internet->addLayout(allowLine);

    if (m_state.stillExposed()) {
        // The notice's callbacks may run after the panel is gone, so they check a guarded pointer
        // before touching it.
        const QPointer<SharingSettingsPanel> panel = this;
        internet->addWidget(new RelayExposedNotice(
            m_confirmingRestart,
            {.setConfirming =
                 [panel](bool confirming) {
                     if (!panel)
                         return;
                     // The flag is stored before rebuild(), because the rebuild replaces this
                     // notice and passes the flag to the new one. Kept in the notice, the answer
                     // would be lost.
                     panel->m_confirmingRestart = confirming;
                     panel->rebuild();
                 },
             .restart =
                 [hub] {
                     if (hub)
                         detach(hub->restartHosting(), u"restarting hosting without the relay"_s);
                 }},
            internetBox));
    }
    column->addWidget(internetBox);
}

} // namespace kestrovale
