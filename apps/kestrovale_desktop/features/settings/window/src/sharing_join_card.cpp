/*
 * Builds the card that shows how to join a session: a QR code or its placeholder on the left, a
 * hint and the PIN on the right. The constructor takes the invite and the PIN as plain values and
 * has no way to change them later, so a new invite or PIN needs a new card. The placeholder and
 * the PIN boxes fix their own sizes and paint themselves, while the layouts only position them.
 */
#include "sharing_join_card.h"

#include "themed.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/desk/tokens/upper_case.h"
#include "kestrovale/devices/qr_code_view.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// Where the code goes while there is no invite: the tile's footprint, so
/// that the card keeps its size when hosting starts.
class CodePlaceholder : public QWidget
{
public:
    explicit CodePlaceholder(QWidget *parent) : QWidget(parent)
    {
        setObjectName(u"sharing-code-placeholder"_s);
        // The quiet zone counts twice, once for each side of the code. This sum has to follow the
        // tile's own size, or the card would jump when an invite appears.
        const int side = SharingJoinCard::codeSide + 2 * QrCodeView::quietZone;
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(colors.hairline), 1));
        painter.setBrush(QColor::fromRgba(colors.fill2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        // Half of the leftover space goes on each side: in a widget 100 wide the 30-pixel icon
        // would start at 35.
        constexpr double icon = 30;
        paintCardIcon(painter, u"wifi"_s, QPointF((width() - icon) / 2, (height() - icon) / 2), icon,
                      colors.text3);
    }
};

} // namespace

PinBoxes::PinBoxes(QString pin, QWidget *parent) : QWidget(parent), m_pin(std::move(pin))
{
    setObjectName(u"sharing-pin"_s);
    // The size is fixed once from the PIN's length, which works because m_pin is already
    // initialised here and no setter changes it.
    setFixedSize(sizeHint());
}

// Gaps lie only between boxes, so six characters need 6 * 30 + 5 * 6 = 210 pixels. An empty PIN is
// a case of its own because the formula would give a width of -6.
QSize PinBoxes::sizeHint() const
{
    const int count = int(m_pin.size());
    return {count == 0 ? 0 : count * boxWidth + (count - 1) * gap, boxHeight};
}

void PinBoxes::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TextStyle digits = DeskType::mono(colors.text, 19, {.weight = 600});
    painter.setFont(digits.font);
    for (int index = 0; index < m_pin.size(); ++index) {
        // Each box starts one width and one gap after the last, so index 2 begins at x = 72. The
        // step must match the sum in sizeHint(), or the last box would be cut off.
        const QRectF box(index * (boxWidth + gap), 0, boxWidth, boxHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colors.fill2));
        painter.drawRoundedRect(box, 8, 8);
        painter.setPen(QColor::fromRgba(digits.color));
        painter.drawText(box, Qt::AlignCenter, m_pin.mid(index, 1));
    }
}

SharingJoinCard::SharingJoinCard(const std::optional<QString> &inviteUri, const QString &pin, QWidget *parent)
    : SharingBox(parent)
{
    setObjectName(u"sharing-join-card"_s);
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(14, 14, 14, 14);
    line->setSpacing(16);
    if (inviteUri) {
        auto *code = new QrCodeView(*inviteUri, codeSide, this);
        code->setObjectName(u"sharing-qr"_s);
        line->addWidget(code, 0, Qt::AlignTop);
    } else {
        line->addWidget(new CodePlaceholder(this), 0, Qt::AlignTop);
    }

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    QLabel *hint = themedText(
        texts.sharingScanHint(), 13, QFont::Normal, [](const DeskColors &c) { return c.text2; }, this);
    hint->setObjectName(u"sharing-scan-hint"_s);
    right->addWidget(hint);
    right->addSpacing(12);
    QLabel *label = themedText(
        upperCaseIn(parent, texts.operatorEnterPin()), 11, QFont::DemiBold,
        [](const DeskColors &c) { return c.text3; }, this);
    // The label's font is copied, changed and set again, because font() gives read-only access.
    QFont spaced = label->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    label->setFont(spaced);
    label->setObjectName(u"sharing-pin-label"_s);
    right->addWidget(label);
    right->addSpacing(6);
    right->addWidget(new PinBoxes(pin, this), 0, Qt::AlignLeft);
    // The stretch takes up spare height, keeping the hint and the PIN together at the top beside
    // the code.
    right->addStretch(1);
    line->addLayout(right, 1);
}

} // namespace kestrovale
