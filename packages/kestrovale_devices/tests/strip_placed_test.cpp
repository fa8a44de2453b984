// Fitting a strip into a display: the size held between the least strip and
// the display, the frame kept inside, and snapping to borders and centres
// when moving or to the far borders when resizing.
#include "kestrovale/devices/strip_placed.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

using namespace kestrovale;

namespace {

// Every ordered comparison with it is false, so a plain minimum or maximum doesn't reliably filter
// it out; the last case passes it for all four numbers.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Both thresholds are 3.5 % of the side: 0.035 × 1920 = 67.2 and 0.035 × 1080 = 37.8. A left edge
// at 60 therefore snaps to 0, while one at 68 stays.
const QSizeF fullHd(1920, 1080); // snaps within 67.2 across and 37.8 down

struct PlacedCase {
    const char *name;
    // May lie partly outside the display, be too small or too large, or hold NaN; the expected
    // frame lies inside regardless.
    QRectF frame;
    QSizeF display;
    // Switches the snapping alone: without it the frame is still kept inside and held to its least
    // size.
    bool snap;
    // Keeps the left and top edges and snaps the far ones by changing the size. A left edge at 30
    // lies within the threshold and would snap to 0 in a move, but a resize leaves it.
    bool resizing;
    QRectF expected;
};

// GoogleTest finds this through the type's namespace and prints the case by name in a failure;
// otherwise it would dump the struct's bytes.
void PrintTo(const PlacedCase &given, std::ostream *out)
{
    *out << given.name;
}

class StripPlacedTest : public ::testing::TestWithParam<PlacedCase>
{};

TEST_P(StripPlacedTest, FitsTheFrameIntoTheDisplay)
{
    const PlacedCase &given = GetParam();
    const QRectF placed = stripPlaced(given.frame, given.display, given.snap, given.resizing);
    // Each number is compared alone, so a failure tells which one is off. The check tolerates
    // rounding in the last few bits, and a NaN that got through would fail, as it equals nothing.
    EXPECT_DOUBLE_EQ(placed.x(), given.expected.x());
    EXPECT_DOUBLE_EQ(placed.y(), given.expected.y());
    EXPECT_DOUBLE_EQ(placed.width(), given.expected.width());
    EXPECT_DOUBLE_EQ(placed.height(), given.expected.height());
}

// In a move the nearest line needn't win: at x 5 and width 240 on a display 250 wide the strip is
// already centred, yet it goes to 0. A centre snap uses the strip's middle: 600 + 400 = 1000 lies
// 40 from 960, so x becomes 560. In a resize, the right edge 1000 + 880 = 1880 lies 40 from the
// border, so the width becomes 920. Stretching from -40 to the border would give 1960, but the
// width ends at 1920. A display of 200 by 40 overrules the least size, 240 by 56.
INSTANTIATE_TEST_SUITE_P(
    Cases, StripPlacedTest,
    ::testing::Values(
        PlacedCase{"away from every border and centre nothing snaps",
                   {300, 200, 800, 150},
                   fullHd,
                   true,
                   false,
                   {300, 200, 800, 150}},
        PlacedCase{"near the left border snaps to it",
                   {60, 200, 800, 150},
                   fullHd,
                   true,
                   false,
                   {0, 200, 800, 150}},
        PlacedCase{"near the left border without snap stays",
                   {60, 200, 800, 150},
                   fullHd,
                   false,
                   false,
                   {60, 200, 800, 150}},
        PlacedCase{"just beyond the threshold stays",
                   {68, 200, 800, 150},
                   fullHd,
                   true,
                   false,
                   {68, 200, 800, 150}},
        PlacedCase{"near the right border snaps to it",
                   {1060, 200, 800, 150},
                   fullHd,
                   true,
                   false,
                   {1120, 200, 800, 150}},
        PlacedCase{"near the middle across snaps to it",
                   {600, 200, 800, 150},
                   fullHd,
                   true,
                   false,
                   {560, 200, 800, 150}},
        PlacedCase{"near the top snaps to it", {300, 30, 800, 150}, fullHd, true, false, {300, 0, 800, 150}},
        PlacedCase{"near the bottom snaps to it",
                   {300, 900, 800, 150},
                   fullHd,
                   true,
                   false,
                   {300, 930, 800, 150}},
        PlacedCase{"near the middle down snaps to it",
                   {300, 500, 800, 150},
                   fullHd,
                   true,
                   false,
                   {300, 465, 800, 150}},
        PlacedCase{"the left border wins over the right and the middle",
                   {5, 0, 240, 56},
                   QSizeF(250, 500),
                   true,
                   false,
                   {0, 0, 240, 56}},
        PlacedCase{"past the right and bottom edges stays inside",
                   {1800, 1000, 800, 150},
                   fullHd,
                   false,
                   false,
                   {1120, 930, 800, 150}},
        PlacedCase{"past the left and top edges stays inside",
                   {-50, -20, 800, 150},
                   fullHd,
                   false,
                   false,
                   {0, 0, 800, 150}},
        PlacedCase{"smaller than the least strip grows to it",
                   {100, 100, 100, 20},
                   fullHd,
                   false,
                   false,
                   {100, 100, 240, 56}},
        PlacedCase{"larger than the display shrinks to it",
                   {10, 10, 3000, 2000},
                   fullHd,
                   false,
                   false,
                   {0, 0, 1920, 1080}},
        PlacedCase{"a display narrower and lower than the least strip is filled",
                   {0, 0, 100, 20},
                   QSizeF(200, 40),
                   false,
                   false,
                   {0, 0, 200, 40}},
        PlacedCase{"resizing near the right and bottom borders reaches them",
                   {1000, 900, 880, 150},
                   fullHd,
                   true,
                   true,
                   {1000, 900, 920, 180}},
        PlacedCase{"resizing without snap keeps the size",
                   {1000, 900, 880, 150},
                   fullHd,
                   false,
                   true,
                   {1000, 900, 880, 150}},
        PlacedCase{"resizing leaves the left and top edges where they are",
                   {30, 20, 800, 150},
                   fullHd,
                   true,
                   true,
                   {30, 20, 800, 150}},
        PlacedCase{"resizing below the least strip holds it",
                   {300, 300, 1, 1},
                   fullHd,
                   true,
                   true,
                   {300, 300, 240, 56}},
        PlacedCase{"a frame begun beyond the left border never grows past the display",
                   {-40, 0, 1900, 150},
                   fullHd,
                   true,
                   true,
                   {0, 0, 1920, 150}},
        PlacedCase{"numbers that are not finite read as the corner and the least strip",
                   {nan, nan, nan, nan},
                   fullHd,
                   true,
                   false,
                   {0, 0, 240, 56}}));

} // namespace
