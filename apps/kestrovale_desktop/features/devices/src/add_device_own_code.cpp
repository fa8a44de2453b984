/*
 * Draws the column that lets another device find this computer, and redraws it as the hub changes.
 * The hub's change signal leads to refresh(), which compares a text key of the invite, PIN and
 * name with the last one and calls build() only when they differ. build() replaces the whole
 * content widget instead of editing it, so each part is either made from current values or left
 * out. "Copy link" goes through the card state, which also shows the notice.
 */
#include "add_device_own_code.h"

#include "qr_code_view.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/devices/add_device_card_state.h"
#include "kestrovale/devices/add_device_sheet.h"
#include "kestrovale/devices/local_network_notice.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// One character of the PIN on a rounded box, in monospaced figures.
class PinBox final : public QWidget
{
public:
    PinBox(QChar character, QWidget *parent) : QWidget(parent), m_character(character)
    {
        // The fixed size keeps the boxes equal whatever the character's width.
        setFixedSize(AddDeviceOwnCode::pinBox);
        setObjectName(u"pin-box"_s);
        setAccessibleName(QString(character));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(colors.hairline), 1));
        painter.setBrush(QColor::fromRgba(colors.fill2));
        // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the whole line
        // inside the widget: for the 34 by 42 box the path runs from 0.5 to 33.5 across and from
        // 0.5 to 41.5 down.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
        const TextStyle style = DeskType::mono(colors.text, 22, {.weight = 600});
        painter.setFont(style.font);
        painter.setPen(QColor::fromRgba(style.color));
        painter.drawText(rect(), Qt::AlignCenter, QString(m_character));
    }

private:
    QChar m_character;
};

/// The wifi glyph in the square a QR code takes, while there is none.
QWidget *codePlaceholder(QWidget *parent)
{
    auto *square = new QWidget(parent);
    square->setObjectName(u"add-device-own-placeholder"_s);
    // The same side as the QR code, so the column below does not jump when the invite arrives.
    square->setFixedSize(AddDeviceOwnCode::codeSide, AddDeviceOwnCode::codeSide);
    auto *centre = new QVBoxLayout(square);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(new DeskIcon(DeskIconSpec{.name = u"wifi"_s, .size = 44, .color = desk(parent).text3},
                                   square),
                      0, Qt::AlignCenter);
    return square;
}

} // namespace

AddDeviceOwnCode::AddDeviceOwnCode(ConnectivityHub &hub, AddDeviceCardState &state, QWidget *parent)
    : QWidget(parent), m_hub(hub), m_state(state)
{
    setFixedWidth(width);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    connect(&hub, &DesktopConnectivity::changed, this, [this] {
        // While the sheet is closing it keeps its last picture, so a hub change does not rebuild
        // it on the way out.
        if (!m_state.isClosing())
            refresh();
    });
    refresh();
}

void AddDeviceOwnCode::refresh()
{
    const std::optional<SessionInvite> &invite = m_hub.invite();
    // Line breaks part the three values; with no invite, no PIN and the name "Desk" the key is two
    // line breaks and "Desk". Anything else that build() comes to read from the hub belongs in
    // this key, or its changes alone will not show.
    const QString shown = (invite ? invite->encode() : QString()) + u'\n' + m_hub.pin() + u'\n'
        + m_hub.identity().name;
    if (m_built && shown == m_shown)
        return;
    m_built = true;
    m_shown = shown;
    build();
}

void AddDeviceOwnCode::build()
{
    // The cast holds because the constructor installs a QVBoxLayout; changing the layout there
    // means changing it here.
    auto *outer = static_cast<QVBoxLayout *>(layout());
    if (m_content) {
        // Later: "Copy link" may be running its own press now.
        m_content->hide();
        // The old widgets live on until the event loop deletes them, so their names are cleared to
        // let a search by name find only the new ones. Hidden, the old content takes no room
        // beside the new.
        for (QWidget *keyed : m_content->findChildren<QWidget *>())
            keyed->setObjectName(QString());
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    outer->addWidget(m_content);
    // A rebuild can happen while the column is on screen, and a child added then is not shown by
    // itself.
    m_content->show();

    const DeskColors &colors = desk(this);
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const std::optional<SessionInvite> &invite = m_hub.invite();

    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (invite) {
        auto *code = new QrCodeView(invite->encode(), codeSide, m_content);
        code->setObjectName(u"add-device-own-qr"_s);
        column->addWidget(code, 0, Qt::AlignHCenter);
    } else {
        column->addWidget(codePlaceholder(m_content), 0, Qt::AlignHCenter);
    }
    column->addSpacing(14);

    QLabel *hint = deskTextLine(texts.handoffScanHint(), 12.5, QFont::Normal, colors.text2, m_content);
    hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(hint);

    const QString pin = m_hub.pin();
    // An empty PIN leaves out the boxes and the gap above them.
    if (!pin.isEmpty()) {
        column->addSpacing(14);
        auto *boxes = new QWidget(m_content);
        boxes->setObjectName(addDeviceOwnPinKey.toString());
        // The whole PIN is named here as well, so that assistive tools can read it as one value
        // and not just box by box.
        boxes->setAccessibleName(pin);
        auto *row = new QHBoxLayout(boxes);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // Each character takes 34 with 8 between, so six need 6 × 34 + 5 × 8 = 244 of the column's
        // 290. Seven need 286 and still fit; eight would need 328.
        for (const QChar character : pin)
            row->addWidget(new PinBox(character, boxes));
        column->addWidget(boxes, 0, Qt::AlignHCenter);
    }

    // Without an invite the button would do nothing, since copyInviteLink() returns early.
    if (invite) {
        column->addSpacing(14);
        auto *copy = new DeskButton(
            texts.sessionCopyLink(), [this] { m_state.copyInviteLink(); },
            DeskButtonOptions{.kind = DeskButtonKind::ghost, .size = DeskButtonSize::md, .icon = u"link"_s},
            m_content);
        copy->setObjectName(addDeviceCopyLinkKey.toString());
        column->addWidget(copy, 0, Qt::AlignHCenter);
    }

    column->addSpacing(14);
    QLabel *self = deskTextLine(l10n::PlatformStrings(texts).devicesThisComputer() + u" · "_s
                                    + m_hub.identity().name,
                                12.5, QFont::Medium, colors.text2, m_content);
    self->setObjectName(u"add-device-own-name"_s);
    self->setAlignment(Qt::AlignHCenter);
    // Two lines at most; a longer name is cut.
    self->setMaximumHeight(2 * self->fontMetrics().lineSpacing());
    column->addWidget(self);

    if (invite) {
        column->addSpacing(4);
        QLabel *address = deskTextLine(m_content, 12);
        // Only the font is taken from the mono style, so the colour is set separately on the next
        // line.
        address->setFont(DeskType::mono(colors.text3, 12).font);
        setDeskInk(address, colors.text3);
        // A host "desk" with port 8080 reads "desk:8080".
        address->setText(invite->host + u':' + QString::number(invite->port));
        address->setAlignment(Qt::AlignHCenter);
        // The address stays on one line, and it can be selected so that the user can copy it by
        // hand.
        address->setWordWrap(false);
        address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        address->setObjectName(addDeviceOwnAddressKey.toString());
        column->addWidget(address);
    }
    placeLocalNetworkNotice(column);
    // Takes up the spare height, which keeps the parts together at the top.
    column->addStretch();
}

// The notice is a child of m_content, so each build makes a new one and the old one goes with its
// content.
void AddDeviceOwnCode::placeLocalNetworkNotice(QVBoxLayout *column)
{
    // It keeps its own distance above, and takes no room while it says nothing.
    column->addWidget(new LocalNetworkNotice(&m_hub.localNetwork(), m_content), 0, Qt::AlignHCenter);
}

} // namespace kestrovale
