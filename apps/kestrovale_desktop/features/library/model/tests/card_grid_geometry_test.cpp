/*
 * Pins down the arithmetic of the card grid: columns and card width from the page width, tile
 * height from text scaling, the drop zone under a pointer, and the cell of an index. The functions
 * are called with plain values and share no state, so each table row stands alone and its name or
 * width is printed when it fails.
 */
#include "kestrovale/library_model/card_grid_geometry.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

TEST(CardGridGeometry, ColumnsFollowTheWidth)
{
    // Cards share what is left after gaps of 16: 1100 gives (1100 - 2 * 16) / 3 = 356, and 552
    // gives (552 - 16) / 2 = 268. Just below 552 a single card takes the whole width. At 1688 six
    // cards are again 268 wide, and beyond that they grow instead of making a seventh column. A
    // negative width counts as 0 but still gives one column.
    const struct {
        double width;
        CardGridColumns columns;
    } cases[] = {
        {1100, {3, 356}}, // the page's widest content
        {600, {2, 292}},
        {552, {2, 268}}, // the narrowest width of two columns
        {551.9, {1, 551.9}},
        {200, {1, 200}},
        {0, {1, 0}},
        {-40, {1, 0}},
        {1688, {6, (1688 - 5 * 16) / 6.0}},
        {4000, {6, (4000 - 5 * 16) / 6.0}}, // never more than six
    };
    for (const auto &c : cases) {
        const CardGridColumns got = cardGridColumns(c.width);
        EXPECT_EQ(got.count, c.columns.count) << c.width;
        EXPECT_DOUBLE_EQ(got.cardWidth, c.columns.cardWidth) << c.width;
    }
}

TEST(CardGridGeometry, CardsGrowWithTheUsersTextScalingOnly)
{
    // The expected height is 176 plus 1.25 times the growth of four text sizes, which add up to
    // 50. At 120 % that is 1.25 * 0.2 * 50 = 12.5, so 188.5. The floor of 12 lifts only the two
    // sizes of 11.5, by 0.5 each, which gives 177.25.
    const struct {
        const char *name;
        std::function<double(double)> scaled;
        double height;
    } cases[] = {
        {"at 100 %", [](double size) { return size; }, 176},
        {"at 120 %", [](double size) { return size * 1.2; }, 176 + 1.25 * 0.2 * (11.5 + 15 + 12 + 11.5)},
        {"smaller text never shrinks a card", [](double size) { return size * 0.8; }, 176},
        {"a floor lifts only the small sizes", [](double size) { return std::max(size, 12.0); },
         176 + 1.25 * (0.5 + 0.5)},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(cardTileHeight(c.scaled), c.height) << c.name;
}

TEST(CardGridGeometry, DropZonesSplitACardAtTwentyEightPercent)
{
    using Zone = std::optional<CardDropZone>;
    constexpr auto ltr = Qt::LeftToRight;
    constexpr auto rtl = Qt::RightToLeft;
    // The bounds belong to the middle: on a width of 100, both x = 28 and x = 72 are onto. Where
    // grouping is off, the middle falls back to after; where reordering is off, the edges give no
    // zone.
    const struct {
        const char *name;
        double x;
        double width;
        Qt::LayoutDirection direction;
        bool reorder;
        bool group;
        Zone zone;
    } cases[] = {
        {"this computer: left edge", 10, 100, ltr, true, true, CardDropZone::before},
        {"this computer: middle", 50, 100, ltr, true, true, CardDropZone::onto},
        {"this computer: right edge", 90, 100, ltr, true, true, CardDropZone::after},
        {"just inside the middle on the left", 28, 100, ltr, true, true, CardDropZone::onto},
        {"just inside the middle on the right", 72, 100, ltr, true, true, CardDropZone::onto},
        {"right to left: the right part is before", 90, 100, rtl, true, true, CardDropZone::before},
        {"right to left: the left part is after", 10, 100, rtl, true, true, CardDropZone::after},
        {"another source groups in the middle", 50, 100, ltr, false, true, CardDropZone::onto},
        {"another source: the left edge does nothing", 10, 100, ltr, false, true, std::nullopt},
        {"another source: the right edge does nothing", 90, 100, ltr, false, true, std::nullopt},
        {"a collection: the middle acts as after", 50, 100, ltr, true, false, CardDropZone::after},
        {"a collection: the left edge is before", 10, 100, ltr, true, false, CardDropZone::before},
        {"neither allowed", 50, 100, ltr, false, false, std::nullopt},
        {"no size yet", 0, 0, ltr, true, true, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cardZoneAt(c.x, c.width, c.direction, c.reorder, c.group), c.zone) << c.name;
}

TEST(CardGridGeometry, CellsFlowRowByRow)
{
    // Index 4 in three columns is row 4 / 3 = 1 and column 4 % 3 = 1. A column count of 0 must not
    // reach that division.
    EXPECT_EQ(cardCellOf(0, 3).row, 0);
    EXPECT_EQ(cardCellOf(4, 3).row, 1);
    EXPECT_EQ(cardCellOf(4, 3).column, 1);
    EXPECT_EQ(cardCellOf(5, 0).row, 5) << "no columns count as one";
}

} // namespace
