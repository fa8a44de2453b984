/*
 * Paints a rounded tile with a centred white glyph and, when asked, a badge over its corner. The
 * painter's state is saved and restored around it, so the caller's pen, brush and hints survive.
 */
#include "rail_tile.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr QRgb white = 0xFFFFFFFF;
constexpr double badgeRing = 1.5;
constexpr double badgeGlyph = 9;

} // namespace

QRectF RailTile::badgeRect(QPointF topLeft)
{
    // For a tile at (0, 0) the corner is (33, 33) and the badge spans 18 to 33 both ways. It
    // reaches 3 past the tile, so the caller must leave that room.
    const QPointF corner = topLeft + QPointF(size + badgeOverhang, size + badgeOverhang);
    return QRectF(corner - QPointF(badgeSize, badgeSize), corner);
}

void RailTile::paint(QPainter &painter, QPointF topLeft, const DeskColors &colors) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(topLeft, QSizeF(size, size));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(tint));
    painter.drawRoundedRect(square, radius, radius);
    // A glyph of 17 in a square of 30 starts 6.5 in from each side.
    const QPointF glyphAt = square.center() - QPointF(glyphSize / 2, glyphSize / 2);
    paintCardIcon(painter, glyph, glyphAt, glyphSize, white);
    if (editingBadge) {
        // The ring is drawn inside the circle, so the badge stays 15 across.
        const QRectF badge = badgeRect(topLeft);
        painter.setPen(QPen(QColor::fromRgba(colors.rail), badgeRing));
        painter.setBrush(QColor::fromRgba(colors.accent));
        painter.drawEllipse(badge.adjusted(badgeRing / 2, badgeRing / 2, -badgeRing / 2, -badgeRing / 2));
        paintCardIcon(painter, u"pen"_s, badge.center() - QPointF(badgeGlyph / 2, badgeGlyph / 2), badgeGlyph,
                      white);
    }
    painter.restore();
}

} // namespace kestrovale
