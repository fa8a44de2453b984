// The texts and values the inspector shows, from the source, the
// controller's times and the stored caption style.
#include "inspector_rules.h"

#include "kestrovale/editor/testing/probed_video.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

// Width and height keep their order for an upright picture: 720 by 1280 is not turned round.
TEST(ClipFactsTest, ProbedSourceShowsItsPictureAndRate)
{
    struct Case {
        int width;
        int height;
        double fps;
        QString resolution;
        QString frameRate;
    };
    const Case cases[] = {
        {1920, 1080, 29.97, u"1920 × 1080"_s, u"30 fps"_s},
        {1280, 720, 25.0, u"1280 × 720"_s, u"25 fps"_s},
        {720, 1280, 23.976, u"720 × 1280"_s, u"24 fps"_s},
        // Halves go away from zero, not to the even neighbour.
        {640, 480, 12.5, u"640 × 480"_s, u"13 fps"_s},
        {640, 480, 59.94, u"640 × 480"_s, u"60 fps"_s},
        // The probe's "no usable rate".
        {640, 480, 0.0, u"640 × 480"_s, u"0 fps"_s},
    };
    for (const Case &c : cases) {
        MediaSource source = testing::probedVideo(u"a"_s, 10'000);
        source.metadata->width = c.width;
        source.metadata->height = c.height;
        source.metadata->fps = c.fps;
        const ClipFacts facts = clipFactsOf(source, 10s, std::nullopt, false);
        EXPECT_EQ(facts.resolution, c.resolution) << c.fps;
        EXPECT_EQ(facts.frameRate, c.frameRate) << c.fps;
    }
}

TEST(ClipFactsTest, NameIsTheDisplayNameElseThePath)
{
    MediaSource source = testing::probedVideo(u"take"_s, 10'000);
    // The fresh source has no display name yet, so the path is expected first and the name only
    // once it is set.
    EXPECT_EQ(clipFactsOf(source, 10s, std::nullopt, false).name, source.path);
    source.displayName = u"Opening take"_s;
    EXPECT_EQ(clipFactsOf(source, 10s, std::nullopt, false).name, u"Opening take"_s);
}

TEST(ClipFactsTest, UnprobedSourceHasNoPictureRows)
{
    MediaSource source = testing::probedVideo(u"a"_s, 10'000);
    source.metadata.reset();
    // The 8.5 s passed in differ from the 10 s the source was made with, so the texts must follow
    // the argument. Part of a second is cut, which gives 0:08 and not 0:09.
    const ClipFacts facts = clipFactsOf(source, 8'500ms, std::nullopt, false);
    EXPECT_FALSE(facts.resolution.has_value());
    EXPECT_FALSE(facts.frameRate.has_value());
    EXPECT_EQ(facts.duration, u"0:08"_s);
    EXPECT_EQ(facts.inPoint, u"0:00"_s);
    EXPECT_EQ(facts.outPoint, u"0:08"_s);
}

TEST(ClipFactsTest, InAndOutComeFromTheTrimRangeElseTheWholeClip)
{
    struct Case {
        std::optional<TimeRange> trim;
        bool hasTrim;
        QString in;
        QString out;
    };
    // Times are cut and not rounded: 2.9 s reads 0:02, and 61.999 s reads 1:01 though it is a
    // millisecond short of 1:02.
    const Case cases[] = {
        {std::nullopt, false, u"0:00"_s, u"1:15"_s},
        // A range over the whole clip is no trim: nothing to reset.
        {TimeRange{0s, 75s}, false, u"0:00"_s, u"1:15"_s},
        {TimeRange{2'900ms, 75s}, true, u"0:02"_s, u"1:15"_s},
        {TimeRange{0s, 61'999ms}, true, u"0:00"_s, u"1:01"_s},
    };
    const MediaSource source = testing::probedVideo(u"a"_s, 75'000);
    for (const Case &c : cases) {
        const ClipFacts facts = clipFactsOf(source, 75s, c.trim, c.hasTrim);
        EXPECT_EQ(facts.duration, u"1:15"_s);
        EXPECT_EQ(facts.inPoint, c.in);
        EXPECT_EQ(facts.outPoint, c.out);
        // The flag decides, not the presence of a range: the second case has a range and still
        // offers no reset.
        EXPECT_EQ(facts.canReset, c.hasTrim);
    }
}

TEST(CaptionSizeTest, StoredSizesShowWithinTheSlider)
{
    struct Case {
        double stored;
        int step;
    };
    // A step is a hundredth of the size, held to 35 through 160: 1.234 gives 123, 2.0 stops at 160
    // and 0.1 at 35. Not-a-number and infinity both show as the plain size 1.0, so infinity is not
    // taken for the upper end.
    const Case cases[] = {
        {1.0, 100},
        {0.35, 35},
        {1.6, 160},
        {2.0, 160},
        {0.1, 35},
        {1.234, 123},
        {std::numeric_limits<double>::quiet_NaN(), 100},
        {std::numeric_limits<double>::infinity(), 100},
    };
    for (const Case &c : cases)
        EXPECT_EQ(captionSizeStep(c.stored), c.step) << c.stored;
}

TEST(CaptionSizeTest, StepsStandForHundredthsWithinTheRange)
{
    EXPECT_DOUBLE_EQ(captionSizeOfStep(35), 0.35);
    EXPECT_DOUBLE_EQ(captionSizeOfStep(123), 1.23);
    EXPECT_DOUBLE_EQ(captionSizeOfStep(160), 1.6);
    // Steps outside the slider's range are held to its ends as well, so 500 gives 1.6 and 0 gives
    // 0.35 rather than a caption of no size.
    EXPECT_DOUBLE_EQ(captionSizeOfStep(500), 1.6);
    EXPECT_DOUBLE_EQ(captionSizeOfStep(0), 0.35);
}

TEST(CueRowKeyTest, NamesIndexAndWholeMillisecondStart)
{
    EXPECT_EQ(cueRowKey(0, CaptionCue({0us, 1s}, u"a"_s)), u"cue-0-0"_s);
    // The start is cut to whole milliseconds: 2'345'999 µs gives 2345, not 2346. Two starts within
    // the same millisecond share a key if their index is the same.
    EXPECT_EQ(cueRowKey(3, CaptionCue({2'345'999us, 3s}, u""_s)), u"cue-3-2345"_s);
    // The text is no part of it: typing keeps the row.
    EXPECT_EQ(cueRowKey(1, CaptionCue({1s, 2s}, u"one"_s)), cueRowKey(1, CaptionCue({1s, 2s}, u"two"_s)));
}

TEST(ActiveCueTest, TheFirstCueUnderThePlayheadIsActive)
{
    CaptionTrack track;
    // The first two cues overlap from 2 s to 3 s, and nothing covers 4 s to 5 s.
    track.cues = {CaptionCue({1s, 3s}, u"a"_s), CaptionCue({2s, 4s}, u"b"_s), CaptionCue({5s, 6s}, u"c"_s)};
    struct Case {
        std::chrono::microseconds playhead;
        int active; // -1: none
    };
    // A cue includes its start but not its end. At 2.5 s both a and b cover the playhead and the
    // lower index wins; at exactly 3 s a is over and b takes its place; at 4 s none is left.
    const Case cases[] = {
        {0s, -1}, {1s, 0}, {2'500ms, 0}, {3s, 1}, {4s, -1}, {5s, 2}, {6s, -1},
    };
    // The indexes run one past either end of the three cues: -1 and 3 have to give false instead
    // of reading outside the list. Asking for every index also shows that no more than one cue is
    // active at a time.
    for (const Case &c : cases)
        for (int i = -1; i <= 3; ++i)
            EXPECT_EQ(isActiveCue(track, i, c.playhead), i == c.active && i >= 0)
                << c.playhead.count() << " " << i;
}

} // namespace
} // namespace kestrovale
