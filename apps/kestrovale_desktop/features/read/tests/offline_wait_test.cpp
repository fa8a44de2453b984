/*
 * Checks when OfflineWait asks whether the network path is back, and whom it tells. Time is
 * virtual: pass() moves the clock, the wait's turns call check(), and the answers run as events
 * are drained. The hooks read the fixture's fields at each call, so a test can change offline or
 * listening in the middle of a wait. The counters asked and backs show how many questions were put
 * and how often the return was told.
 */
#include "offline_wait.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <QFuture>
#include <QPromise>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace std::chrono_literals;

namespace {

/// A wait on virtual time over a path check the test answers: at once with
/// `path`, or, while `holds`, when the test answers the held question.
class OfflineWaitTest : public TestFixture
{
protected:
    // With a limit of 500 ms, an unanswered question ends before the next turn one second later.
    // Tests that need a question to last over several turns call make() again before they begin.
    OfflineWaitTest() { make(500ms); }

    void make(std::chrono::milliseconds limit)
    {
        wait = std::make_unique<OfflineWait>(OfflineWait::Settings{.networkPath = [this] { return check(); },
                                                                   .timers = clock,
                                                                   .limit = limit,
                                                                   .interval = 1s});
    }

    QFuture<bool> check()
    {
        // Counted before anything else, so a check that throws is counted too.
        ++asked;
        if (answer)
            return answer();
        if (!holds)
            return QtFuture::makeReadyFuture(path);
        auto promise = std::make_shared<QPromise<bool>>();
        promise->start();
        // Keeps the promise alive until the test replies, even after the wait is gone. A QPromise
        // destroyed unfinished would cancel its future.
        held.append(promise);
        return promise->future();
    }

    /// Answers the held question `index`.
    void reply(qsizetype index, bool there)
    {
        held[index]->addResult(there);
        held[index]->finish();
        drainEvents();
    }

    // Each wait can be given its own counter, which shows which of two waits was told.
    OfflineWait::Hooks hooks(int *told)
    {
        return {.stillOffline = [this] { return offline; },
                .listening = [this] { return listening; },
                .onBack = [told] { ++*told; }};
    }

    /// Moves virtual time on, letting the answers run as they come.
    void pass(std::chrono::milliseconds total)
    {
        // Small steps let an answer take effect before the next timer is due. A total that is not
        // a multiple of 100 ms is rounded up, so 950 ms would pass as 1000 ms.
        for (auto passed = 0ms; passed < total; passed += 100ms) {
            clock->advance(100ms);
            drainEvents();
        }
    }

    int periodicTimers() const
    {
        // Recognises the interval timer by its delay of one second, so a limit of exactly one
        // second would be counted as well.
        const auto delays = clock->pendingDelays();
        return int(std::count(delays.begin(), delays.end(), std::chrono::microseconds(1s)));
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    bool path = false;
    bool holds = false;
    std::function<QFuture<bool>()> answer;
    bool offline = true;
    bool listening = false;
    int asked = 0;
    int backs = 0;
    QList<std::shared_ptr<QPromise<bool>>> held;
    std::unique_ptr<OfflineWait> wait;
};

TEST_F(OfflineWaitTest, AsksOnceAnIntervalWhileOffline)
{
    wait->begin(hooks(&backs));
    pass(900ms);
    // begin() does not ask at once; the first question comes after a full interval.
    EXPECT_EQ(asked, 0);
    pass(100ms);
    EXPECT_EQ(asked, 1);
    pass(3s);
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(backs, 0);
    EXPECT_TRUE(wait->waiting());
}

TEST_F(OfflineWaitTest, ThePathComingBackEndsTheWaitAndIsToldOnce)
{
    wait->begin(hooks(&backs));
    pass(2s);
    path = true;
    pass(1s);
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(wait->waiting());
    // Neither the interval's timer nor the limit's is left behind.
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    pass(3s);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(backs, 1);
}

// The ways a check can fail: it throws before there is a future, its future holds an exception, or
// its future is cancelled and has no result.
struct FailedCheckRow {
    const char *name;
    std::function<QFuture<bool>()> answer;
};

class OfflineWaitFailedCheck : public OfflineWaitTest, public ::testing::WithParamInterface<FailedCheckRow>
{};

TEST_P(OfflineWaitFailedCheck, CountsAsStillOffline)
{
    answer = GetParam().answer;
    wait->begin(hooks(&backs));
    pass(3s);
    // A failed check does not stop the turns: three seconds bring three questions.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(backs, 0);
    EXPECT_TRUE(wait->waiting());
}

INSTANTIATE_TEST_SUITE_P(
    Checks, OfflineWaitFailedCheck,
    ::testing::Values(FailedCheckRow{"throws",
                                     []() -> QFuture<bool> { throw std::runtime_error("no list"); }},
                      FailedCheckRow{"fails",
                                     [] {
                                         return QtFuture::makeExceptionalFuture<bool>(
                                             std::make_exception_ptr(std::runtime_error("no list")));
                                     }},
                      FailedCheckRow{"isCancelled",
                                     [] {
                                         QPromise<bool> promise;
                                         promise.start();
                                         QFuture<bool> future = promise.future();
                                         future.cancel();
                                         promise.finish();
                                         return future;
                                     }}),
    RowName());

TEST_F(OfflineWaitTest, AQuestionWithoutAnAnswerEndsAtItsLimitAndTheNextWaitsForIt)
{
    // A limit longer than the interval makes later turns meet a question that is still open. Asked
    // at 1 s, it runs out at 3.5 s.
    make(2500ms);
    holds = true;
    wait->begin(hooks(&backs));
    pass(1s);
    ASSERT_EQ(asked, 1);
    pass(2400ms); // the turns at 2 s and 3 s find the question under way
    EXPECT_EQ(asked, 1);
    pass(600ms); // it ended at 3.5 s; the turn at 4 s asks again
    EXPECT_EQ(asked, 2);

    reply(0, true); // too late: nobody listens any more
    EXPECT_EQ(backs, 0);
    EXPECT_TRUE(wait->waiting());
    reply(1, true);
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(wait->waiting());
}

struct EndRow {
    const char *name;
    // Takes the owning pointer by reference, so that a row can either cancel the wait or destroy
    // it.
    std::function<void(std::unique_ptr<OfflineWait> &)> end;
};

class OfflineWaitEnd : public OfflineWaitTest, public ::testing::WithParamInterface<EndRow>
{};

TEST_P(OfflineWaitEnd, LeavesTheQuestionUnderWayToReachNothing)
{
    holds = true;
    wait->begin(hooks(&backs));
    pass(1s);
    ASSERT_EQ(asked, 1);
    GetParam().end(wait);
    // The question was asked at 1 s and the end came at the same moment, so this reply is within
    // the limit and is dropped because the wait has ended.
    reply(0, true);
    pass(3s);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(backs, 0);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, OfflineWaitEnd,
                         ::testing::Values(EndRow{"cancel", [](auto &wait) { wait->cancel(); }},
                                           EndRow{"destruction", [](auto &wait) { wait.reset(); }}),
                         RowName());

TEST_F(OfflineWaitTest, NoLongerOfflineEndsTheWaitAtTheNextTurnWithoutAsking)
{
    wait->begin(hooks(&backs));
    pass(1s);
    offline = false;
    path = true;
    // The turn at 2 s looks at stillOffline before it asks. The path would answer true, but the
    // question is not put and nothing is told.
    pass(1s);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(backs, 0);
    EXPECT_FALSE(wait->waiting());
}

TEST_F(OfflineWaitTest, AnAnswerThatFindsTheSideOnlineOrListeningTellsNothing)
{
    holds = true;
    wait->begin(hooks(&backs));
    pass(1s);
    // Listening is looked at both when an answer comes and at each turn, and it holds the wait
    // back without ending it.
    listening = true;
    reply(0, true);
    EXPECT_EQ(backs, 0);
    pass(3s); // turns pass while something listens
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(wait->waiting());

    listening = false;
    pass(1s);
    ASSERT_EQ(asked, 2);
    // Changed after the question was asked, so the answer itself has to look at stillOffline
    // again.
    offline = false;
    reply(1, true);
    EXPECT_EQ(backs, 0);
}

TEST_F(OfflineWaitTest, BeginningAgainStartsTheIntervalOver)
{
    wait->begin(hooks(&backs));
    pass(1500ms);
    ASSERT_EQ(asked, 1);
    wait->begin(hooks(&backs));
    // The first wait's timer is gone. The new one started at 1.5 s, so its first turn is at 2.5 s.
    EXPECT_EQ(periodicTimers(), 1);
    pass(900ms); // no turn at 2 s
    EXPECT_EQ(asked, 1);
    pass(100ms);
    EXPECT_EQ(asked, 2);
}

TEST_F(OfflineWaitTest, AQuestionUnderWayIsNotAskedAgainAndTellsTheNewWait)
{
    make(2500ms);
    holds = true;
    wait->begin(hooks(&backs));
    pass(1s);
    int toldAgain = 0;
    // The question from 1 s is still open and is handed on: the turn at 2 s does not ask again,
    // and the answer reaches the new hooks instead of the old ones.
    wait->begin(hooks(&toldAgain));
    pass(1s);
    EXPECT_EQ(asked, 1);
    reply(0, true);
    EXPECT_EQ(backs, 0);
    EXPECT_EQ(toldAgain, 1);
    EXPECT_FALSE(wait->waiting());
}

} // namespace
