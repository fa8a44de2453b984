/*
 * Checks the arithmetic that turns a strip's place between physical screen pixels and logical
 * pixels counted from a display's corner, and that bounds its size. Placing multiplies by the
 * scale and keeps the result in the work area; reading back divides by it. The inputs include NaN,
 * infinities and numbers too large for an int.
 */
#include "kestrovale/host/strip_geometry.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kestrovale::host;

namespace {

// Right and bottom are exclusive here, unlike QRect's own right() and bottom(), which lie one
// pixel further in.
QRect edges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

TEST(StripGeometryTest, APlaceIsLogicalPixelsFromTheDisplaysCorner)
{
    // 150 %: the second display starts at 1920 physical pixels.
    const StripRectangle place = stripRectangleOn(edges(2070, 150, 3420, 330), edges(1920, 0, 5760, 2160),
                                                  1.5);
    // (2070 − 1920) / 1.5 = 100 across and 150 / 1.5 = 100 down; the size is 1350 / 1.5 = 900 by
    // 180 / 1.5 = 120.
    EXPECT_EQ(place, (StripRectangle{.x = 100, .y = 100, .width = 900, .height = 120}));
}

TEST(StripGeometryTest, APlaceAskedIsBoundedAndKeptInTheWorkArea)
{
    const QRect monitor = edges(1920, 0, 4480, 1440);
    // Forty pixels shorter than the display at the bottom. The offset counts from the display's
    // corner, the limits come from the work area: y 1390 with height 120 moves up to 1400 − 120 =
    // 1280.
    const QRect work = edges(1920, 0, 4480, 1400);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char *name;
        StripRectangle asked;
        // Each value is scaled, then truncated: at 1.5, x 10.5 gives 15.75, so 15 and a left edge
        // of 1935; width 300.7 gives 451.05, so 451 and a right edge of 2386.
        double scale;
        QRect expected;
    };
    // clang-format off
    const Row rows[] = {
        {"inside the work area: as asked", {.x = 100, .y = 50, .width = 900, .height = 120}, 1.0, edges(2020, 50, 2920, 170)},
        {"too small: the smallest strip", {.x = 100, .y = 50, .width = 100, .height = 20}, 1.0, edges(2020, 50, 2260, 106)},
        {"past the right edge: flush with it", {.x = 2400, .y = 50, .width = 900, .height = 120}, 1.0, edges(3580, 50, 4480, 170)},
        {"below the work area: flush with its bottom", {.x = 0, .y = 1390, .width = 900, .height = 120}, 1.0, edges(1920, 1280, 2820, 1400)},
        {"wider than the work area: the work area's width", {.x = 0, .y = 0, .width = 9000, .height = 120}, 1.0, edges(1920, 0, 4480, 120)},
        {"at 150 %: scaled and truncated", {.x = 10.5, .y = 3.3, .width = 300.7, .height = 60}, 1.5, edges(1935, 4, 2386, 94)},
        {"beyond what an int holds: flush with the work area", {.x = 1e300, .y = -1e300, .width = 1e300, .height = 60}, 1.0, edges(1920, 0, 4480, 60)},
        {"infinities: flush with the work area", {.x = -inf, .y = inf, .width = inf, .height = 60}, 1.0, edges(1920, 1340, 4480, 1400)},
        {"NaN: the smallest strip in the display's corner", {.x = nan, .y = nan, .width = nan, .height = nan}, 1.0, edges(1920, 0, 2160, 56)},
    };
    // clang-format on
    for (const Row &row : rows)
        EXPECT_EQ(placeStrip(row.asked, monitor, work, row.scale), row.expected) << row.name;
}

TEST(StripGeometryTest, APlaceReadBackPutsTheStripWhereItWas)
{
    const QRect monitor = edges(1920, 0, 5760, 2160);
    const QRect outer = edges(2070, 150, 3420, 330);
    // The display doubles as the work area, so no limit moves the strip and the two conversions
    // must cancel out exactly.
    EXPECT_EQ(placeStrip(stripRectangleOn(outer, monitor, 1.5), monitor, monitor, 1.5), outer);
}

TEST(StripGeometryTest, GrowingNeverGoesBelowTheSmallestStrip)
{
    EXPECT_EQ(resizedStrip({900, 120}, -10000, 0, 1.0), QSize(240, 120));
    // The smallest strip, 240 by 56, grows with the scale: 240 × 1.5 = 360 and 56 × 1.5 = 84.
    EXPECT_EQ(resizedStrip({900, 120}, -10000, -10000, 1.5), QSize(360, 84));
    // The fraction is dropped: 900 + 20.5 becomes 920.
    EXPECT_EQ(resizedStrip({900, 120}, 20.5, 10, 1.0), QSize(920, 130));
    EXPECT_EQ(resizedStrip({900, 120}, 5000, 0, 1.0), QSize(5900, 120)) << "no upper bound";
    EXPECT_EQ(resizedStrip({900, 120}, std::numeric_limits<double>::quiet_NaN(),
                           -std::numeric_limits<double>::infinity(), 1.0),
              QSize(900, 56))
        << "NaN counts as no change, an infinity as the furthest an int holds";
}

} // namespace
