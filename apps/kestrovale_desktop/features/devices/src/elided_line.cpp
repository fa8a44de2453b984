/*
 * Draws a single line of text, shortened at paint time to whatever width the layout gave the
 * widget, so a resize needs no stored copy of the cut text.
 */
#include "elided_line.h"

#include <QFontMetrics>
#include <QPainter>

namespace kestrovale {

ElidedLine::ElidedLine(QString text, double pixelSize, QFont::Weight weight, Ink ink, QWidget *parent)
    : QWidget(parent), m_text(std::move(text)), m_ink(std::move(ink))
{
    QFont shown = font();
    // The fraction is dropped, not rounded: 12.5 becomes 12.
    shown.setPixelSize(static_cast<int>(pixelSize));
    shown.setWeight(weight);
    setFont(shown);
    // Ignored lets a layout squeeze the line below its full text width, down to the zero of
    // minimumSizeHint().
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QString ElidedLine::shownText() const
{
    return fontMetrics().elidedText(m_text, Qt::ElideRight, width());
}

QSize ElidedLine::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height()};
}

QSize ElidedLine::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

void ElidedLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QColor::fromRgba(ink()));
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeading, shownText());
}

} // namespace kestrovale
