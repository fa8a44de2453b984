// The level meter's series: slot peaks, repeats of quiet slots, clamping and
// the capacity.

#include "kestrovale/speech/level_history.h"

#include "kestrovale/core/testing/virtual_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;

struct LevelHistoryTest : ::testing::Test {
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    LevelHistory history{clock};
};

TEST_F(LevelHistoryTest, EachSlotKeepsItsLoudestLevelAndAQuietSlotRepeatsTheLast)
{
    int notified = 0;
    QObject::connect(&history, &LevelHistory::changed, [&] { ++notified; });
    history.add(0.2);
    history.add(0.9);
    history.add(0.4);
    EXPECT_EQ(notified, 0) << "adding a level does not notify";
    history.start();
    history.start(); // a second start does not double the sampling
    clock->advance(50ms);
    clock->advance(50ms);
    EXPECT_EQ(history.levels(), (QList<double>{0.9, 0.4}));
    EXPECT_EQ(notified, 2);

    history.stop();
    EXPECT_EQ(notified, 3);
    clock->advance(500ms);
    EXPECT_EQ(history.levels().size(), 2) << "a stopped history takes no samples";
}

TEST_F(LevelHistoryTest, LevelsAreClampedToTheMeterRange)
{
    struct Row {
        double level;
        double stored;
    };
    for (const Row row : {Row{1.7, 1.0}, Row{-0.3, 0.0}, Row{std::numeric_limits<double>::quiet_NaN(), 0.0},
                          Row{std::numeric_limits<double>::infinity(), 1.0}, Row{0.5, 0.5}}) {
        history.clear();
        history.start();
        history.add(row.level);
        clock->advance(50ms);
        ASSERT_EQ(history.levels().size(), 1);
        EXPECT_EQ(history.levels().front(), row.stored) << row.level;
        history.stop();
    }
}

TEST_F(LevelHistoryTest, KeepsOnlyTheLastSixSeconds)
{
    history.start();
    for (int slot = 0; slot < LevelHistory::capacity + 1; ++slot) {
        history.add(slot / 1000.0);
        clock->advance(50ms);
    }
    const QList<double> levels = history.levels();
    ASSERT_EQ(levels.size(), LevelHistory::capacity);
    EXPECT_EQ(levels.front(), 0.001) << "the 121st sample pushes out the first";
    EXPECT_EQ(levels.back(), 0.120);
}

TEST_F(LevelHistoryTest, ClearForgetsTheLevelsAndDisposeSilencesTheListeners)
{
    history.start();
    history.add(0.7);
    clock->advance(50ms);
    history.clear();
    EXPECT_TRUE(history.levels().isEmpty());
    clock->advance(50ms);
    EXPECT_EQ(history.levels(), (QList<double>{0.0})) << "the cleared last level is zero";

    int notified = 0;
    QObject::connect(&history, &LevelHistory::changed, [&] { ++notified; });
    history.dispose();
    EXPECT_FALSE(history.sampling());
    clock->advance(200ms);
    history.clear();
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

} // namespace
} // namespace kestrovale
