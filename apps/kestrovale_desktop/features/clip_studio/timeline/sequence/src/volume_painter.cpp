/*
 * Paints the envelope in layers: the unity guide first, then the level line, then the discs, so
 * that each disc covers the line running through it. Line and discs take their positions from the
 * same geometry helper and therefore meet.
 */
#include "volume_painter.h"

#include "sequence_geometry.h"

#include <QPainter>
#include <QPainterPath>
#include <QSize>

namespace kestrovale::sequence {

void VolumePainter::paint(QPainter &painter, QSize size) const
{
    const double w = size.width();
    const double h = size.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    const double unity = gainToY(1, h);
    painter.setPen(QPen(QColor(255, 255, 255, 51), 1));
    // Each dash is 3 px with a 3 px gap, and the last is cut at the edge: at width 98 it runs from
    // 96 to 98.
    for (double x = 0; x < w; x += 6)
        painter.drawLine(QPointF(x, unity), QPointF(std::min(x + 3, w), unity));

    const QColor accentColor = QColor::fromRgba(accent);
    QPainterPath level;
    // Without points the level lies on the guide, at gain 1.
    if (points.isEmpty()) {
        level.moveTo(0, unity);
        level.lineTo(w, unity);
    } else {
        level.moveTo(0, gainToY(points.first().gain, h));
        for (const VolumePoint &point : points)
            level.lineTo(volumePointCentre(point, totalMs, w, h));
        level.lineTo(w, gainToY(points.last().gain, h));
    }
    painter.setPen(QPen(accentColor, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(level);

    for (const VolumePoint &point : points) {
        const QPointF centre = volumePointCentre(point, totalMs, w, h);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(accentColor);
        painter.drawEllipse(centre, 4.5, 4.5);
    }
    painter.restore();
}

} // namespace kestrovale::sequence
