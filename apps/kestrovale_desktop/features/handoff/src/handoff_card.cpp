/*
 * Builds the sheet's fixed header once and swaps the body below it between pairing and connected
 * devices. Signals from the state, the hub, the device registry and the script stream all end in
 * one delayed refresh, which compares a text fingerprint of what the body shows with the last one
 * and either repaints or rebuilds. The state is opened at the first show event and told of the
 * first frame after the first paint, in that order. On destruction the stream and the state are
 * stopped before the widgets go.
 */
#include "handoff_card.h"

#include "handoff_hub_view.h"
#include "handoff_pairing_view.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/own_screens.h"
#include "kestrovale/data/script_repository.h"
#include "kestrovale/data/script_stream.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/session/device_registry.h"

#include <QBoxLayout>
#include <QLabel>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace kestrovale {

// The state's settings are read from m_services, not from the parameter that was moved away. This
// works because m_services is declared before m_state and so is initialised first; keep that order
// in the class.
HandoffCard::HandoffCard(HandoffServices services, HandoffMode mode, std::optional<QString> initialDeviceId,
                         bool mediaOnly, std::function<void()> close, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_close(std::move(close)),
      m_state(std::make_unique<HandoffSheetState>(HandoffSheetSettings{
          .hub = m_services.hub,
          .media = m_services.media,
          .mode = mode,
          .initialDeviceId = std::move(initialDeviceId),
          .mediaOnly = mediaOnly,
      }))
{
    const DeskColors &colors = desk(parent);
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    setFixedSize(int(width), int(height));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 18, 16, 20);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new DeskIcon(DeskIconSpec{.name = u"phone"_s, .size = 24, .color = colors.accent},
                                   this),
                      0, Qt::AlignVCenter);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    // Left empty here, since refresh picks the wording by whether a device is connected.
    m_title = deskTextLine(QString(), 17, QFont::DemiBold, colors.text, this);
    m_title->setObjectName(handoffTitleKey.toString());
    titles->addWidget(m_title);
    titles->addWidget(deskTextLine(texts.handoffSubtitle(), 12, QFont::Normal, colors.text2, this));
    header->addLayout(titles, 1);
    auto *closeButton = new DeskIconButton(
        u"close"_s,
        [this] {
            if (m_close)
                m_close();
        },
        DeskIconButtonOptions{.tooltip = texts.sheetClose()}, this);
    closeButton->setObjectName(handoffCloseKey.toString());
    header->addWidget(closeButton, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addSpacing(18);
    m_bodyHolder = new QVBoxLayout;
    m_bodyHolder->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_bodyHolder, 1);

    connect(m_state.get(), &HandoffSheetState::changed, this, [this] { scheduleRefresh(); });
    if (ConnectivityHub *hub = m_services.hub) {
        // The PIN and the invite come once hosting started.
        connect(hub, &ConnectivityHub::changed, this, [this] { scheduleRefresh(); });
        if (DeviceRegistry *registry = hub->deviceRegistry())
            connect(registry, &DeviceRegistry::devicesChanged, this, [this] { scheduleRefresh(); });
    }
    // The slot is connected before listen is called, so a list delivered as soon as listening
    // starts is not missed.
    if (m_services.scripts) {
        m_scriptStream = m_services.scripts->watchScripts();
        connect(m_scriptStream.get(), &ScriptStream::scriptsChanged, this,
                [this](const QList<Script> &scripts) {
                    m_library = scripts;
                    scheduleRefresh();
                });
        m_scriptStream->listen();
    }
    // Fills the title and body at once, so the card has content before it is shown and before the
    // state is opened.
    refresh();
}

// The body's widgets are children of the card and are destroyed later, by QWidget's own
// destructor. They hold references to the state, so they must not use it while being destroyed.
HandoffCard::~HandoffCard()
{
    if (m_scriptStream)
        m_scriptStream->cancel();
    // The state stops what it left running as it goes: nothing of the card
    // may hear of it by then.
    disconnect(m_state.get(), nullptr, this, nullptr);
    m_state.reset();
}

void HandoffCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget can be shown more than once. The exchange returns the old value, so only the first
    // show gets past this line.
    if (std::exchange(m_opened, true))
        return;
    m_state->open();
}

void HandoffCard::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (std::exchange(m_painted, true))
        return;
    // The zero timer lets this paint return before the state chooses a member, which may change
    // what is shown. With the card as context, the call is dropped if the card is deleted first.
    QTimer::singleShot(0, this, [this] { m_state->firstFrameShown(); });
}

void HandoffCard::scheduleRefresh()
{
    // A press that changed the state may come from a control of the body:
    // the body is rebuilt once that press has unwound.
    if (std::exchange(m_refreshDue, true))
        return;
    // Several changes within one turn share a single refresh. The flag is cleared before
    // refreshing, so a change signalled during the rebuild schedules another instead of being
    // lost.
    QTimer::singleShot(0, this, [this] {
        m_refreshDue = false;
        refresh();
    });
}

// Whatever a body widget takes from the state when it is built has to appear here, or a change to
// it will not cause a rebuild. The separator keeps neighbouring fields apart: "ab" with "c"
// differs from "a" with "bc".
QString HandoffCard::shownShape() const
{
    const HandoffSheetState &state = *m_state;
    QStringList parts;
    const ConnectivityHub *hub = m_services.hub;
    if (state.members().isEmpty()) {
        parts << u"pairing"_s << (hub ? hub->pin() : QString())
              << (hub && hub->invite() ? hub->invite()->encode() : QString());
        if (hub && hub->deviceRegistry()) {
            for (const KnownDevice &device : hub->deviceRegistry()->devices())
                parts << device.id << device.name << QString::number(device.presence.sighted)
                      << QString::number(device.paired) << QString::number(hub->isDismissed(device));
        }
        return parts.join(u'\x1f');
    }
    // Import progress enters only through allDone and the values derived from it. An item moving
    // from 0.4 to 0.5 therefore leaves the text the same, and the body is kept.
    parts << u"hub"_s << state.chosenKey().value_or(QString()) << QString::number(int(state.panel()))
          << QString::number(state.isLoading()) << QString::number(state.isImporting())
          << QString::number(state.allDone()) << QString::number(state.canImport())
          << QString::number(int(state.footerLine().kind)) << QString::number(state.footerLine().count)
          << QString::number(state.lanNoteDue());
    for (const HostMember &member : state.members())
        parts << memberKeyOf(member) << member.name;
    for (const SessionMediaItem &item : state.items())
        parts << item.id << QString::number(state.picked().contains(item.id));
    // No outcome is written as -1, because 0 already stands for sent.
    if (const std::optional<QString> key = state.chosenKey())
        parts << QString::number(int(state.pushOutcomeFor(*key).value_or(HandoffPushOutcome(-1))));
    // The library counts only while the send panel shows it. Of a script's text only its being
    // blank matters, so editing a text that stays non-blank does not rebuild the list.
    if (state.panel() == HandoffPanel::send) {
        for (const Script &script : m_library)
            parts << script.id() << script.title() << QString::number(script.text().trimmed().isEmpty());
    }
    return parts.join(u'\x1f');
}

void HandoffCard::refresh()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const HandoffSheetState &state = *m_state;
    const bool connected = !state.members().isEmpty();
    // The title lies outside the body, so it is set before the comparison that may end the refresh
    // early.
    m_title->setText(!connected                              ? texts.handoffTitle()
                         : state.mode() == HandoffMode::send ? texts.handoffSendTitle()
                                                             : texts.handoffReceiveTitle());
    const QString shape = shownShape();
    if (m_body && shape == m_shape) {
        // Only the progress moved: the items read it as they paint.
        m_body->update();
        for (QWidget *child : m_body->findChildren<QWidget *>())
            child->update();
        return;
    }
    m_shape = shape;
    // Deleting at once is possible because refresh is called from the constructor or a timer, not
    // directly from a control's handler. The QPointer then reads null, so without a hub the card
    // keeps just its header.
    if (m_body)
        delete m_body.data();
    if (!m_services.hub)
        return;
    m_body = connected ? handoffHubView(*m_state, *m_services.hub, m_library, m_close, this)
                       : handoffPairingView(*m_services.hub, this);
    m_bodyHolder->addWidget(m_body);
}

} // namespace kestrovale
