/*
 * Checks that the wait delivers queued calls and deferred deletions, notices changes that come
 * without an event, and gives up at its deadline without spinning. A helper thread makes the
 * change after about 50 ms, and bounds on the elapsed time tell an early return from one at the
 * limit.
 */
#include "kestrovale/core/testing/wait_until.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <thread>

using kestrovale::testing::waitUntil;
using namespace std::chrono_literals;

namespace {

/// A thread that, after `delay`, runs `act` on itself.
class LateThread
{
public:
    LateThread(std::chrono::milliseconds delay, std::function<void()> act)
        : m_thread([delay, act = std::move(act)] {
              std::this_thread::sleep_for(delay);
              act();
          })
    {
    }
    // Joining here keeps the locals that `act` refers to alive until it is done; the tests declare
    // the thread after them, so it is destroyed first.
    ~LateThread() { m_thread.join(); }

private:
    std::thread m_thread;
};

} // namespace

TEST(WaitUntil, ReturnsWhenACallAnotherThreadQueuesMakesTheConditionHold)
{
    QObject receiver;
    // A plain bool is enough: the queued call runs in the receiver's thread, which is the one that
    // waits.
    bool held = false;
    QElapsedTimer waited;
    waited.start();
    const LateThread late(50ms, [&] {
        QMetaObject::invokeMethod(
            &receiver, [&held] { held = true; }, Qt::QueuedConnection);
    });
    EXPECT_TRUE(waitUntil([&] { return held; }, 60s));
    EXPECT_LT(waited.elapsed(), 30'000) << "it returned at the call, not at its limit";
}

TEST(WaitUntil, SeesWhatChangesWithoutAnEvent)
{
    std::atomic<bool> held = false;
    QElapsedTimer waited;
    waited.start();
    const LateThread late(50ms, [&] { held = true; });
    EXPECT_TRUE(waitUntil([&] { return held.load(); }, 60s));
    EXPECT_LT(waited.elapsed(), 30'000) << "it returned at the change, not at its limit";
}

TEST(WaitUntil, IsFalseAtTheDeadlineAndSleepsUntilThen)
{
    // At a look every 10 ms or so, 200 ms give about 20, well below the bound of 100.
    int looks = 0;
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(waitUntil(
        [&] {
            ++looks;
            return false;
        },
        200ms));
    EXPECT_GE(waited.elapsed(), 200);
    // About one look per 10 ms recheck; a loop that spins looks thousands of times.
    EXPECT_LE(looks, 100);
}

TEST(WaitUntil, DeletesWhatTheTestDeletedLater)
{
    QPointer<QObject> doomed = new QObject;
    doomed->deleteLater();
    EXPECT_TRUE(waitUntil([&] { return doomed.isNull(); }));
}
