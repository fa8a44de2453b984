/*
 * Queued coroutine tasks run one at a time in the order they were added, a failure stays with its
 * own caller, and destroying the queue fails what still waits. The tests hold a task open with a
 * gate, add others behind it, and let the task bodies and `noteOutcome` write to one log, whose
 * order then proves the order of events. No event loop is spun: opening a gate runs everything it
 * releases before `open` returns, so the log can be checked on the next line.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/session/frame_queue.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QStringList>

#include <stdexcept>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class FrameQueueTest : public TestFixture
{};

// The outcome of an entry as text: its value, or "error: " and what it threw.
QCoro::Task<> noteOutcome(QCoro::Task<QString> entry, QStringList &log)
{
    try {
        const QString value = co_await entry;
        log.append(value);
    } catch (const std::exception &error) {
        log.append(u"error: "_s + QString::fromUtf8(error.what()));
    }
}

TEST_F(FrameQueueTest, runsEachTaskOnlyAfterTheOneBeforeHasFinished)
{
    FrameQueue queue;
    TestGate firstGate;
    QStringList log;
    auto first = queue.add([&]() -> QCoro::Task<QString> {
        log.append(u"first starts"_s);
        co_await firstGate.wait();
        co_return u"first"_s;
    });
    auto second = queue.add([&]() -> QCoro::Task<QString> {
        log.append(u"second starts"_s);
        co_return u"second"_s;
    });
    auto noteFirst = noteOutcome(std::move(first), log);
    auto noteSecond = noteOutcome(std::move(second), log);
    EXPECT_EQ(log, QStringList{u"first starts"_s});

    firstGate.open();
    // "first" stands before "second starts": a result reaches its caller before the next task
    // begins.
    EXPECT_EQ(log, (QStringList{u"first starts"_s, u"first"_s, u"second starts"_s, u"second"_s}));
    EXPECT_TRUE(queue.isIdle());
}

TEST_F(FrameQueueTest, aFailingTaskReachesOnlyItsOwnCallerAndTheNextStillRuns)
{
    FrameQueue queue;
    QStringList log;
    auto failing = queue.add([]() -> QCoro::Task<QString> {
        throw std::runtime_error("cannot seal");
        // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself and not be stored in the task.
        co_return QString();
    });
    auto next = queue.add([]() -> QCoro::Task<QString> { co_return u"sealed"_s; });
    auto noteFailing = noteOutcome(std::move(failing), log);
    auto noteNext = noteOutcome(std::move(next), log);
    EXPECT_EQ(log, (QStringList{u"error: cannot seal"_s, u"sealed"_s}));
}

TEST_F(FrameQueueTest, aTaskAddedByARunningTaskRunsAfterIt)
{
    FrameQueue queue;
    QStringList log;
    auto outer = queue.add([&]() -> QCoro::Task<> {
        // The queue is busy with the outer task, so the inner one has to wait although it was
        // added from inside. The dropped handle does not cancel it.
        auto inner = queue.add([&]() -> QCoro::Task<> {
            log.append(u"inner"_s);
            co_return;
        });
        log.append(u"outer ends"_s);
        co_return;
    });
    EXPECT_EQ(log, (QStringList{u"outer ends"_s, u"inner"_s}));
}

TEST_F(FrameQueueTest, destroyingTheQueueDropsTheWaitingTasksAndLetsTheRunningOneFinish)
{
    auto queue = std::make_unique<FrameQueue>();
    TestGate runningGate;
    QStringList log;
    auto running = queue->add([&]() -> QCoro::Task<QString> {
        co_await runningGate.wait();
        co_return u"running"_s;
    });
    auto waiting = queue->add([&]() -> QCoro::Task<QString> {
        log.append(u"waiting ran"_s);
        co_return u"waiting"_s;
    });
    auto noteRunning = noteOutcome(std::move(running), log);
    auto noteWaiting = noteOutcome(std::move(waiting), log);

    // The waiting entry fails right here, inside the destructor, while the running one still
    // stands at its gate.
    queue.reset();
    EXPECT_EQ(log, QStringList{u"error: the frame queue was closed before this task ran"_s});
    runningGate.open();
    // The running task delivers its value although the queue is gone, so finishing a task must not
    // depend on the queue object being alive.
    EXPECT_EQ(log, (QStringList{u"error: the frame queue was closed before this task ran"_s, u"running"_s}));
}

TEST_F(FrameQueueTest, aTaskAddedByTheTaskInFlightAfterTheQueueIsGoneNeverRuns)
{
    auto queue = std::make_unique<FrameQueue>();
    // `unique_ptr::reset` clears the pointer before it deletes the object, so code resumed by the
    // destructor can reach the queue through this copy only.
    FrameQueue *const reached = queue.get();
    TestGate runningGate;
    QStringList log;
    auto running = queue->add([&]() -> QCoro::Task<QString> {
        co_await runningGate.wait();
        co_return u"running"_s;
    });
    auto noteRunning = noteOutcome(std::move(running), log);
    // A waiter that the destructor resumes and that adds once more.
    auto waiting = queue->add([]() -> QCoro::Task<QString> { co_return u"waiting"_s; });
    const auto addAgain = [](QCoro::Task<QString> entry, FrameQueue *into,
                             QStringList &intoLog) -> QCoro::Task<> {
        // C++ allows no `co_await` inside a catch block, so the handler just sets a flag and the
        // second add follows after it.
        bool closed = false;
        try {
            co_await entry;
        } catch (const FrameQueueClosed &) {
            closed = true;
        }
        if (closed) {
            // This runs while the queue is being destroyed. The add must fail like the other
            // waiting entries, as nothing would be left to run the task later.
            auto late = into->add([]() -> QCoro::Task<QString> { co_return u"late"_s; });
            auto noting = noteOutcome(std::move(late), intoLog);
            co_await noting;
        }
    };
    auto addsAgain = addAgain(std::move(waiting), reached, log);

    queue.reset();
    runningGate.open();
    // The one error comes from the late task; the first waiter's own error was caught in
    // `addAgain` and not logged.
    EXPECT_EQ(log, (QStringList{u"error: the frame queue was closed before this task ran"_s, u"running"_s}));
}

TEST_F(FrameQueueTest, aLongLineOfTasksThatFinishAtOnceRunsWithoutGrowingTheStack)
{
    // Were each task resumed inside the one before, this would overflow
    // the stack long before its end.
    FrameQueue queue;
    TestGate start;
    int ran = 0;
    // Holds the line until all 200,000 tasks are queued, so that a single `open` has to run them
    // in one go.
    auto gate = queue.add([&]() -> QCoro::Task<> { co_await start.wait(); });
    constexpr int taskCount = 200'000;
    for (int i = 0; i < taskCount; ++i)
        queue.add([&]() -> QCoro::Task<> {
            ++ran;
            co_return;
        });
    start.open();
    EXPECT_EQ(ran, taskCount);
    EXPECT_TRUE(queue.isIdle());
}

} // namespace
