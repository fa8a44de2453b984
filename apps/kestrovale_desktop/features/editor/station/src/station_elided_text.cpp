/*
 * Draws one line of text, cut on the right with an ellipsis when the widget is too narrow for it.
 * The full string stays in m_text, and paintEvent() cuts it afresh from the current width, so
 * nothing has to be recomputed on a resize. Font size is fixed in the constructor, while text, ink
 * and weight can change later.
 */
#include "station_elided_text.h"

#include "kestrovale/design/theme/font_size.h"

#include <QPainter>

namespace kestrovale {

StationElidedText::StationElidedText(double pixelSize, QFont::Weight weight, QWidget *parent)
    : QWidget(parent)
{
    QFont face = font();
    setLogicalPixelSize(face, pixelSize);
    face.setWeight(weight);
    setFont(face);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StationElidedText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // New text changes the preferred width as well as the picture, so the layout has to ask again;
    // a change of ink needs just the repaint.
    updateGeometry();
    update();
}

void StationElidedText::setInk(QRgb color)
{
    if (color == m_ink)
        return;
    m_ink = color;
    update();
}

void StationElidedText::setWeight(QFont::Weight weight)
{
    if (font().weight() == weight)
        return;
    QFont face = font();
    face.setWeight(weight);
    setFont(face);
    updateGeometry();
}

QSize StationElidedText::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The spare pixel makes the hinted width a little more than the text's advance, so text given
    // its full hint is not cut.
    return {metrics.horizontalAdvance(m_text) + 1, metrics.height()};
}

QSize StationElidedText::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    // The minimum is the ellipsis alone, which lets a tight layout squeeze the text down to "…"
    // instead of pushing its neighbours.
    return {metrics.horizontalAdvance(QStringLiteral("…")) + 1, metrics.height()};
}

void StationElidedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QColor::fromRgba(m_ink));
    painter.setFont(font());
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeading, shown);
}

} // namespace kestrovale
