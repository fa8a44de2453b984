/*
 * Checks the arithmetic between timeline pixels and milliseconds, and which handle a mouse press
 * takes. The tables for xForMs and msForX use one axis with a 10 px margin on both sides, and a
 * further test sends times through both to see that they are inverse. The pickTarget rows build on
 * the same axis, with trim handles at known pixels. The last table covers rounding a time to whole
 * milliseconds.
 */
#include "kestrovale/editor/timeline_geometry.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace kestrovale;
using namespace std::chrono_literals;
using std::chrono::microseconds;

namespace {

// 220 px wide over 10 s: 200 px between the margins, 50 ms a pixel.
TimelineGeometry geometry(double width = 220, double durationMs = 10'000)
{
    return TimelineGeometry{QSizeF(width, 108), durationMs, {}};
}

// Used in both directions: for xForMs, in is a time and expected a pixel; for msForX it is the
// other way round.
struct MappingRow {
    std::string name;
    double width;
    double durationMs;
    double in;
    double expected;
};

void PrintTo(const MappingRow &row, std::ostream *out)
{
    *out << row.name;
}

class XForMs : public ::testing::TestWithParam<MappingRow>
{};

TEST_P(XForMs, PlacesTheTimeBetweenTheMargins)
{
    const MappingRow &row = GetParam();
    EXPECT_DOUBLE_EQ(geometry(row.width, row.durationMs).xForMs(row.in), row.expected);
}

// The middle row is 10 + 5'000 / 10'000 * 200 = 110. A width of 15 would leave -5 px between the
// margins, so the span is kept at 1 px and the end lands on 11. With no width at all, half the
// time still gives 10.5. An empty or negative duration yields the left inset instead of a division
// by zero.
INSTANTIATE_TEST_SUITE_P(TimelineGeometry, XForMs,
                         ::testing::Values(MappingRow{"start_at_the_left_inset", 220, 10'000, 0, 10},
                                           MappingRow{"middle", 220, 10'000, 5'000, 110},
                                           MappingRow{"end_at_the_right_inset", 220, 10'000, 10'000, 210},
                                           MappingRow{"before_the_start_held_at_it", 220, 10'000, -500, 10},
                                           MappingRow{"past_the_end_held_at_it", 220, 10'000, 20'000, 210},
                                           MappingRow{"empty_span_at_the_inset", 220, 0, 5'000, 10},
                                           MappingRow{"negative_span_at_the_inset", 220, -3, 5'000, 10},
                                           MappingRow{"narrow_band_keeps_one_pixel", 15, 10'000, 10'000, 11},
                                           MappingRow{"no_width_keeps_one_pixel", 0, 10'000, 5'000, 10.5}),
                         kestrovale::testing::RowName{});

class MsForX : public ::testing::TestWithParam<MappingRow>
{};

TEST_P(MsForX, ReadsTheTimeUnderX)
{
    const MappingRow &row = GetParam();
    EXPECT_DOUBLE_EQ(geometry(row.width, row.durationMs).msForX(row.in), row.expected);
}

// At 50 ms a pixel, x = 10.25 is 0.25 px into the band and reads as 12.5 ms, without rounding. A
// band of no width reads as 0 here, although xForMs still spreads times over one pixel for it. A
// width of 15 does have that pixel, from 10 to 11, so x = 12 lies past it and gives the full
// duration.
INSTANTIATE_TEST_SUITE_P(TimelineGeometry, MsForX,
                         ::testing::Values(MappingRow{"left_inset_is_zero", 220, 10'000, 10, 0},
                                           MappingRow{"left_margin_is_zero", 220, 10'000, 4, 0},
                                           MappingRow{"left_of_the_band_is_zero", 220, 10'000, -40, 0},
                                           MappingRow{"middle", 220, 10'000, 110, 5'000},
                                           MappingRow{"not_made_whole", 220, 10'000, 10.25, 12.5},
                                           MappingRow{"right_inset_is_the_span", 220, 10'000, 210, 10'000},
                                           MappingRow{"right_margin_is_the_span", 220, 10'000, 216, 10'000},
                                           MappingRow{"empty_span_is_zero", 220, 0, 110, 0},
                                           MappingRow{"no_width_is_zero", 0, 10'000, 50, 0},
                                           MappingRow{"negative_width_is_zero", -5, 10'000, 50, 0},
                                           MappingRow{"narrow_band_past_its_pixel", 15, 10'000, 12, 10'000}),
                         kestrovale::testing::RowName{});

TEST(TimelineGeometry, MapsBackAndForthOnTheSameAxis)
{
    // 3'500 px for 61'234 ms is about 17.5 ms a pixel, so pixel positions are fractional. A
    // mapping that rounded them would miss the tolerance by far.
    const TimelineGeometry wide = geometry(3'520, 61'234);
    for (const double ms : {0.0, 1.0, 999.5, 30'000.25, 61'234.0})
        EXPECT_NEAR(wide.msForX(wide.xForMs(ms)), ms, 1e-9) << ms;
}

// No trim means there are no handles to grab. The width comes last because it has a default, which
// just the row for a band without width replaces.
struct PickRow {
    std::string name;
    std::optional<TimeRange> trim;
    double x;
    double y;
    TimelineDragTarget expected;
    double width = 220;
};

void PrintTo(const PickRow &row, std::ostream *out)
{
    *out << row.name;
}

// Handles at 50 and 170 px.
const TimeRange wide{2'000ms, 8'000ms};
// Handles at 50 and 74 px: 24 px apart, one slop each.
const TimeRange slopApart{2'000ms, 3'200ms};
// Handles at 50 and 58 px: their slops overlap.
const TimeRange close{2'000ms, 2'400ms};

class PickTarget : public ::testing::TestWithParam<PickRow>
{};

TEST_P(PickTarget, GrabsTheHandleWithinTheSlop)
{
    const PickRow &row = GetParam();
    // The trim range goes in as an argument and is not part of the geometry, so the same axis
    // serves all three handle spacings.
    EXPECT_EQ(geometry(row.width).pickTarget(row.trim, row.x, row.y), row.expected);
}

// The slop is 12 px and includes its edge: with the in handle at 50, x = 38 grabs it and 37.5 does
// not. The height of the press plays no part. When both handles are in reach the nearer one wins,
// so 63 is 13 px from 50 but 11 px from 74 and takes the out point; a tie at 62 goes to the in
// point. Without the cut to whole milliseconds, the last row's handle would sit at 50.018 and x =
// 38 would miss it.
INSTANTIATE_TEST_SUITE_P(
    TimelineGeometry, PickTarget,
    ::testing::Values(
        PickRow{"no_trim_on_a_handle_moves_the_playhead", std::nullopt, 50, 40, TimelineDragTarget::playhead},
        PickRow{"on_the_in_handle", wide, 50, 40, TimelineDragTarget::trimStart},
        PickRow{"on_the_out_handle", wide, 170, 40, TimelineDragTarget::trimEnd},
        PickRow{"slop_left_of_in", wide, 38, 40, TimelineDragTarget::trimStart},
        PickRow{"past_the_slop_left_of_in", wide, 37.5, 40, TimelineDragTarget::playhead},
        PickRow{"slop_right_of_out", wide, 182, 40, TimelineDragTarget::trimEnd},
        PickRow{"past_the_slop_right_of_out", wide, 182.5, 40, TimelineDragTarget::playhead},
        PickRow{"between_far_handles", wide, 110, 40, TimelineDragTarget::playhead},
        PickRow{"above_the_band_still_grabs", wide, 50, -100, TimelineDragTarget::trimStart},
        PickRow{"below_the_band_still_grabs", wide, 170, 1'000, TimelineDragTarget::trimEnd},
        PickRow{"band_without_width", wide, 10, 40, TimelineDragTarget::playhead, 0},
        PickRow{"twelve_from_each_is_the_in_point", slopApart, 62, 40, TimelineDragTarget::trimStart},
        PickRow{"nearer_the_out_point", slopApart, 63, 40, TimelineDragTarget::trimEnd},
        PickRow{"nearer_the_in_point", slopApart, 61, 40, TimelineDragTarget::trimStart},
        PickRow{"twelve_and_a_half_left", slopApart, 37.5, 40, TimelineDragTarget::playhead},
        PickRow{"twelve_and_a_half_right", slopApart, 86.5, 40, TimelineDragTarget::playhead},
        PickRow{"close_handles_left_of_in", close, 38, 40, TimelineDragTarget::trimStart},
        PickRow{"close_handles_right_of_out", close, 70, 40, TimelineDragTarget::trimEnd},
        PickRow{"close_handles_tie_is_the_in_point", close, 54, 40, TimelineDragTarget::trimStart},
        PickRow{"close_handles_nearer_out", close, 55, 40, TimelineDragTarget::trimEnd},
        // 2000.9 ms is drawn at 2000 ms: the press at 12 px from there grabs it.
        PickRow{"handle_at_whole_milliseconds", TimeRange{2'000'900us, 8'000ms}, 38, 40,
                TimelineDragTarget::trimStart}),
    kestrovale::testing::RowName{});

// The input is a double in milliseconds, as msForX returns it, and the result a duration in
// microseconds that is a whole number of milliseconds.
struct RoundRow {
    std::string name;
    double ms;
    microseconds expected;
};

void PrintTo(const RoundRow &row, std::ostream *out)
{
    *out << row.name;
}

class NearestWholeMilliseconds : public ::testing::TestWithParam<RoundRow>
{};

TEST_P(NearestWholeMilliseconds, RoundsHalvesAwayFromZero)
{
    EXPECT_EQ(nearestWholeMilliseconds(GetParam().ms), GetParam().expected);
}

// The row for -1.5 tells rounding away from zero apart from rounding halves upward, which would
// give -1. NaN needs its own answer, because converting it to an integer is undefined in C++.
INSTANTIATE_TEST_SUITE_P(
    TimelineGeometry, NearestWholeMilliseconds,
    ::testing::Values(RoundRow{"below_half", 2.4999, 2ms}, RoundRow{"half_up", 1.5, 2ms},
                      RoundRow{"negative_half", -1.5, -2ms}, RoundRow{"whole", 12'000, 12'000ms},
                      RoundRow{"not_a_number", std::numeric_limits<double>::quiet_NaN(), 0ms}),
    kestrovale::testing::RowName{});

} // namespace
