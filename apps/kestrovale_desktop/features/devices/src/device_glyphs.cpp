/*
 * Paints three small glyphs, each leaving the painter's state as it found it. FormGlyph and
 * MagnetGlyph are drawn on grids of 24 and 18 units scaled by the width alone, while StrikePainter
 * follows both width and height.
 */
#include "kestrovale/devices/device_glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace kestrovale {

void FormGlyph::paint(QPainter &painter, QSizeF size) const
{
    // One grid unit in pixels: at a width of 48, u is 2, so the frame runs from (6, 10) to (42,
    // 38) with a 4-pixel pen.
    const double u = size.width() / 24;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2 * u));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(QPointF(3, 5) * u, QPointF(21, 19) * u), 2 * u, 2 * u);
    // A strip is a 12 by 3 band in the lower half of the frame; otherwise the content is an 11 by
    // 7 block at its centre.
    const QRectF content = isStrip ? QRectF(QPointF(6, 13.5) * u, QPointF(18, 16.5) * u)
                                   : QRectF(QPointF(6.5, 8.5) * u, QPointF(17.5, 15.5) * u);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(content, u, u);
    painter.restore();
}

void StrikePainter::paint(QPainter &painter, QSizeF size) const
{
    const QLineF line(size.width() * 0.08, size.height() * 0.08, size.width() * 0.92, size.height() * 0.92);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // At three times the width, the outline shows one full width on either side of the line drawn
    // over it, so it must come first.
    painter.setPen(QPen(outline, width * 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(line);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(line);
    painter.restore();
}

void MagnetGlyph::paint(QPainter &painter, QSizeF size) const
{
    const double u = size.width() / 18;
    QPainterPath magnet(QPointF(4, 2) * u);
    magnet.lineTo(QPointF(4, 9) * u);
    // Half a circle of radius 5 under the arms, through the bottom of the U.
    magnet.arcTo(QRectF(QPointF(4, 4) * u, QSizeF(10, 10) * u), 180, 180);
    magnet.lineTo(QPointF(14, 2) * u);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 3.4 * u, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(magnet);
    QColor pole = colour;
    pole.setAlphaF(colour.alphaF() * 0.45);
    painter.setPen(QPen(pole, 3.4 * u, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(4, 2) * u, QPointF(4, 5) * u);
    painter.drawLine(QPointF(14, 2) * u, QPointF(14, 5) * u);
    painter.restore();
}

} // namespace kestrovale
