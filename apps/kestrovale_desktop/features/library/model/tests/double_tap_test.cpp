/*
 * Runs DoubleTap on a virtual clock, so the gaps between taps are exact to the microsecond and no
 * test has to wait.
 */
#include "kestrovale/library_model/double_tap.h"

#include "kestrovale/core/testing/virtual_clock.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace std::chrono_literals;

namespace {

TEST(DoubleTap, ASecondTapCountsUpToTheWindowsEnd)
{
    const struct {
        const char *name;
        // Microseconds let one field hold both the whole milliseconds and the row that lies 1 us
        // past the window.
        std::chrono::microseconds gap;
        DoubleTap::Tap second;
    } rows[] = {
        {"at once", 0ms, DoubleTap::Tap::second},
        {"at the window's end", 300ms, DoubleTap::Tap::second},
        {"just past it", 300ms + 1us, DoubleTap::Tap::first},
        {"a millisecond past it", 301ms, DoubleTap::Tap::first},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto clock = std::make_shared<VirtualClock>();
        DoubleTap taps(clock);
        EXPECT_EQ(taps.tap(), DoubleTap::Tap::first);
        clock->advance(row.gap);
        EXPECT_EQ(taps.tap(), row.second);
    }
}

TEST(DoubleTap, AfterASecondTapTheNextIsAFirstAgain)
{
    const auto clock = std::make_shared<VirtualClock>();
    DoubleTap taps(clock);
    EXPECT_EQ(taps.tap(), DoubleTap::Tap::first);
    EXPECT_EQ(taps.tap(), DoubleTap::Tap::second);
    EXPECT_EQ(taps.tap(), DoubleTap::Tap::first);
    EXPECT_EQ(taps.tap(), DoubleTap::Tap::second);
    // A late tap opens a new window.
    EXPECT_EQ(taps.tap(), DoubleTap::Tap::first);
    clock->advance(400ms);
    // 400 ms after the last first tap the 300 ms window is over, so this tap starts a new pair.
    // The tap 100 ms later is measured from here, not from the one 500 ms before it, and so is a
    // second.
    EXPECT_EQ(taps.tap(), DoubleTap::Tap::first);
    clock->advance(100ms);
    EXPECT_EQ(taps.tap(), DoubleTap::Tap::second);
}

TEST(DoubleTap, GoingAwayLeavesNoTimerBehind)
{
    const auto clock = std::make_shared<VirtualClock>();
    {
        DoubleTap taps(clock);
        taps.tap();
        EXPECT_EQ(clock->pendingTimerCount(), 1);
    }
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    // Runs past the window after taps is gone, so a timer that still pointed at it would go off
    // here.
    clock->advance(1s);
}

} // namespace
