// Fitting a strip into a display: the size held between the least strip and
// the display, the frame kept inside, and snapping to borders and centres
// when moving or to the far borders when resizing.
#include "kestrovale/devices/strip_placed.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <ostream>

using namespace kestrovale;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
const QSizeF fullHd(1920, 1080); // snaps within 67.2 across and 37.8 down

struct PlacedCase {
    const char *name;
    QRectF frame;
    QSizeF display;
    bool snap;
    bool resizing;
    QRectF expected;
};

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
    EXPECT_DOUBLE_EQ(placed.x(), given.expected.x());
    EXPECT_DOUBLE_EQ(placed.y(), given.expected.y());
    EXPECT_DOUBLE_EQ(placed.width(), given.expected.width());
    EXPECT_DOUBLE_EQ(placed.height(), given.expected.height());
}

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
        PlacedCase{"resizing a frame begun past the right border keeps the least strip",
                   {1800, 1060, 100, 10},
                   fullHd,
                   true,
                   true,
                   {1680, 1024, 240, 56}},
        PlacedCase{"numbers that are not finite read as the corner and the least strip",
                   {nan, nan, nan, nan},
                   fullHd,
                   true,
                   false,
                   {0, 0, 240, 56}}));

} // namespace

namespace {

// Whatever a screen reported or a hand did, the frame stays on the display
// and at least as large as the least strip the display allows.
TEST(StripPlacedPropertyTest, AnyFrameEndsInsideTheDisplayAndAtLeastTheLeastStrip)
{
    std::mt19937 random(20261231);
    const double extremes[] = {0, -1, 1e-9, 1e9, -1e300, 1e300, nan, std::numeric_limits<double>::infinity()};
    std::uniform_real_distribution<double> span(-3000, 3000);
    std::uniform_int_distribution<int> pick(0, 9);
    const auto number = [&] {
        const int which = pick(random);
        return which < 8 ? extremes[which] : span(random);
    };
    std::uniform_real_distribution<double> side(1, 4000);
    for (int round = 0; round < 4000; ++round) {
        const QSizeF display(side(random), side(random));
        const QRectF frame(number(), number(), number(), number());
        const bool snap = round % 2 == 0;
        const bool resizing = round % 4 < 2;
        const QRectF placed = stripPlaced(frame, display, snap, resizing);
        SCOPED_TRACE(::testing::Message() << "round " << round << " display " << display.width() << "x"
                                          << display.height() << " frame " << frame.x() << ", " << frame.y()
                                          << ", " << frame.width() << ", " << frame.height());
        EXPECT_GE(placed.x(), 0);
        EXPECT_GE(placed.y(), 0);
        EXPECT_LE(placed.right(), display.width() + 1e-9);
        EXPECT_LE(placed.bottom(), display.height() + 1e-9);
        EXPECT_GE(placed.width(), std::min(240.0, display.width()) - 1e-9);
        EXPECT_GE(placed.height(), std::min(56.0, display.height()) - 1e-9);
    }
}

} // namespace
