/*
 * Checks the virtual clock and its timers, the system clock and timer source, and the file
 * system's append and range operations. The virtual clock tests move time by hand and compare
 * exact microseconds. The system timer test depends on the event loop, so it checks counts and a
 * lower bound instead. The file tests use the real file system in a temporary folder, once with a
 * scripted fault in front.
 */
#include "kestrovale/core/clock.h"
#include "kestrovale/core/file_system.h"
#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/core/timer_source.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

using namespace std::chrono_literals;
using kestrovale::testing::VirtualClock;

namespace kestrovale {
namespace {

TEST(VirtualClock, FiresTimersInDueOrderWithTheClockAtTheirDueTime)
{
    // Starting at 0 makes each due time equal to its delay.
    VirtualClock clock(0);
    std::vector<std::pair<int, qint64>> fired;
    clock.singleShot(30us, [&] { fired.emplace_back(3, clock.nowMicroseconds()); });
    clock.singleShot(10us, [&] { fired.emplace_back(1, clock.nowMicroseconds()); });
    const TimerId cancelled = clock.singleShot(20us, [&] { fired.emplace_back(2, clock.nowMicroseconds()); });
    clock.cancel(cancelled);

    // Stops between the due times: the timer at 10 has fired, the one at 30 has not, and the
    // cancelled one at 20 would have shown as a second entry. The clock ends at 25, not at the
    // last timer's 10.
    clock.advance(25us);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], std::make_pair(1, qint64(10)));
    EXPECT_EQ(clock.nowMicroseconds(), 25);

    clock.advance(100us);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[1], std::make_pair(3, qint64(30)));
    EXPECT_EQ(clock.pendingTimerCount(), 0);
}

TEST(VirtualClock, PeriodicTimersRepeatUntilCancelledAndCallbacksMayStartTimers)
{
    VirtualClock clock(0);
    int ticks = 0;
    int chained = 0;
    // Declared first so that the callback can capture it by reference. Callbacks run only inside
    // `advance`, by which time the id has been assigned.
    TimerId periodic = 0;
    periodic = clock.periodic(10us, [&] {
        if (++ticks == 3)
            clock.cancel(periodic);
    });
    // The outer timer fires at 5 and starts one due at 10, which the same `advance` must still
    // fire.
    clock.singleShot(5us, [&] { clock.singleShot(5us, [&] { ++chained; }); });

    // Leaves room for 100 ticks, so a count of 3 shows that cancelling from inside the callback
    // took hold.
    clock.advance(1000us);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(chained, 1);
}

TEST(VirtualClock, IsReadableFromWorkerThreadsWhileItAdvances)
{
    VirtualClock clock(0);
    std::atomic<bool> backwards = false;
    std::atomic<bool> stop = false;
    auto *reader = QThread::create([&] {
        qint64 last = 0;
        while (!stop.load()) {
            // Readings may repeat or skip values but must not fall; the test's thread moves the
            // clock 10,000 times meanwhile.
            const qint64 now = clock.nowMicroseconds();
            if (now < last)
                backwards = true;
            last = now;
        }
    });
    reader->start();
    for (int step = 0; step < 10000; ++step)
        clock.advance(1us);
    // Must come before `wait`, as the reader loops until it sees this flag.
    stop = true;
    reader->wait();
    delete reader;
    EXPECT_FALSE(backwards.load());
    EXPECT_EQ(clock.nowMicroseconds(), 10000);
}

TEST(VirtualClock, TheWallClockMovesWithTimeAndAloneWhenSet)
{
    VirtualClock clock(0);
    const auto wall = [&] { return clock.currentUtc().microsecondsSinceEpoch(); };
    EXPECT_EQ(wall(), VirtualClock::wallStartMicroseconds);
    EXPECT_TRUE(clock.currentUtc().isUtc());

    std::vector<qint64> wallAtTimer;
    clock.singleShot(10s, [&] { wallAtTimer.push_back(wall()); });
    clock.advance(15s);
    // The timer saw the wall clock at its own due time, 10 s in, although the `advance` around it
    // went to 15 s.
    EXPECT_EQ(wallAtTimer, std::vector<qint64>{VirtualClock::wallStartMicroseconds + 10'000'000});
    EXPECT_EQ(wall(), VirtualClock::wallStartMicroseconds + 15'000'000);

    // Set back by the user: the wall clock jumps, the monotonic clock and the timers do not.
    clock.singleShot(5s, [] {});
    clock.stepWallClock(-1h);
    // One hour back is 3,600,000,000 µs, so the wall clock now reads earlier than at its start.
    EXPECT_EQ(wall(), VirtualClock::wallStartMicroseconds + 15'000'000 - 3'600'000'000);
    EXPECT_EQ(clock.nowMicroseconds(), 15'000'000);
    EXPECT_TRUE(clock.hasPendingTimerOf(5s));

    // Made as a time not in UTC, so the comparison also shows that the clock gives the same
    // instant back in UTC.
    const DateTime chosen = DateTime::fromMicrosecondsSinceEpoch(1'000'000'000'000'000, false);
    clock.setWallClock(chosen);
    EXPECT_EQ(clock.currentUtc(), chosen.toUtc());
    // After being set, the wall clock still moves along with the monotonic one.
    clock.advance(2s);
    EXPECT_EQ(clock.currentUtc(), chosen.toUtc().addMicroseconds(2'000'000));
}

TEST(WallClock, TheSystemClockReadsTheComputersTimeInUtc)
{
    const DateTime read = WallClock::system()->currentUtc();
    EXPECT_TRUE(read.isUtc());
    // Within a minute: the computer's clock may be set while the test runs.
    EXPECT_LT(std::abs(read.microsecondsSinceEpoch() - DateTime::currentUtc().microsecondsSinceEpoch()),
              60'000'000);
}

TEST(SystemTimerSource, SingleShotAndPeriodicFireOnTheEventLoopAndCancelStopsThem)
{
    const auto timers = TimerSource::system();
    int single = 0;
    int periodic = 0;
    const qint64 started = monotonicMicroseconds();
    qint64 firedAt = 0;
    timers->singleShot(2ms, [&] {
        ++single;
        firedAt = monotonicMicroseconds();
    });
    // Due before the 2 ms timer, so if the cancel failed, `single` would reach 2.
    const TimerId cancelled = timers->singleShot(1ms, [&] { ++single; });
    timers->cancel(cancelled);
    TimerId ticker = 0;
    // Cancels itself by the id assigned below; the callback runs from the event loop, so not
    // before that assignment.
    ticker = timers->periodic(1ms, [&] {
        if (++periodic == 3)
            timers->cancel(ticker);
    });

    ASSERT_TRUE(testing::waitUntil([&] { return single >= 1 && periodic >= 3; }));
    // A wrongly kept timer falls due before one started now, 5 ms on.
    bool later = false;
    timers->singleShot(5ms, [&] { later = true; });
    ASSERT_TRUE(testing::waitUntil([&] { return later; }));
    EXPECT_EQ(single, 1);
    EXPECT_EQ(periodic, 3);
    // 2 ms is 2000 µs. There is no upper bound, since a loaded machine may fire late.
    EXPECT_GE(firedAt - started, 2000);
}

TEST(FileSystemAppend, AppendsLengthsAndReadsRanges)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("f.bin"));
    const auto files = FileSystem::system();
    ASSERT_TRUE(files->append(path, "abc"));
    ASSERT_TRUE(files->append(path, "defg"));
    ASSERT_EQ(*files->length(path), 7);
    // The file holds "abcdefg", so 3 bytes from offset 2 are "cde". Asking for 100 from offset 5
    // gives the 2 that are left and is not an error.
    EXPECT_EQ(*files->readRange(path, 2, 3), QByteArray("cde"));
    EXPECT_EQ(*files->readRange(path, 5, 100), QByteArray("fg"));
    // A missing file is an error of its own kind, not a length of 0.
    EXPECT_TRUE(files->length(folder.filePath(QStringLiteral("none"))).error().isMissing());

    const QString sub = folder.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(files->createFolders(sub));
    ASSERT_TRUE(files->removeFolder(sub));
    EXPECT_TRUE(files->removeFolder(sub).error().isMissing());
}

TEST(FileSystemAppend, ScriptedLayerFailsAnAppendLikeAFullDisk)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("f.bin"));
    testing::ScriptedFileSystem files;
    files.setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"append")
            return std::errc::no_space_on_device;
        return std::nullopt;
    });
    const auto appended = files.append(path, "abc");
    ASSERT_FALSE(appended);
    EXPECT_EQ(appended.error().code, std::errc::no_space_on_device);
    // The fault answered before the real append ran, so the file was never created. The failed
    // append still stands in the log, ahead of this length call.
    EXPECT_TRUE(files.length(path).error().isMissing());
    EXPECT_EQ(files.log(), (QStringList{QStringLiteral("append f.bin"), QStringLiteral("length f.bin")}));
}

} // namespace
} // namespace kestrovale
