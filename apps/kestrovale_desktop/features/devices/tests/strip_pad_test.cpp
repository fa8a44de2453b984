// The strip pad driven by the mouse in virtual time: its parts and their
// places, a drag's throttled placements and the final one on release, the
// corner, the hold after release, a tap on another display, and a pad
// without displays.
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/devices/strip_pad.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <memory>
#include <ostream>
#include <vector>

namespace kestrovale {
// GoogleTest finds this overload by argument-dependent lookup, so it has to sit in the namespace
// of `StripRect`, not in the unnamed one below. A failed comparison then reads like `wide (400,
// 800) 800x150`.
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

// The two displays swap width and height, so a change from one to the other alters both the room
// for the strip and the height of the pad.
const StripRect wide{.display = u"wide"_s, .width = 1920, .height = 1080};
const StripRect tall{.display = u"tall"_s, .width = 1080, .height = 1920};
// A strip at (400, 800) on the wide display, 800 by 150.
const StripState reported{.displays = {wide, tall}, .rect = StripRect{u"wide"_s, 400, 800, 800, 150}};

// The shown display is 480 pixels wide beside the column of other
// displays: a quarter of the wide display's size.
constexpr int padWidth = 480 + 44 + 12;

class StripPadTest : public TestFixture
{
public:
    StripPadTest()
    {
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, 0xFF0A84FF));
        window->resize(700, 700);
        window->show();
    }

    // Call this before `part`, `pressOn` or `stripGeometry`, which all read `pad`. The window owns
    // the pad but has no layout, so the geometry is set by hand from the pad's own height for this
    // width. Snapping is off by default, which keeps the expected frames equal to plain pointer
    // distance times four.
    void make(StripState state, bool snap = false)
    {
        pad = new StripPad(
            std::move(state), snap, [this](const StripRect &rect) { sent.push_back(rect); }, clock, 60ms,
            window.get());
        pad->setGeometry(0, 0, padWidth, pad->heightForWidth(padWidth));
        pad->show();
    }

    // Finds a child by object name and type. A missing part gives null, which some tests use to
    // show that a button is absent.
    template <typename T = QWidget>
    T *part(QStringView key) const
    {
        return pad->findChild<T *>(key.toString());
    }

    /// Presses on the middle of `area`; `dragBy` then moves the pointer as
    /// a hand would, in steady screen places while the area follows it.
    void pressOn(QWidget *area)
    {
        dragged = area;
        pressedAt = area->mapToGlobal(area->rect().center());
        QTest::mousePress(area, Qt::LeftButton, {}, area->rect().center());
    }
    // `offset` counts from the press, not from the previous move. The area may have moved with the
    // strip since then, so the fixed screen point is mapped into its present coordinates at every
    // call.
    void dragBy(QPoint offset) { QTest::mouseMove(dragged, dragged->mapFromGlobal(pressedAt + offset)); }
    void releaseAt(QPoint offset)
    {
        QTest::mouseRelease(dragged, Qt::LeftButton, {}, dragged->mapFromGlobal(pressedAt + offset));
    }

    QRect stripGeometry() const { return part(stripPadStripKey)->geometry(); }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Owned by `window`. A test may still delete it early, because a deleted QObject takes itself
    // out of its parent's children.
    StripPad *pad = nullptr;
    QWidget *dragged = nullptr;
    QPoint pressedAt;
    std::vector<StripRect> sent;
};

// At 480 / 1920 the scale is 0.25, so the strip's height of 150 becomes 37.5 and is drawn as 38.
// That is less than 44, so the move area is taller than the strip and has to share its centre
// line. The corner starts at 300 - 22 = 278 and 237.5 - 22 = 215.5, rounded to 216.
TEST_F(StripPadTest, DrawsTheStripToScaleWithAMoveAreaAndCornerAtLeast44High)
{
    make(reported);
    EXPECT_EQ(part(stripPadScreenKey)->geometry(), QRect(0, 0, 480, 270));
    EXPECT_EQ(stripGeometry(), QRect(100, 200, 200, 38)) << "a quarter of (400, 800) 800 by 150";
    EXPECT_TRUE(part(stripPadStripKey)->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QRect move = part(stripPadMoveKey)->geometry();
    EXPECT_GE(move.height(), 44);
    EXPECT_EQ(move.center().y(), stripGeometry().center().y());
    EXPECT_EQ(part(stripPadCornerKey)->geometry(), QRect(278, 216, 44, 44)) << "centred on (300, 237.5)";
    ASSERT_NE(part<QAbstractButton>(u"strip-pad-display-tall"), nullptr);
    EXPECT_EQ(part<QAbstractButton>(u"strip-pad-display-tall")->geometry(), QRect(padWidth - 44, 0, 44, 44));
    EXPECT_EQ(part<QAbstractButton>(u"strip-pad-display-wide"), nullptr) << "the shown display has no button";
}

TEST_F(StripPadTest, AMouseDragEvery16MsIsThrottledAndTheReleaseSendsTheFinalFrame)
{
    make(reported);
    pressOn(part(stripPadMoveKey));
    // Each move is 4 pixels to the right, 16 display units.
    const std::vector<size_t> sentAfterMove = {1, 1, 1, 1, 3, 3, 3, 3};
    for (size_t step = 0; step < sentAfterMove.size(); ++step) {
        if (step > 0)
            clock->advance(16ms);
        // The first move goes out at 0 ms. Those at 16, 32 and 48 ms wait, and the newest of them
        // leaves at 60 ms: 400 + 16 * 4 = 464. The move at 64 ms goes out at once, which makes
        // three, and the later ones wait again.
        dragBy(QPoint(4 * int(step + 1), 0));
        EXPECT_EQ(sent.size(), sentAfterMove[step]) << "after the move at " << 16 * step << " ms";
    }
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].x, 416) << "the first move at once";
    EXPECT_EQ(sent[1].x, 464) << "the move at 48 ms, held until 60 ms";
    EXPECT_EQ(sent[2].x, 480) << "the move at 64 ms opens the next interval";
    // The release sends 400 + 32 * 4 = 528 without waiting for the interval, and the second that
    // follows shows that no held move is sent after it.
    releaseAt(QPoint(32, 0));
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent.back(), (StripRect{u"wide"_s, 528, 800, 800, 150}));
    clock->advance(1s);
    EXPECT_EQ(sent.size(), 4u);
    EXPECT_EQ(stripGeometry().topLeft(), QPoint(100, 200))
        << "the screen's report shows again after the hold";
}

// Offsets count from the press, so the last one decides: 40 pixels add 160 to the width and 20 add
// 80 to the height. The x and y of the strip stay as they were.
TEST_F(StripPadTest, DraggingTheCornerResizesFromTheTopLeft)
{
    make(reported);
    pressOn(part(stripPadCornerKey));
    dragBy(QPoint(20, 10));
    dragBy(QPoint(40, 20));
    releaseAt(QPoint(40, 20));
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), (StripRect{u"wide"_s, 400, 800, 960, 230}));
    EXPECT_EQ(stripGeometry(), QRect(100, 200, 240, 58));
}

// Moving up 100 pixels takes 400 from y, so the strip is drawn at 100 instead of 200. The old
// report arrives inside the hold and must not pull it back. Steps of 599 and 1 ms pin the exact
// end of the hold.
TEST_F(StripPadTest, KeepsTheUserFrameFor600MsAfterReleaseOverTheScreensReport)
{
    make(reported);
    pressOn(part(stripPadMoveKey));
    dragBy(QPoint(0, -100));
    releaseAt(QPoint(0, -100));
    pad->setStripState(reported); // a report sent before the screen had moved
    clock->advance(599ms);
    EXPECT_EQ(stripGeometry().topLeft(), QPoint(100, 100));
    clock->advance(1ms);
    EXPECT_EQ(stripGeometry().topLeft(), QPoint(100, 200));
}

// The tall display leaves 1080 - 800 = 280 for x, so 400 is pulled in to 280, while y = 800 still
// fits. Snapping is on here to show that a tap does not apply it.
TEST_F(StripPadTest, TappingAnotherDisplayMovesTheStripThereAtOnce)
{
    make(reported, true);
    QTest::mouseClick(part<QAbstractButton>(u"strip-pad-display-tall"), Qt::LeftButton);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.back(), (StripRect{u"tall"_s, 280, 800, 800, 150})) << "kept inside, not snapped";
    // A widget given to `deleteLater` stays a child until its deferred delete event is delivered,
    // and `findChild` would still return it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(part<QAbstractButton>(u"strip-pad-display-tall"), nullptr);
    ASSERT_NE(part<QAbstractButton>(u"strip-pad-display-wide"), nullptr);
    EXPECT_EQ(pad->heightForWidth(padWidth), 480 * 1920 / 1080 + 1)
        << "the picture takes the tall display's shape";
    clock->advance(60ms);
    EXPECT_EQ(sent.size(), 1u);
}

// The strip has a frame here, but the empty display list alone hides the picture, takes the height
// to 0 and stops sending. Later states switch the picture on and off again on the same pad.
TEST_F(StripPadTest, WithoutDisplaysShowsNothingAndSendsNothing)
{
    make(StripState{.rect = StripRect{u"wide"_s, 400, 800, 800, 150}});
    EXPECT_FALSE(part(stripPadScreenKey)->isVisible());
    EXPECT_EQ(pad->heightForWidth(padWidth), 0);
    pad->setStripState(reported);
    EXPECT_TRUE(part(stripPadScreenKey)->isVisible());
    pad->setStripState(StripState{});
    EXPECT_FALSE(part(stripPadScreenKey)->isVisible());
    EXPECT_TRUE(sent.empty());
}

// The first move sends 416 and the second, 432, is still held when the pad hides, so hiding has to
// send it. The second drag is cut off by deletion instead. `before` is read after the delete, so
// the last check covers just what a leftover timer might send.
TEST_F(StripPadTest, HidingThePadMidDragEndsTheDragAndRemovingItStopsItsTimers)
{
    make(reported);
    pressOn(part(stripPadMoveKey));
    dragBy(QPoint(4, 0));
    dragBy(QPoint(8, 0));
    pad->hide();
    ASSERT_EQ(sent.size(), 2u) << "the hidden pad sent where the drag ended";
    EXPECT_EQ(sent.back().x, 432);
    pad->show();
    pressOn(part(stripPadMoveKey));
    dragBy(QPoint(4, 0));
    dragBy(QPoint(8, 0));
    delete pad;
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    const size_t before = sent.size();
    clock->advance(1s);
    EXPECT_EQ(sent.size(), before);
}

} // namespace
