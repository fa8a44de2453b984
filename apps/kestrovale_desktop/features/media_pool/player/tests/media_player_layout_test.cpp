/*
 * Checks the player's layout arithmetic without opening a widget: the size of the video card, the
 * waveform bars, the conversions between pointer, time and fraction, and the speed text. The
 * expected values are worked out by hand from the sizes given, so a changed constant in the layout
 * code shows up here as a failing number. The card cases run from a table, and the rest are single
 * tests.
 */
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/media_pool/media_player_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace kestrovale::testing {

namespace {

// A screen size and video aspect with the card and stage they must give. In these rows the card is
// 104 higher than the stage and equally wide.
struct CardRow {
    const char *name;
    QSizeF screen;
    // Width over height; empty when it is not known.
    std::optional<double> aspect;
    QSizeF card;
    QSizeF stage;
};

class MediaVideoCardTest : public ::testing::TestWithParam<CardRow>
{};

TEST_P(MediaVideoCardTest, FitsTheStageToTheScreensShare)
{
    const CardRow &row = GetParam();
    const MediaVideoCardLayout layout = mediaVideoCardLayout(row.screen, row.aspect);
    // Sizes come from products and quotients such as 584 x 16 / 9, so a small tolerance takes up
    // the rounding.
    EXPECT_NEAR(layout.card.width(), row.card.width(), 1e-6);
    EXPECT_NEAR(layout.card.height(), row.card.height(), 1e-6);
    EXPECT_NEAR(layout.stage.width(), row.stage.width(), 1e-6);
    EXPECT_NEAR(layout.stage.height(), row.stage.height(), 1e-6);
}

// Comparisons with NaN are false, so a check for "not above zero" written as <= 0 would let it
// through; one row makes sure that it falls back to 16:9.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// 1280x800: 0.86 gives 1100.8 x 688; the stage may be 584 high.
INSTANTIATE_TEST_SUITE_P(
    Rows, MediaVideoCardTest,
    ::testing::Values(
        // 1100.8 / (16/9) = 619.2 > 584: the height rules, width 1038.2.
        CardRow{"wide_video_limited_by_height",
                {1280, 800},
                16.0 / 9,
                {584 * 16.0 / 9, 688},
                {584 * 16.0 / 9, 584}},
        // 2.4: 1100.8 / 2.4 = 458.67 fits; the full width.
        CardRow{"cinema_video_takes_the_width",
                {1280, 800},
                2.4,
                {1100.8, 1100.8 / 2.4 + 104},
                {1100.8, 1100.8 / 2.4}},
        // A portrait clip: 584 x 0.5625 = 328.5 wide, widened to the 420 floor.
        CardRow{"portrait_video_widened_to_420", {1280, 800}, 9.0 / 16, {420, 688}, {420, 584}},
        CardRow{"unknown_aspect_as_16_9",
                {1280, 800},
                std::nullopt,
                {584 * 16.0 / 9, 688},
                {584 * 16.0 / 9, 584}},
        CardRow{"nonsense_aspect_as_16_9", {1280, 800}, nan, {584 * 16.0 / 9, 688}, {584 * 16.0 / 9, 584}},
        CardRow{"zero_aspect_as_16_9", {1280, 800}, 0.0, {584 * 16.0 / 9, 688}, {584 * 16.0 / 9, 584}},
        // 0.86 x 250 - 104 = 111: the floor of 160 asks for 264 (284.4 wide,
        // widened to 420), the card stops at 215.
        CardRow{"low_screen_keeps_the_floor_then_clamps", {1280, 250}, 16.0 / 9, {420, 215}, {420, 111}},
        // 0.86 x 400 = 344 wide: the narrowest card is the screen's share.
        CardRow{"narrow_screen",
                {400, 800},
                16.0 / 9,
                {344, 344 / (16.0 / 9) + 104},
                {344, 344 / (16.0 / 9)}}),
    RowName());

TEST(MediaAudioCardTest, TheScrubBandGrowsWithAWaveform)
{
    EXPECT_DOUBLE_EQ(mediaAudioScrubBand(false), 36);
    EXPECT_DOUBLE_EQ(mediaAudioScrubBand(true), 104);
}

// The gain is 1 over the loudest peak, up to 8. A peak of 0.5 gives 2, and 0.05 would give 20 but
// stops at 8. Silence, an empty list and a negative peak give 1, which avoids dividing by zero.
TEST(MediaWaveTest, GainFillsTheHeightAtMostEightfold)
{
    const struct {
        QList<double> peaks;
        double gain;
    } rows[] = {{{0.5, 0.25}, 2}, {{0.05, 0.01}, 8}, {{0, 0}, 1}, {{}, 1}, {{1.0}, 1}, {{-0.5}, 1}};
    for (const auto &row : rows)
        EXPECT_DOUBLE_EQ(waveGain(row.peaks), row.gain) << row.peaks.size();
}

// A width of 40 holds 10 bars at 4 each. Silent bars keep a half height of 1, so the wave stays
// visible as a thin row.
TEST(MediaWaveTest, SilenceDrawsBarsOfHalfHeightOne)
{
    const auto bars = mediaWaveBars(40, 96, {0, 0, 0}, 0);
    ASSERT_EQ(bars.size(), 10);
    for (const auto &bar : bars)
        EXPECT_DOUBLE_EQ(bar.halfHeight, 1);
}

TEST(MediaWaveTest, EachBarShowsTheLoudestOfItsShare)
{
    // 8 peaks over 4 bars: two each; the largest is 0.5, so the gain is 2.
    const QList<double> peaks{0.1, 0.2, 0.5, 0.0, 0.05, 0.0, 0.25, 0.25};
    const auto bars = mediaWaveBars(16, 24, peaks, 0.5);
    ASSERT_EQ(bars.size(), 4);
    // A bar reaches at most 2 short of the edge: 24 / 2 - 2 = 10. The first bar's loudest peak is
    // 0.2, doubled to 0.4, so its half height is 4.
    const double reach = 24.0 / 2 - 2;
    EXPECT_DOUBLE_EQ(bars[0].halfHeight, 0.4 * reach);
    EXPECT_DOUBLE_EQ(bars[1].halfHeight, 1.0 * reach);
    // The loudest peak here is 0.05, and 0.05 x 2 x 10 = 1.
    EXPECT_DOUBLE_EQ(bars[2].halfHeight, 1.0);
    EXPECT_DOUBLE_EQ(bars[3].halfHeight, 0.5 * reach);
    // The third bar is centred at 10, less half its width of 2.5.
    EXPECT_DOUBLE_EQ(bars[2].x, 8.75);
    // Played up to x = 8: bar centres at 2, 6, 10, 14.
    EXPECT_TRUE(bars[0].played);
    EXPECT_TRUE(bars[1].played);
    EXPECT_FALSE(bars[2].played);
}

// Two peaks over ten bars give five bars to each. The loudest is already 1, so the gain is 1 and
// the first half stands at 5, the second at 10.
TEST(MediaWaveTest, FewerPeaksThanBarsRepeatEachPeak)
{
    const auto bars = mediaWaveBars(40, 24, {0.5, 1.0}, 0);
    ASSERT_EQ(bars.size(), 10);
    const double reach = 10;
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(bars[i].halfHeight, 0.5 * reach) << i;
    for (int i = 5; i < 10; ++i)
        EXPECT_DOUBLE_EQ(bars[i].halfHeight, reach) << i;
    // A width below one bar's share of 4 still gives one bar.
    EXPECT_EQ(mediaWaveBars(2, 24, {1.0}, 0).size(), 1);
}

TEST(MediaScrubTest, FractionsAndPointers)
{
    EXPECT_DOUBLE_EQ(mediaPlayedFraction(30s, 60s), 0.5);
    // A position past the end counts as fully played, and a zero duration as not played at all.
    EXPECT_DOUBLE_EQ(mediaPlayedFraction(90s, 60s), 1.0);
    EXPECT_DOUBLE_EQ(mediaPlayedFraction(10s, 0s), 0.0);
    EXPECT_DOUBLE_EQ(mediaPointerFraction(50, 200), 0.25);
    // A pointer left of the bar gives 0, and so does a bar without width, where dividing would
    // fail.
    EXPECT_DOUBLE_EQ(mediaPointerFraction(-5, 200), 0.0);
    EXPECT_DOUBLE_EQ(mediaPointerFraction(5, 0), 0.0);
    // The values fit a level track inset by 6 at each end: at 34 of 68, (34 - 6) / (68 - 12) =
    // 0.5.
    EXPECT_DOUBLE_EQ(mediaLevelAt(6, 68), 0.0);
    EXPECT_DOUBLE_EQ(mediaLevelAt(34, 68), 0.5);
    EXPECT_DOUBLE_EQ(mediaLevelAt(90, 68), 1.0);
    EXPECT_DOUBLE_EQ(mediaLevelAt(8, 4), 1.0);
    // The bubble is 52 wide and centred on the pointer, but kept within the bar: 0.5 x 300 - 26 =
    // 124, and at the right end 300 - 52 = 248. A bar narrower than the bubble puts it at 0.
    EXPECT_DOUBLE_EQ(mediaTimeBubbleLeft(0.0, 300), 0);
    EXPECT_DOUBLE_EQ(mediaTimeBubbleLeft(0.5, 300), 124);
    EXPECT_DOUBLE_EQ(mediaTimeBubbleLeft(1.0, 300), 248);
    EXPECT_DOUBLE_EQ(mediaTimeBubbleLeft(0.5, 30), 0);
    EXPECT_EQ(mediaTimeAt(120s, 0.7), 84s);
}

// Trailing zeros are dropped along with the point, while 1.25 keeps both decimals.
TEST(MediaSpeedTest, WholeSpeedsHaveNoDecimals)
{
    EXPECT_EQ(mediaSpeedText(0.5), u"0.5×"_s);
    EXPECT_EQ(mediaSpeedText(1.0), u"1×"_s);
    EXPECT_EQ(mediaSpeedText(1.25), u"1.25×"_s);
    EXPECT_EQ(mediaSpeedText(2.0), u"2×"_s);
}

} // namespace

} // namespace kestrovale::testing
