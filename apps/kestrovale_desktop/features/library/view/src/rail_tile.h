#pragma once

#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QString>

class QPainter;

namespace kestrovale {

struct DeskColors;

/// The square at the start of a rail row: 30 by 30, corners of 9, in the
/// source's colour with its glyph in white; with `editingBadge`, the accent
/// pen badge on its bottom right corner, ringed in the rail's colour so that
/// it stands clear of the tile.
struct RailTile {
    static constexpr double size = 30;
    static constexpr double radius = 9;
    static constexpr double glyphSize = 17;
    static constexpr double badgeSize = 15;
    /// How far the badge reaches past the tile's corner.
    static constexpr double badgeOverhang = 3;

    QRgb tint = 0;
    QString glyph;
    bool editingBadge = false;

    void paint(QPainter &painter, QPointF topLeft, const DeskColors &colors) const;
    /// The badge's circle for a tile at `topLeft`.
    static QRectF badgeRect(QPointF topLeft);
};

} // namespace kestrovale
