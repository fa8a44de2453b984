// Stuck teardowns: a stop that finishes in time, one that never does, one
// that fails, and the registry forgetting a stuck stop after a minute.

#include "kestrovale/speech/stuck_teardowns.h"

#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/core/testing/virtual_clock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <stdexcept>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;

/// The engine's stop, finished when the test says so.
struct StopGate {
    testing::TestGate gate;
    bool fails = false;

    void finish() { gate.open(); }
};

QCoro::Task<> stopping(StopGate &stop)
{
    co_await stop.gate.wait();
    if (stop.fails)
        throw std::runtime_error("the recogniser crashed while stopping");
}

struct StuckTeardownsTest : ::testing::Test {
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    StuckTeardowns teardowns{clock};
    int stuckCalls = 0;

    void spin() { QCoreApplication::processEvents(); }

    template <typename T>
    std::optional<T> answerOf(QCoro::Task<T> &task)
    {
        spin();
        if (!task.isReady())
            return std::nullopt;
        return QCoro::waitFor(task);
    }
};

TEST_F(StuckTeardownsTest, AStopWithinFourSecondsSettles)
{
    StopGate gate;
    auto settled = teardowns.settle(stopping(gate), [this] { ++stuckCalls; });
    EXPECT_FALSE(teardowns.idle());
    EXPECT_FALSE(teardowns.any());
    clock->advance(3'900ms);
    gate.finish();
    EXPECT_EQ(answerOf(settled), true);
    EXPECT_TRUE(teardowns.idle());
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    EXPECT_EQ(stuckCalls, 0);
}

TEST_F(StuckTeardownsTest, AStopThatNeverEndsIsStuckUntilItDoes)
{
    StopGate gate;
    auto settled = teardowns.settle(stopping(gate), [this] { ++stuckCalls; });
    clock->advance(4s);
    EXPECT_EQ(answerOf(settled), false);
    EXPECT_EQ(stuckCalls, 1);
    EXPECT_TRUE(teardowns.any());

    auto cleared = teardowns.clear();
    EXPECT_EQ(answerOf(cleared), false) << "the old engine still holds the microphone";

    gate.finish();
    EXPECT_TRUE(teardowns.idle());
    auto clearedAfter = teardowns.clear();
    EXPECT_EQ(answerOf(clearedAfter), true);
    EXPECT_EQ(stuckCalls, 1);
}

TEST_F(StuckTeardownsTest, AStuckStopIsForgottenAfterAMinute)
{
    StopGate gate;
    auto settled = teardowns.settle(stopping(gate));
    clock->advance(59s);
    EXPECT_FALSE(teardowns.idle());
    clock->advance(1s);
    EXPECT_TRUE(teardowns.idle());
    auto cleared = teardowns.clear();
    EXPECT_EQ(answerOf(cleared), true);
    gate.finish(); // ends late, after it was forgotten
    EXPECT_TRUE(teardowns.idle());
}

TEST_F(StuckTeardownsTest, ClearWaitsForTheAnswersOfRunningStops)
{
    StopGate gate;
    auto settled = teardowns.settle(stopping(gate));
    auto cleared = teardowns.clear();
    EXPECT_EQ(answerOf(cleared), std::nullopt) << "waits for the stop";
    clock->advance(1s);
    gate.finish();
    EXPECT_EQ(answerOf(cleared), true);
}

TEST_F(StuckTeardownsTest, AFailedStopCountsAsStopped)
{
    StopGate gate;
    gate.fails = true;
    auto settled = teardowns.settle(stopping(gate));
    gate.finish();
    EXPECT_EQ(answerOf(settled), true);
    EXPECT_TRUE(teardowns.idle());
}

} // namespace
} // namespace kestrovale
