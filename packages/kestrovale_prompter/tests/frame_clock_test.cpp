#include "kestrovale/prompter/frame_clock.h"
#include "kestrovale/prompter/testing/fake_frame_clock.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

using testing::FakeFrameClock;
using testing::VirtualClock;

TEST(FrameClockTest, TheIntervalIsTheWholeMillisecondsOfAFrame)
{
    struct Row {
        double hz;
        int ms;
    };
    // clang-format off
    const Row rows[] = {
        {60, 16}, {59.94, 16}, {75, 13}, {120, 8}, {144, 6}, {240, 4}, {30, 33},
        {1000, 1}, {5000, 1},
        // An unknown rate ticks as at 60 Hz.
        {0, 16}, {-1, 16},
    };
    // clang-format on
    for (const Row &row : rows)
        EXPECT_EQ(FrameClock::intervalMillisecondsFor(row.hz), row.ms) << row.hz;
}

TEST(FrameClockTest, AWindowHasOneClockThatTicksWhileHeld)
{
    QWidget window;
    auto *child = new QWidget(&window);
    FrameClock *clock = FrameClock::of(child);
    EXPECT_EQ(FrameClock::of(&window), clock);
    EXPECT_EQ(clock->parent(), &window);
    EXPECT_FALSE(clock->isTicking());
    clock->hold();
    clock->hold();
    clock->letGo();
    EXPECT_TRUE(clock->isTicking());
    clock->letGo();
    EXPECT_FALSE(clock->isTicking());
    clock->letGo(); // one too many is harmless
    EXPECT_FALSE(clock->isTicking());
}

TEST(FrameClockTest, TheFakeClockTicksInVirtualTimeWhileHeld)
{
    VirtualClock time;
    QWidget window;
    auto *fake = new FakeFrameClock(time, &window);
    EXPECT_EQ(FrameClock::of(&window), fake);

    QList<qint64> ticks;
    QObject::connect(fake, &FrameClock::ticked, [&](qint64 elapsed) { ticks.append(elapsed); });
    fake->runFrames(2);
    EXPECT_TRUE(ticks.isEmpty()); // not held: no frames

    fake->hold();
    fake->runFrames(3);
    EXPECT_EQ(ticks, (QList<qint64>{50'001, 66'668, 83'335}));
    EXPECT_EQ(fake->elapsedMicroseconds(), 83'335);

    // A frame given by hand, then one that would go back in time.
    fake->tickAt(std::chrono::microseconds(500'000));
    fake->tickAt(std::chrono::microseconds(400'000));
    EXPECT_EQ(ticks.mid(3), (QList<qint64>{500'000, 500'000}));

    fake->letGo();
    fake->runFrames(3);
    EXPECT_EQ(ticks.size(), 5);
    EXPECT_EQ(time.pendingTimerCount(), 0);
}

TEST(FrameClockTest, FrameStatisticsLogThePacingOfPaintsEveryTwoSeconds)
{
    static QStringList lines;
    lines.clear();
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &,
                                                    const QString &text) {
        if (text.startsWith(u"[frames]"))
            lines.append(text);
    });
    qputenv("KESTROVALE_FRAME_STATS", "1");
    VirtualClock time;
    FakeFrameClock clock(time);
    QObject::connect(&clock, &FrameClock::ticked, [&](qint64 elapsed) {
        // Every tenth frame comes a frame late.
        if ((elapsed / 16'667) % 10 != 5)
            clock.notePainted();
    });
    clock.hold();
    clock.runFrames(200);
    clock.letGo();
    qInstallMessageHandler(previous);
    qunsetenv("KESTROVALE_FRAME_STATS");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.front(),
              u"[frames] 108 intervals: p50 16.67 ms, p95 33.33 ms, max 33.33 ms, 12 over 20 ms"_s)
        << lines.front().toStdString();

    // Without the variable nothing is logged.
    lines.clear();
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        if (text.startsWith(u"[frames]"))
            lines.append(text);
    });
    FakeFrameClock quiet(time);
    quiet.hold();
    for (int i = 0; i < 200; ++i) {
        quiet.runFrames(1);
        quiet.notePainted();
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(lines.isEmpty());
}

} // namespace
} // namespace kestrovale
