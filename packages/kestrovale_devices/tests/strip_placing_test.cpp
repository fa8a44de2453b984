// The strip pad's placing in virtual time: which display and frame it shows,
// how drags are throttled to the send interval, the final frame on release,
// the hold of the user's frame after it, and moving to another display.
#include "kestrovale/devices/strip_placing.h"

#include "kestrovale/core/testing/virtual_clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace kestrovale {
// Has to be in the namespace of StripRect, as GoogleTest finds it by argument-dependent lookup; in
// the unnamed namespace below it wouldn't be found.
void PrintTo(const StripRect &rect, std::ostream *out)
{
    *out << rect.display.toStdString() << " (" << rect.x << ", " << rect.y << ") " << rect.width << "x"
         << rect.height;
}
} // namespace kestrovale

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

StripRect display(const QString &id, double width, double height)
{
    return StripRect{.display = id, .width = width, .height = height};
}

const StripRect wide = display(u"wide"_s, 1920, 1080);
const StripRect small = display(u"small"_s, 1000, 500);

class StripPlacingTest : public ::testing::Test
{
public:
    // Called by each test, as the starting state and snapping differ. Sent frames are kept in
    // order, while change calls are just counted.
    void make(StripState state, bool snap = false)
    {
        placing = std::make_unique<StripPlacing>(
            std::move(state), snap, [this](const StripRect &rect) { sent.push_back(rect); }, clock);
        placing->setChanged([this] { ++changes; });
    }

    // Time moves when a test advances it, so 599 ms and 600 ms can be told apart exactly and
    // without waiting.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::unique_ptr<StripPlacing> placing;
    std::vector<StripRect> sent;
    int changes = 0;
};

struct ShownCase {
    const char *name;
    StripState state;
    std::optional<QString> display;
    QRectF frame;
};

void PrintTo(const ShownCase &given, std::ostream *out)
{
    *out << given.name;
}

// Takes the parameter interface alone, because TestWithParam would bring in a second Test base
// beside the fixture's.
class StripPlacingShownTest : public StripPlacingTest, public ::testing::WithParamInterface<ShownCase>
{};

TEST_P(StripPlacingShownTest, ShowsTheReportedDisplayAndFrameOrTheDefault)
{
    const ShownCase &given = GetParam();
    make(given.state);
    const std::optional<StripRect> shown = placing->shownDisplay();
    // Stops here on a mismatch, as the branch below reads given.display without checking it.
    ASSERT_EQ(shown.has_value(), given.display.has_value());
    if (shown) {
        EXPECT_EQ(shown->display, *given.display);
    }
    EXPECT_EQ(placing->currentFrame(), given.frame);
}

// The default width is 0.6 of the display, at most 760: 0.6 × 1920 = 1152 becomes 760, while 0.6 ×
// 1000 = 600 stands. It's centred, so x is (1920 - 760) / 2 = 580 or (1000 - 600) / 2 = 200, and
// its top is at 0.74 of the height, 370 of 500. When the reported display isn't listed, the whole
// reported frame is dropped, not carried over to the first display. A display of width 0 is passed
// over, so the next one takes its place.
INSTANTIATE_TEST_SUITE_P(
    Cases, StripPlacingShownTest,
    ::testing::Values(
        ShownCase{"no displays show nothing", StripState{}, std::nullopt, QRectF()},
        ShownCase{"no reported strip shows the default, at most 760 wide",
                  StripState{.displays = {wide, small}},
                  u"wide"_s,
                  {580, 0.74 * 1080, 760, 150}},
        ShownCase{"the default on a smaller display takes 0.6 of its width",
                  StripState{.displays = {small}},
                  u"small"_s,
                  {200, 370, 600, 150}},
        ShownCase{"the reported strip picks its display",
                  StripState{.displays = {wide, small}, .rect = StripRect{u"small"_s, 10, 20, 300, 60}},
                  u"small"_s,
                  {10, 20, 300, 60}},
        ShownCase{"a strip on an unlisted display shows the first with the default",
                  StripState{.displays = {small, wide}, .rect = StripRect{u"gone"_s, 10, 20, 300, 60}},
                  u"small"_s,
                  {200, 370, 600, 150}},
        ShownCase{"a display without a size is not listed",
                  StripState{.displays = {display(u"broken"_s, 0, 1080), small}},
                  u"small"_s,
                  {200, 370, 600, 150}}));

TEST_F(StripPlacingTest, ADragEvery16MsSendsAtMostTwicePerIntervalAndTheFinalFrameOnRelease)
{
    // The left edge starts at 100, so after n moves it's at 100 + 10n, held moves included.
    make(StripState{.displays = {wide}, .rect = StripRect{u"wide"_s, 100, 100, 400, 100}});
    // Moves at 0, 16, 32, 48, 64, 80, 96 and 112 ms, each 10 to the right.
    std::vector<std::pair<std::chrono::milliseconds, std::vector<double>>> expected = {
        {0ms, {110}},             // the first goes at once and opens an interval
        {16ms, {110}},            // held
        {32ms, {110}},            // held
        {48ms, {110}},            // held
        {64ms, {110, 140, 150}},  // 60 ms: the latest held one; 64 ms: opens the next
        {80ms, {110, 140, 150}},  // held
        {96ms, {110, 140, 150}},  // held
        {112ms, {110, 140, 150}}, // held
    };
    std::chrono::milliseconds now = 0ms;
    for (const auto &[at, lefts] : expected) {
        // Timers due before this move fire first: stepping from 48 to 64 ms passes 60 ms, which
        // sends the held 140, and the move then sends 150.
        clock->advance(at - now);
        now = at;
        placing->move(QPointF(10, 0));
        std::vector<double> seen;
        for (const StripRect &rect : sent)
            seen.push_back(rect.x);
        EXPECT_EQ(seen, lefts) << "after the move at " << at.count() << " ms";
    }
    // The send at 60 ms opened no interval, so the one from 64 ms runs until 124 ms.
    clock->advance(124ms - now);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent.back().x, 180) << "the move at 112 ms, held until 124 ms";

    placing->move(QPointF(5, 0)); // opens an interval
    placing->move(QPointF(5, 0)); // held
    // Sends 190 without waiting for the interval; 185 went at once as the fifth frame, so this is
    // the sixth.
    placing->release();
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent.back(), (StripRect{u"wide"_s, 190, 100, 400, 100}));
    clock->advance(60ms);
    EXPECT_EQ(sent.size(), 6u) << "the release cancelled the interval and its held move";
}

TEST_F(StripPlacingTest, HoldsTheUserFrameFor600MsAfterReleaseThenFollowsTheReport)
{
    make(StripState{.displays = {wide}, .rect = StripRect{u"wide"_s, 100, 100, 400, 100}});
    placing->move(QPointF(300, 0));
    placing->release();
    // Still says 100, as a report from before the drag would; following it at once would make the
    // strip jump back.
    const StripState stale{.displays = {wide}, .rect = StripRect{u"wide"_s, 100, 100, 400, 100}};
    placing->setState(stale);
    clock->advance(599ms);
    EXPECT_EQ(placing->currentFrame(), QRectF(400, 100, 400, 100));
    const int before = changes;
    clock->advance(1ms);
    EXPECT_FALSE(placing->holdsUserFrame());
    EXPECT_EQ(placing->currentFrame(), QRectF(100, 100, 400, 100));
    EXPECT_GT(changes, before) << "the pad redraws when the hold ends";
}

TEST_F(StripPlacingTest, ANewDragWithinTheHoldKeepsTheUserFrame)
{
    make(StripState{.displays = {wide}, .rect = StripRect{u"wide"_s, 100, 100, 400, 100}});
    placing->move(QPointF(300, 0));
    placing->release();
    clock->advance(400ms);
    // Goes on from the user's frame, not the reported one, so x stays 400. It also has to stop the
    // first hold, which would otherwise end 200 ms later.
    placing->move(QPointF(0, 50));
    clock->advance(400ms);
    EXPECT_TRUE(placing->holdsUserFrame());
    EXPECT_EQ(placing->currentFrame(), QRectF(400, 150, 400, 100));
    placing->release();
    clock->advance(600ms);
    EXPECT_FALSE(placing->holdsUserFrame());
}

TEST_F(StripPlacingTest, ResizingGrowsFromTheTopLeftAndSnapsToTheFarBorders)
{
    make(StripState{.displays = {wide}, .rect = StripRect{u"wide"_s, 1000, 900, 800, 150}}, true);
    // The right edge comes to 1000 + 880 = 1880, 40 short of the border, so the width grows to
    // 920. The bottom, 900 + 180, meets 1080 by itself.
    placing->resize(QPointF(80, 30));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.back(), (StripRect{u"wide"_s, 1000, 900, 920, 180}));
}

TEST_F(StripPlacingTest, ChoosingAnotherDisplayMovesTheStripThereAndSendsAtOnce)
{
    make(StripState{.displays = {wide, small}, .rect = StripRect{u"wide"_s, 900, 400, 800, 150}}, true);
    ASSERT_EQ(placing->otherDisplays(), QList<StripRect>{small});
    // The size fits and is kept, so x drops from 900 to 1000 - 800 = 200 and y from 400 to 500 -
    // 150 = 350.
    placing->chooseDisplay(u"small"_s);
    EXPECT_EQ(placing->shownDisplay()->display, u"small"_s);
    // Same size and place as far as the smaller display allows, no snapping
    // (350 would snap to the bottom at 500 high).
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.back(), (StripRect{u"small"_s, 200, 350, 800, 150}));
    EXPECT_EQ(placing->otherDisplays(), QList<StripRect>{wide});
    // No release was needed: choosing a display starts the hold by itself.
    clock->advance(600ms);
    EXPECT_EQ(placing->shownDisplay()->display, u"wide"_s)
        << "the report shows the strip on the wide one still";
}

TEST_F(StripPlacingTest, NothingIsSentWithoutADisplay)
{
    // A strip is reported, but with no display listed there's nothing to place it on.
    make(StripState{.rect = StripRect{u"wide"_s, 100, 100, 400, 100}});
    placing->move(QPointF(10, 10));
    placing->resize(QPointF(10, 10));
    placing->chooseDisplay(u"wide"_s);
    placing->release();
    clock->advance(1s);
    EXPECT_TRUE(sent.empty());
}

TEST_F(StripPlacingTest, AReleaseWithoutADragSendsNothing)
{
    make(StripState{.displays = {wide}});
    placing->release();
    EXPECT_TRUE(sent.empty());
}

TEST_F(StripPlacingTest, AUserFrameOnADisplayTheScreenNoLongerListsIsDropped)
{
    make(StripState{.displays = {wide, small}});
    placing->chooseDisplay(u"small"_s);
    placing->move(QPointF(10, 0)); // opens an interval
    placing->move(QPointF(10, 0)); // held
    // The report ends the hold at once, without the 600 ms, since small is gone from the list; the
    // frame falls back to the default on wide.
    placing->setState(StripState{.displays = {wide}});
    EXPECT_FALSE(placing->holdsUserFrame());
    EXPECT_EQ(placing->currentFrame(), QRectF(580, 0.74 * 1080, 760, 150));
    const size_t before = sent.size();
    clock->advance(1s);
    EXPECT_EQ(sent.size(), before) << "the held frame of the small display never goes to the wide one";
}

TEST_F(StripPlacingTest, DestroyingThePlacingCancelsItsTimers)
{
    make(StripState{.displays = {wide}});
    placing->move(QPointF(10, 0));
    placing->move(QPointF(10, 0));
    placing->release();
    // Opens an interval again after the release cancelled the first, so a timer is pending when
    // the placing goes.
    placing->move(QPointF(10, 0));
    placing.reset();
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    const size_t before = sent.size();
    // A timer left behind would call into the destroyed object here.
    clock->advance(1s);
    EXPECT_EQ(sent.size(), before);
}

} // namespace
