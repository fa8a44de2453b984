#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desktop_engine/desktop_foreground_cadence.h"
#include "kestrovale/desktop_engine/engine_lifecycle.h"

#include <gtest/gtest.h>

#include <QWidget>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace std::chrono_literals;

namespace {

class ForegroundCadenceTest : public TestFixture
{
protected:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    DesktopForegroundCadence cadence{clock};
    int ticks = 0;
};

TEST_F(ForegroundCadenceTest, IdleUntilItsFirstListener)
{
    EXPECT_FALSE(cadence.isTicking());
    clock->advance(5h);
    const auto id = cadence.addListener([this] { ++ticks; });
    EXPECT_TRUE(cadence.isTicking());
    EXPECT_EQ(ticks, 0);
    cadence.removeListener(id);
    EXPECT_FALSE(cadence.isTicking());
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(ForegroundCadenceTest, TicksHourlyInTheForeground)
{
    cadence.addListener([this] { ++ticks; });
    clock->advance(59min);
    EXPECT_EQ(ticks, 0);
    clock->advance(1min);
    EXPECT_EQ(ticks, 1);
    clock->advance(2h);
    EXPECT_EQ(ticks, 3);
}

TEST_F(ForegroundCadenceTest, APauseStopsTheTicksAndTheReturnTicksAtOnce)
{
    cadence.addListener([this] { ++ticks; });
    clock->advance(30min);
    cadence.paused();
    EXPECT_FALSE(cadence.isTicking());
    clock->advance(5h);
    EXPECT_EQ(ticks, 0);

    cadence.resumed();
    EXPECT_EQ(ticks, 1);
    clock->advance(59min);
    EXPECT_EQ(ticks, 1);
    clock->advance(1min);
    EXPECT_EQ(ticks, 2);

    // Resumed without a pause: still a tick now, and the hour starts again.
    clock->advance(30min);
    cadence.resumed();
    EXPECT_EQ(ticks, 3);
    clock->advance(59min);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(clock->pendingTimerCount(), 1);
}

TEST_F(ForegroundCadenceTest, ListenersMayLeaveWhileTicked)
{
    int others = 0;
    ForegroundCadence::ListenerId first = 0;
    first = cadence.addListener([&] {
        ++ticks;
        cadence.removeListener(first);
    });
    cadence.addListener([&] { ++others; });
    clock->advance(2h);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(others, 2);
}

TEST_F(ForegroundCadenceTest, DisposeStopsForGood)
{
    cadence.addListener([this] { ++ticks; });
    cadence.dispose();
    cadence.resumed();
    cadence.addListener([this] { ++ticks; });
    clock->advance(3h);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(ForegroundCadenceTest, FollowsARealWindowAndTheApplication)
{
    QWidget window;
    EngineLifecycle lifecycle(&window);
    EXPECT_FALSE(lifecycle.foreground()); // not shown yet
    cadence.follow(lifecycle);
    cadence.addListener([this] { ++ticks; });
    EXPECT_TRUE(cadence.isPaused());
    clock->advance(2h);
    EXPECT_EQ(ticks, 0);

    window.show();
    EXPECT_TRUE(lifecycle.foreground());
    EXPECT_EQ(ticks, 1);
    clock->advance(1h);
    EXPECT_EQ(ticks, 2);

    window.showMinimized();
    EXPECT_FALSE(lifecycle.foreground());
    clock->advance(3h);
    EXPECT_EQ(ticks, 2);
    window.showNormal();
    EXPECT_EQ(ticks, 3);

    lifecycle.applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(lifecycle.foreground());
    lifecycle.applicationStateChanged(Qt::ApplicationHidden);
    EXPECT_FALSE(lifecycle.foreground());
    clock->advance(2h);
    EXPECT_EQ(ticks, 3);
    lifecycle.applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(ticks, 4);

    window.hide();
    EXPECT_FALSE(cadence.isTicking());
}

} // namespace
