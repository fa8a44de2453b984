#pragma once

#include "kestrovale/library_model/library_card.h"

#include <Qt>

#include <functional>
#include <optional>

namespace kestrovale {

/// The measures of the card grid.
struct CardGridGeometry {
    static constexpr double gap = 16;
    static constexpr double cellPitch = 284;
    static constexpr int maxColumns = 6;
    static constexpr double baseTileHeight = 176;
    /// The page's widest content: 1180 less 40 on each side.
    static constexpr double widestContent = 1100;
    /// Of a card's width, the share at each side that drops before or after.
    static constexpr double edgeShare = 0.28;
};

struct CardGridColumns {
    int count = 1;
    double cardWidth = 0;
    friend bool operator==(const CardGridColumns &, const CardGridColumns &) = default;
};

/// The columns for `width`: floor((width + 16) / 284) kept to 1..6, the
/// cards sharing the width less the 16-pixel gaps between them.
CardGridColumns cardGridColumns(double width);

/// A card's height: 176 and 1.25 times what the user's text scaling adds to
/// the card's four type sizes (11.5, 15, 12, 11.5), each counted only when
/// it grows. `scaled` gives the size a font size is shown at.
double cardTileHeight(const std::function<double(double)> &scaled);

/// The zone of a drop at `x` over a card `width` wide, in the page's
/// `direction` (in right-to-left, before is the right-hand part): the
/// outer 28 % at each side are before and after, the middle onto. Onto
/// becomes after when the page only reorders; a zone the page does not
/// allow, or a card without width, gives none.
std::optional<CardDropZone> cardZoneAt(double x, double width, Qt::LayoutDirection direction, bool reorder,
                                       bool group);

/// The row and column of cell `index` of a grid of `columns`, cells
/// flowing row by row.
struct CardCell {
    int row = 0;
    int column = 0;
};
CardCell cardCellOf(int index, int columns);

} // namespace kestrovale
