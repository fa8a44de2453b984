/*
 * Builds the connected view from the state as it stands: the device list at the left, the tabs and
 * one panel at the right. Nothing here listens for changes; a press on a row or tab goes to the
 * state, and the owner builds a new view when the shown content differs. The widgets keep
 * references to the state, so it must outlive any press they handle.
 */
#include "handoff_hub_view.h"

#include "handoff_receive_panel.h"
#include "handoff_send_panel.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/own_screens.h"
#include "kestrovale/desk/components/desk_segmented.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/handoff/handoff_modal.h"
#include "kestrovale/handoff/handoff_sheet_state.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/session/device_registry.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr QRgb onlineGreen = 0xFF30D158;
// Also the basis for shortening names in memberList, so changing it moves that limit too.
constexpr int memberListWidth = 236;

/// One connected device; the chosen one on the selection wash with an
/// accent edge. A tap chooses it.
class MemberRow final : public QWidget
{
public:
    MemberRow(HandoffSheetState &state, QString key, bool chosen, QWidget *parent)
        : QWidget(parent), m_state(state), m_key(std::move(key)), m_chosen(chosen)
    {
        setObjectName(handoffMemberKeyPrefix.toString() + m_key);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(50);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        if (m_chosen) {
            painter.setBrush(QColor::fromRgba(colors.selected));
            painter.drawRoundedRect(rect(), 9, 9);
            painter.setBrush(QColor::fromRgba(colors.accent));
            // The edge is inset by 8 at the top and bottom, so in a row 50 high it runs from 8 to
            // 42.
            painter.drawRoundedRect(QRectF(0, 8, 3, height() - 16), 1.5, 1.5);
        }
        // Drawn for chosen and unchosen rows alike. The dot begins 18 from the right edge and ends
        // 10 from it, inside the margin of 28 that memberList keeps free of text.
        painter.setBrush(QColor::fromRgba(onlineGreen));
        painter.drawEllipse(QRectF(width() - 18, height() / 2.0 - 4, 8, 8));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release and only within the row, so dragging off before letting go cancels the
        // choice.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_state.choose(m_key);
    }

private:
    HandoffSheetState &m_state;
    QString m_key;
    bool m_chosen;
};

// Looks for a registry entry whose id equals the member key and which is marked paired. Without a
// registry, or for a key it does not hold, the answer is false and the row is labelled a guest.
bool isPairedDevice(const ConnectivityHub &hub, const QString &key)
{
    const DeviceRegistry *registry = hub.deviceRegistry();
    if (!registry)
        return false;
    const QList<KnownDevice> devices = registry->devices();
    return std::any_of(devices.cbegin(), devices.cend(),
                       [&](const KnownDevice &device) { return device.id == key && device.paired; });
}

QWidget *memberList(HandoffSheetState &state, ConnectivityHub &hub, QWidget *parent)
{
    const DeskColors &colors = desk(parent);
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    auto *list = new QWidget(parent);
    list->setFixedWidth(memberListWidth);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 14, 0);
    column->setSpacing(4);
    column->addWidget(deskTextLine(texts.handoffConnected(), 12, QFont::DemiBold, colors.text2, list));
    // Asked of the state rather than kept here, so the fallback to the first member also
    // highlights a row when nothing was chosen explicitly.
    const std::optional<QString> chosen = state.chosenKey();
    for (const HostMember &member : state.members()) {
        const QString key = memberKeyOf(member);
        auto *row = new MemberRow(state, key, key == chosen, list);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(12, 6, 28, 6);
        line->setSpacing(10);
        line->addWidget(new DeskIcon(DeskIconSpec{.name = u"phone"_s, .size = 18, .color = colors.text2},
                                     row));
        auto *names = new QVBoxLayout;
        names->setSpacing(1);
        const QString name = member.name.isEmpty() ? texts.handoffADevice() : member.name;
        QLabel *title = deskTextLine(name, 12.5, QFont::DemiBold, colors.text, row);
        // Measured with the label's own font, so the text is set first and shortened after. The
        // limit is 236 - 90 = 146; the row is 222 wide and its margins, icon and gap take 68,
        // which leaves 154, so a shortened name fits.
        title->setText(title->fontMetrics().elidedText(name, Qt::ElideRight, memberListWidth - 90));
        names->addWidget(title);
        names->addWidget(deskTextLine(isPairedDevice(hub, key) ? texts.devicePaired() : texts.deviceGuest(),
                                      11, QFont::Normal, colors.text2, row));
        line->addLayout(names, 1);
        column->addWidget(row);
    }
    // Takes up the height left over, so that a few rows stay together at the top.
    column->addStretch(1);
    return list;
}

} // namespace

QWidget *handoffHubView(HandoffSheetState &state, ConnectivityHub &hub, const QList<Script> &library,
                        std::function<void()> close, QWidget *parent)
{
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    auto *view = new QWidget(parent);
    auto *sides = new QHBoxLayout(view);
    sides->setContentsMargins(0, 0, 0, 0);
    sides->setSpacing(0);
    sides->addWidget(memberList(state, hub, view));

    auto *panel = new QWidget(view);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // The control works with plain ints, so the panel is cast on the way in and back in the
    // callback. Its selection comes from the state, which keeps the tabs in step with the panel
    // below after a rebuild.
    auto *tabs = new DeskSegmented<int>(
        {SegmentOption<int>{int(HandoffPanel::receive), texts.handoffReceive(), std::nullopt},
         SegmentOption<int>{int(HandoffPanel::send), texts.handoffSend(), std::nullopt}},
        int(state.panel()), [&state](int chosen) { state.showPanel(HandoffPanel(chosen)); }, false, true,
        panel);
    tabs->setObjectName(handoffTabsKey.toString());
    column->addWidget(tabs);
    // Only the panel in view is built. The close callback goes to the receive panel alone, while
    // the send panel gets the library to list.
    column->addWidget(state.panel() == HandoffPanel::receive
                          ? handoffReceivePanel(state, std::move(close), panel)
                          : handoffSendPanel(state, library, panel),
                      1);
    sides->addWidget(panel, 1);
    return view;
}

} // namespace kestrovale
