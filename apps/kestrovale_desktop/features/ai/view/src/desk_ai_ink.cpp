/*
 * Paints the small parts of the AI settings: wrapping text, a divider and a progress bar. Each
 * looks up the window's palette inside its paint event, so a plain repaint is enough to pick up
 * new colours.
 */
#include "desk_ai_ink.h"

#include "kestrovale/design/theme/font_size.h"

#include <QPainter>

#include <algorithm>

namespace kestrovale {

DeskAiInkText::DeskAiInkText(const QString &text, double size, QFont::Weight weight, DeskAiInkRole role,
                             QWidget *parent)
    : QLabel(text, parent), m_role(std::move(role))
{
    QFont shown = font();
    setLogicalPixelSize(shown, size);
    shown.setWeight(weight);
    setFont(shown);
    setWordWrap(true);
    // Plain text keeps characters such as < in a text from being read as markup.
    setTextFormat(Qt::PlainText);
}

void DeskAiInkText::paintEvent(QPaintEvent *event)
{
    const QColor ink = QColor::fromRgba(m_role(desk(this)));
    // Setting a palette asks for another repaint, so it is done only when the colour differs;
    // without the check each paint would cause the next.
    if (palette().color(QPalette::WindowText) != ink) {
        QPalette inked = palette();
        inked.setColor(QPalette::WindowText, ink);
        setPalette(inked);
    }
    QLabel::paintEvent(event);
}

DeskAiDivider::DeskAiDivider(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DeskAiDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QPen pen(QColor::fromRgba(desk(this).line));
    pen.setWidthF(0.5);
    painter.setPen(pen);
    painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
}

DeskAiProgressBar::DeskAiProgressBar(double fraction, QWidget *parent)
    : QWidget(parent), m_fraction(std::clamp(fraction, 0.0, 1.0))
{
    setFixedHeight(4);
}

void DeskAiProgressBar::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colors.fill2));
    painter.drawRoundedRect(rect(), 2, 2);
    // At zero the accent part is skipped. At 0.25 a bar 200 wide gets 50 pixels of accent.
    if (m_fraction > 0) {
        painter.setBrush(QColor::fromRgba(colors.accent));
        painter.drawRoundedRect(QRectF(0, 0, width() * m_fraction, height()), 2, 2);
    }
}

} // namespace kestrovale
