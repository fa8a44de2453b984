/*
 * Paints a caption cue as a rounded chip in the desk theme's colours. setCue() stores the text and
 * the active flag and asks for a repaint; paintEvent() then chooses the colours from the flag and
 * adds icon and text if they fit.
 */
#include "caption_cue_chip.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kestrovale {

CaptionCueChip::CaptionCueChip(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CaptionCueChip::setCue(const QString &text, bool active)
{
    // An unchanged cue costs no repaint, so callers may pass the same state repeatedly.
    if (text == m_text && active == m_active)
        return;
    m_text = text;
    m_active = active;
    update();
}

void CaptionCueChip::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the 1 px outline on whole pixels and keeps it inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor::fromRgba(m_active ? colors.accent : colors.hairline), 1));
    painter.setBrush(QColor::fromRgba(m_active ? colors.accentSoft() : colors.control));
    painter.drawRoundedRect(box, 6, 6);

    // Content only where there is room for it: a short cue stays a bare chip.
    constexpr double padding = 6;
    constexpr double iconSize = 11;
    constexpr double gap = 4;
    // Below 6 + 11 + 6 = 23 px even the icon would not fit.
    if (width() < padding + iconSize + padding)
        return;
    // Keeps icon and text off the outline.
    painter.setClipRect(box.adjusted(1, 1, -1, -1));
    const double middle = height() / 2.0;
    paintCardIcon(painter, QStringLiteral("captions"), QPointF(padding, middle - iconSize / 2), iconSize,
                  m_active ? colors.accent : colors.text3);
    const QFont font = cardFont(this->font(), 11);
    const double textX = padding + iconSize + gap;
    const QString shown = m_text.isEmpty() ? QStringLiteral("\u2014") : m_text;
    paintCardLine(painter, shown, font, m_active ? colors.text : colors.text2,
                  QPointF(textX, middle - QFontMetricsF(font).height() / 2), width() - textX - padding);
}

} // namespace kestrovale
