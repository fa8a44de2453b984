/*
 * Pins down the arithmetic shared by the strip's layout, painting and pointer handling, without
 * creating a widget. Most cases are tables of inputs with results worked out by hand, concentrated
 * on rounding, limits and empty input. Mappings used in both directions, such as gain to y and
 * back, are checked both ways so that a point is drawn where the pointer edits it.
 */
#include "sequence_geometry.h"

#include <gtest/gtest.h>

#include <QSet>

#include <chrono>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace kestrovale::sequence {

namespace {

QStringList labelsOf(const QList<RulerTick> &ticks)
{
    QStringList labels;
    for (const RulerTick &tick : ticks)
        labels << tick.label;
    return labels;
}

// Without a duration the clip has no metadata at all, which is how a clip of unknown length is
// represented here.
MediaSource clipOf(std::optional<std::chrono::microseconds> duration, std::optional<TimeRange> trim)
{
    MediaSource clip;
    clip.id = u"c"_s;
    clip.path = u"/media/c.mp4"_s;
    if (duration) {
        VideoMetadata facts;
        facts.duration = *duration;
        clip.metadata = facts;
    }
    clip.trim = trim;
    return clip;
}

} // namespace

TEST(SequenceGeometry, AClipShorterThanTheShortestCellGetsItsRoom)
{
    EXPECT_EQ(cellWeight(0), 200);
    EXPECT_EQ(cellWeight(100), 200);
    EXPECT_EQ(cellWeight(200), 200);
    EXPECT_EQ(cellWeight(10'000), 10'000);

    // 100 ms and 10 s share the lanes as 200 : 10000.
    EXPECT_EQ(cellEdges({cellWeight(100), cellWeight(10'000)}, 1020), (QList<int>{0, 20, 1020}));
    // The edges are rounded, not the widths: 33.3 and 66.7 become 33 and 67. The cells are 33, 34
    // and 33 px wide and fill the 100 px with no gap or overlap.
    EXPECT_EQ(cellEdges({1, 1, 1}, 100), (QList<int>{0, 33, 67, 100}));
    // There is one edge more than there are cells, so no cells still give the starting edge.
    EXPECT_EQ(cellEdges({}, 100), QList<int>{0});
}

TEST(SequenceGeometry, TheRulerStepAimsAtOneIntervalPer90PixelsWithinTwoAndForty)
{
    struct Row {
        const char *name;
        double totalMs;
        double width;
        qint64 step;
    };
    // The step is the total divided by width / 90, taken up to a listed step. 900 px ask for 10
    // intervals: 10 000 ms need exactly 1000, while 10 001 ms need slightly more and go to 2000.
    // One second would need 100 ms but gets the smallest step, 500; half an hour would need 180
    // 000 and gets the largest, 120 000.
    const Row rows[] = {
        {"a second on 900 px", 1000, 900, 500},
        {"exactly a listed step", 10'000, 900, 1000},
        {"just above a listed step", 10'001, 900, 2000},
        {"half an hour beyond every step", 1'800'000, 900, 120'000},
        // 179 px would ask for 1.99 intervals (a 5 s step); at least 2 gives 2 s.
        {"narrow strip", 4000, 179, 2000},
        // 7200 px would ask for 80 intervals (500 ms); at most 40 gives 1 s.
        {"wide strip", 40'000, 7200, 1000},
    };
    for (const Row &row : rows) {
        // Names the row in a failure message, since all rows share one assertion.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(rulerStepMs(row.totalMs, row.width), row.step);
    }
}

TEST(SequenceGeometry, RulerLabelsAreMinutesAndSecondsToTheNearestSecond)
{
    // Halves round up, and rounding comes before the split into minutes: 59 500 ms become 60 s and
    // so 1:00, not 0:60. Minutes run on past an hour.
    const std::pair<qint64, QString> rows[] = {
        {0, u"0:00"_s},      {499, u"0:00"_s},    {500, u"0:01"_s},    {1500, u"0:02"_s},
        {59'499, u"0:59"_s}, {59'500, u"1:00"_s}, {61'000, u"1:01"_s}, {3'600'000, u"60:00"_s},
    };
    for (const auto &[ms, label] : rows)
        EXPECT_EQ(rulerLabel(ms), label) << ms;
}

TEST(SequenceGeometry, RulerTicksRunFromZeroToTheEndInclusive)
{
    const QList<RulerTick> second = rulerTicks(1000, 900);
    // The step is 500 ms, so the ticks at 500 and 1000 ms both round to 0:01; equal labels next to
    // each other are expected.
    EXPECT_EQ(second, (QList<RulerTick>{{0, u"0:00"_s}, {450, u"0:01"_s}, {900, u"0:01"_s}}));

    // 360 px ask for 4 intervals of 500 ms, hence five ticks.
    EXPECT_EQ(labelsOf(rulerTicks(2000, 360)),
              (QStringList{u"0:00"_s, u"0:01"_s, u"0:01"_s, u"0:02"_s, u"0:02"_s}));

    const QList<RulerTick> halfHour = rulerTicks(1'800'000, 900);
    // 1 800 000 / 120 000 makes 15 intervals, plus the tick at zero.
    ASSERT_EQ(halfHour.size(), 16);
    EXPECT_EQ(halfHour[1].label, u"2:00"_s);
    EXPECT_EQ(halfHour.last().label, u"30:00"_s);
    EXPECT_DOUBLE_EQ(halfHour.last().x, 900);

    EXPECT_TRUE(rulerTicks(0, 900).isEmpty());
    EXPECT_TRUE(rulerTicks(-5, 900).isEmpty());
    EXPECT_TRUE(rulerTicks(1000, 0).isEmpty());
}

TEST(SequenceGeometry, GainMapsToTheBandBetweenTheMarginsAndBack)
{
    struct Row {
        double laneHeight;
        double gain;
        double y;
    };
    // On a 52 px lane the band runs from y 8 to 44, so one unit of gain is 18 px and gain 0.5 lies
    // at 44 - 9 = 35. Larger gains sit higher, at smaller y.
    const Row mapped[] = {{52, 2, 8},
                          {52, 1, 26},
                          {52, 0, 44},
                          {52, 0.5, 35},
                          // A lane too low for its margins keeps a band of 1 px.
                          {10, 2, 8},
                          {10, 0, 9}};
    for (const Row &row : mapped) {
        EXPECT_DOUBLE_EQ(gainToY(row.gain, row.laneHeight), row.y) << row.laneHeight << " " << row.gain;
        EXPECT_DOUBLE_EQ(yToGain(row.y, row.laneHeight), row.gain) << row.laneHeight << " " << row.y;
    }
    // Beyond the band the gain holds at its ends.
    EXPECT_DOUBLE_EQ(yToGain(0, 52), 2);
    EXPECT_DOUBLE_EQ(yToGain(-100, 52), 2);
    EXPECT_DOUBLE_EQ(yToGain(52, 52), 0);
    EXPECT_DOUBLE_EQ(yToGain(500, 52), 0);
}

TEST(SequenceGeometry, XMapsToTheNearestMillisecondWithinTheSequence)
{
    struct Row {
        const char *name;
        double x;
        double width;
        double totalMs;
        qint64 ms;
    };
    // On 2 px for 1 ms, x 1 is 0.5 ms and rounds to 1, while x 0.99 is 0.495 ms and rounds to 0. A
    // zero width or length gives 0 instead of a division by zero.
    const Row rows[] = {
        {"middle", 450, 900, 1000, 500},         {"half a millisecond rounds up", 1, 2, 1, 1},
        {"just below half", 0.99, 2, 1, 0},      {"before the start", -10, 900, 1000, 0},
        {"past the end", 1000, 900, 1000, 1000}, {"no width", 10, 0, 1000, 0},
        {"empty sequence", 10, 900, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(xToTimeMs(row.x, row.width, row.totalMs), row.ms);
    }
}

TEST(SequenceGeometry, ThePlayheadLineStaysOnTheContent)
{
    EXPECT_DOUBLE_EQ(playheadLineLeft(0, 1000, 900), 0);
    // The line is 2 px wide and centred on its time: 500 of 1000 ms is x 450, so its left edge is
    // 449. At time 0 that would be -1, which is held at 0.
    EXPECT_DOUBLE_EQ(playheadLineLeft(500, 1000, 900), 449);
    EXPECT_DOUBLE_EQ(playheadLineLeft(1000, 1000, 900), 899);
    // A time past the end would give 4499 and is held at the content's width.
    EXPECT_DOUBLE_EQ(playheadLineLeft(5000, 1000, 900), 900);
    EXPECT_DOUBLE_EQ(playheadLineLeft(500, 0, 900), 0);
}

TEST(SequenceGeometry, TheFirstPointWithinTwelvePixelsIsHitNotTheNearest)
{
    // 1 px per ms; gain 1 sits at y 26 on a 52 px lane.
    const QList<VolumePoint> points{{500ms, 1.0}, {505ms, 1.0}, {900ms, 2.0}};
    struct Row {
        const char *name;
        QPointF position;
        std::optional<int> hit;
    };
    // The radius is inclusive and measured as a straight distance: 9 by 9 is the root of 162,
    // about 12.7, and misses. List order decides between overlapping points, so x 506 takes the
    // first point at 6 px over the second at 1 px.
    const Row rows[] = {
        {"nearer the second, yet the first wins", {506, 26}, 0},
        {"exactly 12 px from the first", {512, 26}, 0},
        {"beyond the first, within the second", {515, 26}, 1},
        {"12 px straight down", {500, 38}, 0},
        {"diagonal 9 by 9 is 12.7 px", {491, 17}, std::nullopt},
        {"a point at the top", {900, 8}, 2},
        {"empty lane", {700, 26}, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(hitVolumePoint(points, row.position, 1000, 1000, 52), row.hit);
    }
    // An empty sequence draws every point at x 0.
    EXPECT_EQ(hitVolumePoint(points, {0, 26}, 0, 1000, 52), 0);
}

TEST(SequenceGeometry, TheWaveformIsCutToTheTrim)
{
    const QList<double> eight{0, 1, 2, 3, 4, 5, 6, 7};
    AudioWaveformData data;
    data.channels = {eight, {10, 11, 12, 13}};
    struct Row {
        const char *name;
        MediaSource clip;
        QList<QList<double>> channels;
    };
    // Each channel is cut by its own number of levels. Over 1000 ms the eight levels are 125 ms
    // each and the four are 250 ms each, so 250 to 750 ms keeps indices 2 to 5 of one and 1 to 2
    // of the other. The start rounds down and the end up: 100 to 200 ms is 0.8 to 1.6 levels and
    // keeps indices 0 and 1. With 249 999 µs read as 249 ms, the start falls just short of index 2
    // and takes index 1 as well.
    const Row rows[] = {
        {"no trim", clipOf(1000ms, std::nullopt), data.channels},
        {"no length", clipOf(std::nullopt, TimeRange{250ms, 750ms}), data.channels},
        {"a length of 0", clipOf(900us, TimeRange{250ms, 750ms}), data.channels},
        {"the middle half", clipOf(1000ms, TimeRange{250ms, 750ms}), {{2, 3, 4, 5}, {11, 12}}},
        {"rounded outwards", clipOf(1000ms, TimeRange{100ms, 200ms}), {{0, 1}, {10}}},
        {"past the end", clipOf(1000ms, TimeRange{500ms, 2000ms}), {{4, 5, 6, 7}, {12, 13}}},
        {"an empty part keeps the channel",
         clipOf(1000ms, TimeRange{500ms, 500ms}),
         {eight, {10, 11, 12, 13}}},
        {"whole milliseconds, the rest dropped",
         clipOf(1000ms, TimeRange{249999us, 500ms}),
         {{1, 2, 3}, {10, 11}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sliceWaveform(data, row.clip).channels, row.channels);
    }
    EXPECT_TRUE(
        sliceWaveform(AudioWaveformData{}, clipOf(1000ms, TimeRange{250ms, 750ms})).channels.isEmpty());
}

TEST(SequenceGeometry, ABlockHueIsStablePerIdAndSpreadOverTheCircle)
{
    QSet<int> hues;
    for (int i = 0; i < 40; ++i) {
        // The ids differ only in their last digits, so a hue that barely reacts to those would
        // fail the spread check below.
        const QString id = u"src-"_s + QString::number(1'700'000'000'000'000LL + i);
        const int hue = blockHue(id);
        EXPECT_EQ(blockHue(QString(id)), hue);
        EXPECT_GE(hue, 0);
        EXPECT_LT(hue, 360);
        hues << hue;
    }
    EXPECT_GT(hues.size(), 20);
    EXPECT_GE(blockHue(QString()), 0);
}

TEST(SequenceGeometry, AZoomAtThePointerKeepsTheFractionUnderIt)
{
    // No plan comes back when there is no laid-out width, or when the zoom already stands at the
    // limit the factor pushes against: 16 going in, 1 going out.
    EXPECT_EQ(zoomAtPointer(300, 1.12, 0, 1, 1, 0), std::nullopt);
    EXPECT_EQ(zoomAtPointer(300, 1.12, 900, 16, 16, 0), std::nullopt);
    EXPECT_EQ(zoomAtPointer(300, 1 / 1.12, 900, 1, 1, 0), std::nullopt);

    const auto in = zoomAtPointer(300, 1.12, 900, 1, 1, 0);
    ASSERT_TRUE(in.has_value());
    EXPECT_DOUBLE_EQ(in->zoom, 1.12);
    EXPECT_DOUBLE_EQ(in->fraction, 1.0 / 3);
    // The content grows from 900 to 1008 px, so a third of it lies at 336; scrolling by 36 puts
    // that back under the pointer at 300. The range is 1008 - 900 = 108.
    EXPECT_EQ(scrollAfterZoom(in->fraction, 900, in->zoom, 300, 108), 36);

    // Scrolled by 450 at zoom 2: the pointer at 0 is a quarter in.
    const auto scrolled = zoomAtPointer(0, 2, 900, 2, 2, 450);
    ASSERT_TRUE(scrolled.has_value());
    EXPECT_DOUBLE_EQ(scrolled->zoom, 4);
    EXPECT_DOUBLE_EQ(scrolled->fraction, 0.25);
    // At zoom 2 the content is 1800 px and 450 is a quarter of it; at zoom 4 a quarter of 3600 px
    // is 900.
    EXPECT_EQ(scrollAfterZoom(0.25, 900, 4, 0, 2700), 900);

    // A zoom past 16 stops there; the jump stays within the scroll range.
    EXPECT_DOUBLE_EQ(zoomAtPointer(0, 3, 900, 8, 8, 0)->zoom, 16);
    // Unclamped, these two jumps would be 3600 and -300.
    EXPECT_EQ(scrollAfterZoom(1, 900, 4, 0, 2700), 2700);
    EXPECT_EQ(scrollAfterZoom(0, 900, 4, 300, 2700), 0);
}

} // namespace kestrovale::sequence
