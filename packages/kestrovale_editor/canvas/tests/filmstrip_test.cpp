/*
 * Checks how a strip of stills is planned, loaded and drawn. Free functions work out the still
 * times, the cells and the part of a still that fills a cell; PipelineFilmstrip uses a pipeline to
 * fetch the stills one after another while it is shown. The StillPipeline test double records
 * requests and settles the oldest open one on answer or fail. The strip reacts within that call,
 * so the tests check requests and frames straight afterwards without running an event loop.
 */
#include "still_pipeline.h"

#include "kestrovale/editor/canvas/filmstrip_layout.h"
#include "kestrovale/editor/canvas/pipeline_filmstrip.h"

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using std::chrono::microseconds;
using std::chrono::milliseconds;

namespace {

// The span is cut to whole milliseconds and split into equal parts, and each time is the start
// plus the middle of its part. One second in four gives parts of 250 ms and a first still at 125
// ms.
TEST(FilmstripLayout, StillsAreTakenAtTheMiddleOfEqualPartsOfTheSpan)
{
    struct Row {
        const char *name;
        microseconds start;
        microseconds span;
        int frameCount;
        QList<milliseconds> times;
    };
    // Cutting comes before the check for an empty span, so 999 us counts as none. In the last row
    // the start 1500700 us becomes 1500 ms, and half of the 100 ms span makes 1550 ms.
    const Row rows[] = {
        {"no span asks nothing", 0us, 0us, 4, {}},
        {"less than a millisecond is no span", 5s, 999us, 4, {}},
        {"a negative span asks nothing", 0us, -1s, 4, {}},
        {"no cells ask nothing", 0us, 1s, 0, {}},
        {"four cells over a second", 0us, 1s, 4, {125ms, 375ms, 625ms, 875ms}},
        {"after the start", 2s, 1s, 4, {2125ms, 2375ms, 2625ms, 2875ms}},
        // 999 ms in three: 166.5, 499.5 and 832.5 go up.
        {"halves away from zero", 0us, 999900us, 3, {167ms, 500ms, 833ms}},
        {"fractions of the start are dropped", 1500700us, 100ms, 1, {1550ms}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(filmstripStillTimes(row.start, row.span, row.frameCount), row.times) << row.name;
}

TEST(FilmstripLayout, CellsShareTheWidthOnePixelApart)
{
    // Four cells have three gaps of one pixel: (400 - 3) / 4 = 99.25 wide, with a step of 100.25.
    // The last cell ends at 300.75 + 99.25 = 400, flush with the strip.
    const QList<QRectF> cells = filmstripCells(QSizeF(400, 30), 4);
    ASSERT_EQ(cells.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cells[i], QRectF(i * 100.25, 0, 99.25, 30)) << i;
    EXPECT_EQ(filmstripCells(QSizeF(50, 20), 1), QList<QRectF>({QRectF(0, 0, 50, 20)}));
    EXPECT_TRUE(filmstripCells(QSizeF(50, 20), 0).isEmpty());
}

// The result is the part of the still to draw, in the still's own pixels. The larger of the two
// side ratios sets the scale: for 96 by 54 in 40 by 60 it is 60 / 54, so 40 / (60 / 54) = 36
// columns remain, and (96 - 36) / 2 = 30 go on each side.
TEST(FilmstripLayout, AStillCoversItsCellAndLosesTheOverflowEvenly)
{
    // A wide still in a tall cell keeps its full height and loses both sides.
    EXPECT_EQ(coverSourceRect(QSizeF(96, 54), QSizeF(40, 60)), QRectF(30, 0, 36, 54));
    // A tall still in a wide cell keeps its width.
    EXPECT_EQ(coverSourceRect(QSizeF(50, 100), QSizeF(100, 50)), QRectF(0, 37.5, 50, 25));
    EXPECT_EQ(coverSourceRect(QSizeF(96, 54), QSizeF(96, 54)), QRectF(0, 0, 96, 54));
    // A still without width has no ratio to scale by, so the answer is an empty rectangle instead
    // of a division by zero.
    EXPECT_TRUE(coverSourceRect(QSizeF(0, 54), QSizeF(96, 54)).isEmpty());
}

const QColor red(0xFFE02020);
const QColor blue(0xFF2040E0);

class FilmstripTest : public ::testing::Test
{
protected:
    /// Every still still waited for is answered, as a real pipeline does,
    /// so that no load is left hanging.
    void TearDown() override
    {
        // Has to be a loop that asks again each time: this failure is one a load survives, so the
        // strip may answer it with a request for its next still.
        while (pipeline->outstanding() > 0)
            pipeline->fail(VideoPipelineException{u"cancelled"_s, u"test over"_s});
    }

    // The start of 10 s is not zero, so a load that forgot to add it would ask for visibly wrong
    // positions.
    FilmstripSettings settings(QString path, microseconds span = 1s, int frameCount = 4)
    {
        return {.pipeline = pipeline,
                .path = std::move(path),
                .span = span,
                .start = 10s,
                .frameCount = frameCount,
                .frameWidth = 96,
                .background = QColor(0xFF000000)};
    }

    /// The colour in the middle of cell `i` of `count` cells.
    QColor cellColour(int i, int count)
    {
        // Grabbing paints the strip afresh. Widget coordinates serve as image coordinates, which
        // holds at a device pixel ratio of 1.
        const QImage image = strip.grab().toImage();
        const QRectF cell = filmstripCells(QSizeF(strip.size()), count)[i];
        return image.pixelColor(cell.center().toPoint());
    }

    // Declared before the strip and therefore destroyed after it, so the pipeline is still there
    // while the strip goes away.
    std::shared_ptr<StillPipeline> pipeline = std::make_shared<StillPipeline>();
    PipelineFilmstrip strip;
};

TEST_F(FilmstripTest, NothingIsAskedBeforeTheStripIsShownThenOneStillAtATime)
{
    strip.setSettings(settings(u"/clips/a.mp4"_s));
    strip.resize(400, 30);
    EXPECT_TRUE(pipeline->requests().isEmpty());
    strip.show();
    ASSERT_EQ(strip.frames().size(), 4);

    // Each answer must trigger exactly one further request: one is open at the top of every round,
    // and the total grows by one.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pipeline->outstanding(), 1) << i;
        ASSERT_EQ(pipeline->requests().size(), i + 1);
        const StillPipeline::Request &asked = pipeline->requests().last();
        EXPECT_EQ(asked.path, u"/clips/a.mp4"_s);
        EXPECT_EQ(asked.maxWidth, 96);
        EXPECT_EQ(asked.position, 10s + milliseconds(125 + 250 * i));
        pipeline->answer(StillPipeline::png(red));
    }
    EXPECT_EQ(pipeline->outstanding(), 0);
    EXPECT_EQ(pipeline->requests().size(), 4);
    for (const std::optional<QByteArray> &frame : strip.frames())
        EXPECT_EQ(frame, StillPipeline::png(red));
    EXPECT_EQ(cellColour(3, 4), red);
}

TEST_F(FilmstripTest, AFailedStillLeavesOneFallbackCellAndTheLoadGoesOn)
{
    strip.setSettings(settings(u"/clips/a.mp4"_s, 900ms, 3));
    strip.resize(300, 30);
    strip.show();
    // Created after show(), so it counts only the signals that the three replies below cause.
    QSignalSpy stored(&strip, &PipelineFilmstrip::framesChanged);
    pipeline->answer(StillPipeline::png(red));
    pipeline->fail(VideoPipelineException{u"decode"_s, u"no frame at position"_s});
    pipeline->answer(StillPipeline::png(blue));

    // The failed still keeps its slot empty. The blue one lands in slot 2 and does not move up, so
    // each cell still matches its time.
    EXPECT_EQ(strip.frames(),
              (QList<std::optional<QByteArray>>{StillPipeline::png(red), std::nullopt,
                                                StillPipeline::png(blue)}));
    // Only the two stored stills signal a change; a failure leaves the frames as they were.
    EXPECT_EQ(stored.count(), 2);
    EXPECT_EQ(cellColour(0, 3), red);
    EXPECT_EQ(cellColour(1, 3), QColor::fromRgba(filmstripFrameFallback));
    EXPECT_EQ(cellColour(2, 3), blue);
}

TEST_F(FilmstripTest, BytesThatAreNoPictureShowTheFallback)
{
    strip.setSettings(settings(u"/clips/a.mp4"_s, 1s, 1));
    strip.resize(100, 30);
    strip.show();
    pipeline->answer("not a png");
    // The bytes are kept as they came, although they cannot be decoded. A filled slot thus does
    // not prove that there is a picture to draw.
    EXPECT_EQ(strip.frames().value(0), QByteArray("not a png"));
    EXPECT_EQ(cellColour(0, 1), QColor::fromRgba(filmstripFrameFallback));
}

TEST_F(FilmstripTest, AFaultThatIsNotThePipelinesOwnEndsTheLoad)
{
    strip.setSettings(settings(u"/clips/a.mp4"_s));
    strip.show();
    // A VideoPipelineException costs one cell and the load goes on. Any other type, such as this
    // one, stops it: three stills are still missing, yet no second request follows.
    pipeline->fail(PassThroughFault{u"bad probe value"_s});
    EXPECT_EQ(pipeline->requests().size(), 1);
    EXPECT_EQ(pipeline->outstanding(), 0);
}

TEST_F(FilmstripTest, AStripWithoutSpanAsksNothingAndShowsFallbacksOnly)
{
    strip.setSettings(settings(u"/clips/a.mp4"_s, 0us, 4));
    // Cells of 100 whole pixels: the first gap is pixel 100.
    strip.resize(403, 30);
    strip.show();
    EXPECT_TRUE(pipeline->requests().isEmpty());
    // The list constructed with 4 holds four empty optionals. The slots exist even when nothing
    // will be loaded, so the strip can still draw a fallback in each cell.
    EXPECT_EQ(strip.frames(), QList<std::optional<QByteArray>>(4));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cellColour(i, 4), QColor::fromRgba(filmstripFrameFallback)) << i;
    // The gap between two cells shows the background.
    const QImage image = strip.grab().toImage();
    EXPECT_EQ(image.pixelColor(100, 15), QColor(0xFF000000));
    EXPECT_EQ(image.pixelColor(99, 15), QColor::fromRgba(filmstripFrameFallback));
}

TEST_F(FilmstripTest, ANewPathDropsEveryAnswerOfTheOldLoad)
{
    strip.setSettings(settings(u"/clips/a.mp4"_s));
    strip.show();
    pipeline->answer(StillPipeline::png(red));
    ASSERT_EQ(pipeline->outstanding(), 1) << "the old load waits for its second still";

    // The new load starts at once, without waiting for the old one, so two requests are now open,
    // one from each load.
    strip.setSettings(settings(u"/clips/b.mp4"_s));
    EXPECT_EQ(strip.frames(), QList<std::optional<QByteArray>>(4)) << "new settings start from empty slots";
    ASSERT_EQ(pipeline->requests().size(), 3);
    EXPECT_EQ(pipeline->requests()[2].path, u"/clips/b.mp4"_s);
    EXPECT_EQ(pipeline->requests()[2].position, 10s + 125ms);

    // The old load's answer comes first: dropped, and that load asks no more.
    pipeline->answer(StillPipeline::png(red));
    EXPECT_EQ(strip.frames(), QList<std::optional<QByteArray>>(4));
    EXPECT_EQ(pipeline->requests().size(), 3);
    // This answer belongs to the new load: it fills slot 0 and brings on the request for slot 1,
    // which shows that the dropped answer has not disturbed the new sequence.
    pipeline->answer(StillPipeline::png(blue));
    EXPECT_EQ(strip.frames().value(0), StillPipeline::png(blue));
    ASSERT_EQ(pipeline->requests().size(), 4);
    EXPECT_EQ(pipeline->requests()[3].path, u"/clips/b.mp4"_s);
}

TEST_F(FilmstripTest, EqualSettingsStartNothingAndKeepTheStills)
{
    strip.setSettings(settings(u"/clips/a.mp4"_s, 1s, 2));
    strip.resize(200, 30);
    strip.show();
    pipeline->answer(StillPipeline::png(red));
    pipeline->answer(StillPipeline::png(blue));

    // The background only affects painting. The new value is taken over, but the stills already
    // loaded remain valid and nothing is asked again.
    FilmstripSettings recoloured = settings(u"/clips/a.mp4"_s, 1s, 2);
    recoloured.background = QColor(0xFF00FF00);
    strip.setSettings(recoloured);
    EXPECT_EQ(pipeline->requests().size(), 2);
    EXPECT_EQ(strip.frames(),
              (QList<std::optional<QByteArray>>{StillPipeline::png(red), StillPipeline::png(blue)}));
    EXPECT_EQ(strip.settings().background, QColor(0xFF00FF00));

    // Each of the four fields that choose the stills starts a new load.
    struct Row {
        const char *name;
        FilmstripSettings next;
    };
    FilmstripSettings moved = settings(u"/clips/a.mp4"_s, 1s, 2);
    moved.start = 11s;
    const Row rows[] = {{"path", settings(u"/clips/c.mp4"_s, 1s, 2)},
                        {"span", settings(u"/clips/c.mp4"_s, 2s, 2)},
                        {"frame count", settings(u"/clips/c.mp4"_s, 2s, 3)},
                        {"start", moved}};
    // The rows are applied in turn to the same strip, so each is compared with the settings left
    // by the row before it. Earlier loads stay open meanwhile, hence the count relative to the
    // previous total; TearDown settles what is left.
    for (const Row &row : rows) {
        const qsizetype before = pipeline->requests().size();
        strip.setSettings(row.next);
        EXPECT_EQ(pipeline->requests().size(), before + 1) << row.name;
        EXPECT_EQ(strip.frames().size(), row.next.frameCount) << row.name;
    }
}

TEST_F(FilmstripTest, AHiddenStripStopsAtTheNextAnswerAndLoadsAgainWhenShown)
{
    strip.setSettings(settings(u"/clips/a.mp4"_s, 1s, 2));
    strip.show();
    strip.hide();
    // The request made before hiding cannot be taken back. Its answer arrives while the strip is
    // hidden, is thrown away, and no further still is asked for.
    pipeline->answer(StillPipeline::png(red));
    EXPECT_EQ(strip.frames(), QList<std::optional<QByteArray>>(2));
    EXPECT_EQ(pipeline->requests().size(), 1);

    strip.show();
    // Showing starts over from the first still: one second in two parts has its first middle at
    // 250 ms. With the dropped request that makes 1 + 2 = 3 in all.
    ASSERT_EQ(pipeline->requests().size(), 2);
    EXPECT_EQ(pipeline->requests()[1].position, 10s + 250ms);
    pipeline->answer(StillPipeline::png(red));
    pipeline->answer(StillPipeline::png(blue));
    EXPECT_EQ(pipeline->requests().size(), 3);

    // Shown again once everything is there: nothing more to ask.
    strip.hide();
    strip.show();
    EXPECT_EQ(pipeline->requests().size(), 3);
}

// Works without the fixture, whose strip lives until the test is over; here the strip must be gone
// while its request is still open.
TEST(Filmstrip, AnAnswerForAStripThatIsGoneIsDropped)
{
    const auto pipeline = std::make_shared<StillPipeline>();
    auto strip = std::make_unique<PipelineFilmstrip>();
    strip->setSettings({.pipeline = pipeline,
                        .path = u"/clips/a.mp4"_s,
                        .span = 1s,
                        .start = 0us,
                        .frameCount = 3,
                        .frameWidth = 96,
                        .background = Qt::black});
    strip->show();
    strip.reset();
    // The continuation runs after the strip's destruction, so it must notice this before touching
    // any member. Two more stills were due, and the count of 1 shows that the load ended.
    pipeline->answer(StillPipeline::png(red));
    EXPECT_EQ(pipeline->requests().size(), 1);
}

} // namespace
