/*
 * Checks how a page width is divided into columns and a tile width, first with exact examples and
 * then with a sweep over many widths.
 */
#include "kestrovale/library_model/media_grid_layout.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

struct ColumnsCase {
    std::string name;
    double width;
    int count;
    double tileWidth;
};

class GridColumns : public ::testing::TestWithParam<ColumnsCase>
{};

TEST_P(GridColumns, CountAndTileWidth)
{
    const MediaGridColumns columns = mediaGridColumns(GetParam().width);
    EXPECT_EQ(columns.count, GetParam().count);
    EXPECT_DOUBLE_EQ(columns.tileWidth, GetParam().tileWidth);
}

// The rows fit a gap of 18 and a least tile width of 200. For 700, three columns leave 700 - 36 =
// 664, a third of which is 221.33, cut to 221.3. Six columns need 6 * 200 + 5 * 18 = 1290, so 1289
// still gives five.
INSTANTIATE_TEST_SUITE_P(Widths, GridColumns,
                         ::testing::Values(ColumnsCase{"narrower than a tile stays one column", 100, 1, 100},
                                           ColumnsCase{"one tile exactly", 200, 1, 200},
                                           ColumnsCase{"a third rounds down to a tenth", 700, 3, 221.3},
                                           ColumnsCase{"four columns", 1000, 4, 236.5},
                                           ColumnsCase{"the widest page", 1100, 5, 205.6},
                                           ColumnsCase{"just below six columns", 1289, 5, 243.4},
                                           ColumnsCase{"six columns from 1290", 1290, 6, 200},
                                           ColumnsCase{"never more than six", 2000, 6, 318.3}),
                         RowName{});

TEST(GridColumns, ARowNeverOverflowsItsWidth)
{
    // Rounding to the nearest tenth would fail here: at 701 it gives 221.7, and three such tiles
    // with two gaps take 701.1. The small tolerance absorbs floating-point error only.
    for (double width = 150; width <= 1400; width += 0.7) {
        const MediaGridColumns columns = mediaGridColumns(width);
        EXPECT_LE(columns.count * columns.tileWidth + (columns.count - 1) * MediaGridGeometry::gap,
                  width + 1e-6)
            << width;
    }
}

} // namespace
