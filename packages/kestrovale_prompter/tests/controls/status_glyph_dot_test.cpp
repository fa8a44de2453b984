/*
 * Checks the status dot's breathing, an opacity that swings while the pulse is on, driven by the
 * window's fake frame clock. The dot holds the clock only while it is pulsing, visible and motion
 * is not reduced; otherwise the clock stops and the dot is fully opaque.
 */
#include "kestrovale/prompter/controls/status_glyph_dot.h"

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/prompter/testing/fake_frame_clock.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace std::chrono_literals;
using kestrovale::testing::FakeFrameClock;
using kestrovale::testing::VirtualClock;

namespace {

constexpr QRgb green = 0xFF30D158;

// The clock is created before the dot, and `time` is declared above the window so that it outlives
// both.
struct DotWindow {
    VirtualClock time;
    QWidget window;
    FakeFrameClock *clock = new FakeFrameClock(time, &window);
    StatusGlyphDot *dot = new StatusGlyphDot(green, StatusGlyphShape::filled, true, 10, &window);

    DotWindow() { window.show(); }
};

TEST(StatusDotTest, BreathesOnTheWindowsClockWhilePulsing)
{
    DotWindow w;
    ASSERT_TRUE(w.dot->isBreathing());
    EXPECT_TRUE(w.clock->isTicking());
    // Opacity counts from this first frame. At 800 ms the breath is 700 ms old and halfway from
    // 1.0 to 0.35, which is 0.675; at 1500 ms it is 1400 ms old and at its faintest.
    w.clock->tickAt(100ms); // the breath begins at its first frame
    EXPECT_DOUBLE_EQ(w.dot->opacity(), 1.0);
    w.clock->tickAt(800ms);
    EXPECT_NEAR(w.dot->opacity(), 0.675, 1e-9);
    w.clock->tickAt(1500ms);
    EXPECT_NEAR(w.dot->opacity(), 0.35, 1e-9);
}

TEST(StatusDotTest, TurningThePulseOffMidBreathLeavesItOpaque)
{
    DotWindow w;
    w.clock->tickAt(0ms);
    w.clock->tickAt(1000ms);
    ASSERT_LT(w.dot->opacity(), 1.0);
    w.dot->setGlyph(0xFFFFD60A, StatusGlyphShape::haloed, false);
    EXPECT_FALSE(w.dot->isBreathing());
    EXPECT_DOUBLE_EQ(w.dot->opacity(), 1.0);
    EXPECT_FALSE(w.clock->isTicking()) << "a still dot keeps the window asleep";
    // A later tick must not bring the old breath back.
    w.clock->tickAt(1500ms);
    EXPECT_DOUBLE_EQ(w.dot->opacity(), 1.0);

    w.dot->setGlyph(green, StatusGlyphShape::filled, true);
    EXPECT_TRUE(w.dot->isBreathing()) << "pulse on again starts a new breath";
}

TEST(StatusDotTest, AHiddenDotLetsTheClockGo)
{
    DotWindow w;
    w.dot->hide();
    EXPECT_FALSE(w.dot->isBreathing());
    EXPECT_FALSE(w.clock->isTicking());
    w.dot->show();
    EXPECT_TRUE(w.dot->isBreathing());
}

TEST(StatusDotTest, ReducedMotionKeepsItStill)
{
    KestrovaleMotion::setReduced(true);
    {
        // The inner scope destroys the dot before the setting is restored. The checks are
        // non-fatal, so the reset below runs even when one fails.
        DotWindow w;
        EXPECT_FALSE(w.dot->isBreathing());
        EXPECT_DOUBLE_EQ(w.dot->opacity(), 1.0);
    }
    KestrovaleMotion::setReduced(false);
}

} // namespace
