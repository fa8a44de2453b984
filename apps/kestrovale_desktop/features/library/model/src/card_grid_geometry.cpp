/*
 * Works out the library's card grid from plain numbers: how many columns a width holds, how tall a
 * tile is, which drop zone a pointer is in and which cell an index falls in. Nothing here keeps
 * state.
 */
#include "kestrovale/library_model/card_grid_geometry.h"

#include <algorithm>
#include <cmath>

namespace kestrovale {

CardGridColumns cardGridColumns(double width)
{
    const double usable = std::max(0.0, width);
    // No gap follows the last card, so one is added to the width before dividing; a width too
    // small for one card still gives one column.
    const int count = std::clamp(
        int(std::floor((usable + CardGridGeometry::gap) / CardGridGeometry::cellPitch)), 1,
        CardGridGeometry::maxColumns);
    return {.count = count, .cardWidth = (usable - (count - 1) * CardGridGeometry::gap) / count};
}

double cardTileHeight(const std::function<double(double)> &scaled)
{
    double growth = 0;
    // At a text scale of 1.2 these sizes grow by 10 in sum, so the tile by 12.5; text scaled below
    // its size never shrinks the tile.
    for (const double size : {11.5, 15.0, 12.0, 11.5})
        growth += std::max(0.0, scaled(size) - size);
    return CardGridGeometry::baseTileHeight + 1.25 * growth;
}

std::optional<CardDropZone> cardZoneAt(double x, double width, Qt::LayoutDirection direction, bool reorder,
                                       bool group)
{
    if (!(width > 0))
        return std::nullopt;
    double f = x / width;
    // Zones follow the reading direction: a share of 0.1 from the left becomes 0.9.
    if (direction == Qt::RightToLeft)
        f = 1 - f;
    if (f < CardGridGeometry::edgeShare || f > 1 - CardGridGeometry::edgeShare) {
        if (!reorder)
            return std::nullopt;
        return f < CardGridGeometry::edgeShare ? CardDropZone::before : CardDropZone::after;
    }
    if (group)
        return CardDropZone::onto;
    if (reorder)
        return CardDropZone::after;
    return std::nullopt;
}

CardCell cardCellOf(int index, int columns)
{
    const int count = std::max(1, columns);
    return {.row = index / count, .column = index % count};
}

} // namespace kestrovale
