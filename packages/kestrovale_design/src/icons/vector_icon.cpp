#include "kestrovale/design/icons/vector_icon.h"

#include <QPainter>

namespace kestrovale {

void paintVectorIcon(QPainter &painter, const QPainterPath &path, QPointF topLeft, double size,
                     const QColor &color, double stroke, bool fill)
{
    if (path.isEmpty() || size <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(topLeft);
    painter.scale(size / iconGridUnits, size / iconGridUnits);
    if (fill)
        painter.fillPath(path, color);
    else
        painter.strokePath(path, QPen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.restore();
}

} // namespace kestrovale
