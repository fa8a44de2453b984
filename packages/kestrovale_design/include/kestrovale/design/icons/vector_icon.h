#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace kestrovale {

/// The stroke width of the icon tables' drawings, in grid units.
inline constexpr double iconGridStroke = 1.7;
/// The edge of the icon tables' design grid.
inline constexpr double iconGridUnits = 24.0;

/// Draws a path of the 24-unit icon grid into the square of edge `size` at
/// `topLeft`: the grid scaled by size / 24, then filled, or stroked with width
/// `stroke` (grid units, so it scales with the icon) with round caps and joins.
void paintVectorIcon(QPainter &painter, const QPainterPath &path, QPointF topLeft, double size,
                     const QColor &color, double stroke, bool fill);

} // namespace kestrovale
