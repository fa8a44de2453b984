// The model host on fake workers in virtual time: admission, handover,
// reloads, quits, deadlines and session gating.

#include "host_test_support.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/speech/testing/speech_test_support.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;
using testing::HostBench;
using testing::hostLoad;
using testing::Lines;
using testing::livePlan;

bool granted(const std::shared_ptr<ModelRequest> &request)
{
    return request->outcome() && request->outcome()->ok();
}

QString failureOf(const std::shared_ptr<ModelRequest> &request)
{
    if (!request->outcome() || request->outcome()->ok())
        return {};
    return toString(request->outcome()->error());
}

TEST(SpeechModelHost, StartsLoadsAndGrantsThenKeepsTheWorkerForTheGraceTime)
{
    HostBench bench;
    auto request = bench.ask(u"alpha"_qs);
    ASSERT_TRUE(granted(request));
    EXPECT_EQ(bench.takeEvents(),
              (Lines{u"spawned alpha"_qs, u"loadSent alpha"_qs, u"ready alpha 0ms"_qs,
                     u"granted alpha 0ms loaded"_qs, u"focusApplied alpha off denoisers 0"_qs}));
    EXPECT_EQ(bench.workers.worker(0).take(),
              (Lines{u"Load /packs/alpha/tokens.txt"_qs, u"Begin 1 stale 1500000 focus off"_qs}));
    auto lease = bench.leaseOf(request);
    EXPECT_EQ(lease->number(), 1);
    EXPECT_FALSE(lease->reused());
    EXPECT_EQ(bench.output(lease), (Lines{u"Begun 1"_qs})) << "the focus answer is the lease's own";
    EXPECT_EQ(bench.stateOf(u"alpha"_qs), ResidentState::leased);
    EXPECT_TRUE(bench.host->hasActiveResident(u"alpha"_qs));

    lease->release();
    bench.sync();
    EXPECT_EQ(bench.workers.worker(0).take(), (Lines{u"End 1"_qs}));
    bench.advance(1s);
    EXPECT_EQ(bench.stateOf(u"alpha"_qs), ResidentState::idle);

    // Within the grace a new session starts without loading.
    auto again = bench.ask(u"alpha"_qs);
    ASSERT_TRUE(granted(again));
    auto second = bench.leaseOf(again);
    EXPECT_TRUE(second->reused());
    EXPECT_EQ(second->number(), 2);
    EXPECT_EQ(bench.workers.worker(0).take(), (Lines{u"Begin 2 stale 1500000 focus off"_qs}));
    second->release();
    bench.sync();
    bench.takeEvents();

    bench.advance(1999ms);
    EXPECT_EQ(bench.takeEvents(), Lines());
    bench.advance(1ms);
    ASSERT_TRUE(bench.waitGone(u"alpha"_qs));
    EXPECT_EQ(bench.takeEvents(), (Lines{u"quitSent alpha grace"_qs, u"exited alpha 0ms"_qs}));
    EXPECT_EQ(bench.exits, (Lines{u"alpha"_qs}));
    EXPECT_EQ(bench.host->liveWorkerThreads(), 0);
    EXPECT_FALSE(bench.host->hasActiveResident(u"alpha"_qs));
}

TEST(SpeechModelHost, ADiscardingReleaseQuitsTheWorker)
{
    HostBench bench;
    auto lease = bench.leaseOf(bench.ask(u"alpha"_qs));
    bench.takeEvents();
    bench.workers.worker(0).take();
    lease->release(false);
    ASSERT_TRUE(bench.waitGone(u"alpha"_qs));
    EXPECT_EQ(bench.takeEvents(),
              (Lines{u"released alpha discard"_qs, u"quitSent alpha discard"_qs, u"exited alpha 0ms"_qs}));
    EXPECT_EQ(bench.workers.worker(0).take(), (Lines{u"End 1"_qs, u"Quit"_qs}));
}

TEST(SpeechModelHost, DictationAndUnguardedPlansSkipNoStaleAudio)
{
    struct Case {
        bool guardStale;
        bool dictation;
        const char *begin;
    };
    const Case cases[] = {
        {true, false, "Begin 1 stale 1500000 focus off"},
        {false, false, "Begin 1 stale 0 focus off"},
        {true, true, "Begin 1 stale 0 focus off"},
    };
    for (const Case &c : cases) {
        HostBench bench;
        ToneSessionPlan plan = livePlan();
        plan.guardStale = c.guardStale;
        plan.dictation = c.dictation;
        auto request = bench.ask(u"alpha"_qs, std::nullopt, plan);
        ASSERT_TRUE(granted(request));
        EXPECT_EQ(bench.workers.worker(0).take().last(), QString::fromLatin1(c.begin));
    }
}

TEST(SpeechModelHost, ALeaseDeliversNothingAfterItsReleaseOrTheCloseOfItsOutput)
{
    HostBench bench;
    auto request = bench.ask(u"alpha"_qs);
    auto lease = bench.leaseOf(request);
    bench.workers.worker(0).reply(ToneText{u"one"_qs, false});
    bench.sync();
    lease->closeOutput();
    bench.workers.worker(0).reply(ToneText{u"two"_qs, false});
    bench.sync();
    EXPECT_EQ(bench.output(lease), (Lines{u"Begun 1"_qs, u"Text one"_qs}));
}

TEST(SpeechModelHost, OutputThatComesBeforeAListenerWaitsForIt)
{
    HostBench bench;
    auto request = bench.ask(u"alpha"_qs);
    bench.workers.worker(0).reply(ToneText{u"early"_qs, false});
    bench.sync();
    auto lease = bench.leaseOf(request);
    EXPECT_EQ(bench.output(lease), (Lines{u"Begun 1"_qs, u"Text early"_qs}));
}

TEST(SpeechModelHost, AwaitingTheRequestGivesTheLeaseEveryTime)
{
    HostBench bench;
    auto request = bench.ask(u"alpha"_qs);
    std::optional<LeaseOutcome> first;
    std::optional<LeaseOutcome> second;
    auto task = [&]() -> QCoro::Task<void> {
        const auto firstWait = request->lease();
        first = co_await firstWait;
        const auto secondWait = request->lease();
        second = co_await secondWait;
    }();
    ASSERT_TRUE(testing::waitUntil([&] { return second.has_value(); }));
    ASSERT_TRUE(first->ok());
    EXPECT_EQ(first->value()->modelId(), u"alpha"_qs);
    // Answering a waiter must not hand the request's own outcome away.
    ASSERT_TRUE(second->ok());
    EXPECT_EQ(second->value(), first->value());
    ASSERT_TRUE(granted(request));
    EXPECT_EQ(request->outcome()->value(), first->value());
}

TEST(SpeechModelHost, AWaiterIsAnsweredWhenTheHostGoesFirst)
{
    std::optional<LeaseOutcome> seen;
    std::shared_ptr<ModelRequest> request;
    std::optional<QCoro::Task<void>> task;
    {
        HostBench bench;
        bench.workers.next.answersLoad = false;
        request = bench.ask(u"alpha"_qs);
        task.emplace([](std::shared_ptr<ModelRequest> asked,
                        std::optional<LeaseOutcome> &into) -> QCoro::Task<void> {
            const auto waiting = asked->lease();
            into = co_await waiting;
        }(request, seen));
    }
    ASSERT_TRUE(testing::waitUntil([&] { return seen.has_value(); }));
    EXPECT_EQ(toString(seen->error()), u"RequestCancelled()"_qs);
    request->cancel(); // the host is gone: nothing to do
}

TEST(SpeechModelHost, CancellingBeforeTheGrantFailsTheRequestAndTheUnwantedWorkerQuits)
{
    HostBench bench;
    bench.workers.next.answersLoad = false;
    auto request = bench.ask(u"alpha"_qs);
    EXPECT_TRUE(request->isBound());
    request->cancel();
    EXPECT_EQ(failureOf(request), u"RequestCancelled()"_qs);
    bench.workers.worker(0).reply(ToneReady{});
    bench.sync();
    EXPECT_EQ(bench.stateOf(u"alpha"_qs), ResidentState::idle) << "loaded for nobody, it waits out the grace";

    // Cancelling a granted request releases its lease.
    auto next = bench.ask(u"alpha"_qs);
    ASSERT_TRUE(granted(next));
    next->cancel();
    EXPECT_TRUE(next->outcome()->value()->isReleased());
    EXPECT_EQ(bench.stateOf(u"alpha"_qs), ResidentState::idle);
}

// ---- Admission --------------------------------------------------------------------

namespace admission {

QStringList statesOf(const SpeechModelHost &host)
{
    QStringList states;
    for (const ResidentSnapshot &resident : host.residents()) {
        static const char *const names[] = {"spawning", "loading", "idle", "leased", "stopping", "leaked"};
        states << resident.modelId + QLatin1Char(' ') + QString::fromLatin1(names[int(resident.state)]);
    }
    return states;
}

} // namespace admission

TEST(SpeechModelHostAdmission, AThirdPackWaitsForRoomThenStartsOverBudgetAfterThePatience)
{
    HostBench bench;
    auto a = bench.leaseOf(bench.ask(u"alpha"_qs));
    auto b = bench.leaseOf(bench.ask(u"beta"_qs));
    ASSERT_TRUE(a && b);
    bench.takeEvents();
    auto c = bench.ask(u"gamma"_qs);
    EXPECT_FALSE(c->isDone());
    EXPECT_EQ(c->blocker(), RequestBlocker::room);
    bench.advance(7999ms);
    EXPECT_EQ(bench.host->liveWorkerThreads(), 2);
    bench.advance(1ms);
    EXPECT_TRUE(c->isOverBudget());
    ASSERT_TRUE(granted(c));
    EXPECT_EQ(bench.takeEvents().mid(0, 2), (Lines{u"overBudget gamma"_qs, u"spawned gamma"_qs}));
    EXPECT_EQ(bench.host->liveWorkerThreads(), 3);
}

TEST(SpeechModelHostAdmission, LeakedWorkersCountAgainstTheCeilingOfLiveThreads)
{
    HostBench bench;
    bool overdueCalled = false;
    bench.workers.next.obeysQuit = false;
    auto first = bench.host->request(testing::hostSpec(u"alpha"_qs), hostLoad(u"alpha"_qs), livePlan(),
                                     [&] { overdueCalled = true; });
    bench.sync();
    bench.workers.next.obeysQuit = true;
    ASSERT_TRUE(granted(first));
    first->outcome()->value()->release(false);
    bench.advance(29s);
    EXPECT_EQ(bench.stateOf(u"alpha"_qs), ResidentState::stopping);
    EXPECT_TRUE(bench.host->hasActiveResident(u"alpha"_qs));
    bench.takeEvents();
    bench.advance(1s);
    EXPECT_EQ(bench.stateOf(u"alpha"_qs), ResidentState::leaked);
    EXPECT_EQ(bench.takeEvents(), (Lines{u"overdue alpha 30000ms"_qs}));
    EXPECT_TRUE(overdueCalled) << "the engine of the last grant is told";
    EXPECT_FALSE(bench.host->hasActiveResident(u"alpha"_qs)) << "a leaked resident is not active";

    // A leaked worker no longer counts against the resident limit...
    auto beta = bench.ask(u"beta"_qs);
    auto gamma = bench.ask(u"gamma"_qs);
    ASSERT_TRUE(granted(beta) && granted(gamma));
    EXPECT_EQ(bench.host->liveWorkerThreads(), 3);
    // ...but its thread still lives, so nothing more starts over budget.
    bench.takeEvents();
    auto delta = bench.ask(u"delta"_qs);
    bench.advance(8s);
    EXPECT_EQ(failureOf(delta), u"ModelBusy(delta)"_qs);
    EXPECT_EQ(bench.takeEvents(), (Lines{u"refused delta room"_qs}));
    EXPECT_EQ(bench.host->liveWorkerThreads(), 3);
    EXPECT_EQ(admission::statesOf(*bench.host),
              (QStringList{u"alpha leaked"_qs, u"beta leased"_qs, u"gamma leased"_qs}));

    // Once the leaked worker does end, its thread no longer counts.
    bench.workers.endWorker(0);
    ASSERT_TRUE(bench.waitGone(u"alpha"_qs));
    auto again = bench.ask(u"delta"_qs);
    bench.advance(8s);
    EXPECT_TRUE(granted(again));
}

TEST(SpeechModelHostAdmission, APackIsNotStartedWithoutTheMemoryItNeedsAtItsPeak)
{
    struct Case {
        std::optional<qint64> availableMb;
        bool starts;
    };
    // The pack peaks at 300 MiB (314.6 MB).
    const Case cases[] = {{std::nullopt, true}, {400, true}, {315, true}, {314, false}, {100, false}};
    for (const Case &c : cases) {
        HostBench bench(HostPolicy::desktop(), [c]() -> std::optional<qint64> {
            return c.availableMb ? std::optional<qint64>(*c.availableMb * 1'000'000) : std::nullopt;
        });
        auto request = bench.ask(u"alpha"_qs);
        EXPECT_EQ(granted(request), c.starts) << c.availableMb.value_or(-1);
        if (c.starts)
            continue;
        const ModelLoadFailed failure = std::get<ModelLoadFailed>(request->outcome()->error());
        EXPECT_TRUE(failure.outOfMemory);
        EXPECT_EQ(failure.message,
                  QStringLiteral("Not enough memory to load the speech model: it needs 315 MB, "
                                 "%1 MB are available")
                      .arg(*c.availableMb));
        EXPECT_EQ(bench.takeEvents(), (Lines{u"refused alpha memory"_qs}));
        EXPECT_EQ(bench.host->liveWorkerThreads(), 0);
    }
}

TEST(SpeechModelHostAdmission, TheKernelsAvailableMemoryIsRead)
{
    const auto available = kernelMemAvailableBytes();
    ASSERT_TRUE(available.has_value());
    EXPECT_GT(*available, 0);
}

TEST(SpeechModelHostAdmission, AnotherPackStartsOnlyAfterTheIdleResidentHasExited)
{
    HostBench bench;
    bench.workers.next.obeysQuit = false;
    bench.leaseOf(bench.ask(u"alpha"_qs))->release();
    bench.workers.next.obeysQuit = true;
    bench.sync();
    bench.takeEvents();
    auto beta = bench.ask(u"beta"_qs);
    EXPECT_EQ(bench.takeEvents(), (Lines{u"quitSent alpha handover"_qs}));
    EXPECT_EQ(beta->blocker(), RequestBlocker::room);
    bench.workers.endWorker(0);
    ASSERT_TRUE(bench.waitGone(u"alpha"_qs));
    EXPECT_TRUE(granted(beta));
    EXPECT_EQ(bench.takeEvents().mid(0, 2), (Lines{u"exited alpha 0ms"_qs, u"spawned beta"_qs}));
}

// ---- One pack, several requests -----------------------------------------------------

TEST(SpeechModelHostHandover, ASecondRequestWaitsOnTheHolderAndGetsTheWorkerAtARelease)
{
    HostBench bench;
    bench.workers.next.answersLoad = false;
    auto first = bench.ask(u"alpha"_qs);
    auto second = bench.ask(u"alpha"_qs);
    EXPECT_TRUE(first->isBound());
    EXPECT_FALSE(second->isBound());
    EXPECT_EQ(second->blocker(), RequestBlocker::holder);
    bench.advance(20s);
    EXPECT_FALSE(first->isDone()) << "a bound request waits for the load without limit";
    EXPECT_EQ(failureOf(second), u"ModelBusy(alpha)"_qs) << "the second one's patience ran out";
    bench.takeEvents();

    auto third = bench.ask(u"alpha"_qs);
    bench.workers.worker(0).reply(ToneReady{});
    bench.sync();
    ASSERT_TRUE(granted(first));
    EXPECT_FALSE(third->isDone());
    first->outcome()->value()->release();
    bench.sync();
    ASSERT_TRUE(granted(third));
    EXPECT_TRUE(third->outcome()->value()->reused());
    EXPECT_EQ(third->outcome()->value()->number(), 2);
    EXPECT_EQ(bench.workers.worker(0).take().mid(1),
              (Lines{u"Begin 1 stale 1500000 focus off"_qs, u"End 1"_qs,
                     u"Begin 2 stale 1500000 focus off"_qs}));
    EXPECT_EQ(bench.takeEvents().filter(u"granted"_qs),
              (QStringList{u"granted alpha 20000ms loaded"_qs, u"granted alpha 0ms reused"_qs}));
}

TEST(SpeechModelHostHandover, ARequestWithAnotherLoadReloadsTheIdleResident)
{
    HostBench bench;
    bench.leaseOf(bench.ask(u"alpha"_qs))->release();
    bench.sync();
    bench.takeEvents();
    auto other = bench.ask(u"alpha"_qs, hostLoad(u"alpha"_qs, u"other.onnx"_qs));
    ASSERT_TRUE(testing::waitUntil([&] {
        bench.sync();
        return granted(other);
    }));
    const Lines events = bench.takeEvents();
    EXPECT_EQ(events.mid(0, 3),
              (Lines{u"quitSent alpha reload"_qs, u"exited alpha 0ms"_qs, u"spawned alpha"_qs}));
    EXPECT_FALSE(other->outcome()->value()->reused());
    EXPECT_EQ(bench.workers.startedCount(), 2);
}

TEST(SpeechModelHostHandover, ALoadErrorFailsTheRequestAndQuitsTheWorker)
{
    HostBench bench;
    bench.workers.next.loadError = u"bad graph"_qs;
    auto request = bench.ask(u"alpha"_qs);
    EXPECT_EQ(failureOf(request), u"ModelLoadFailed(bad graph)"_qs);
    ASSERT_TRUE(bench.waitGone(u"alpha"_qs));
    EXPECT_EQ(bench.takeEvents().mid(2),
              (Lines{u"loadFailed alpha bad graph"_qs, u"quitSent alpha load_failed"_qs,
                     u"exited alpha 0ms"_qs}));
}

// ---- Deadlines ------------------------------------------------------------------------

TEST(SpeechModelHostDeadlines, AWorkerWithoutAnInboxInFiveSecondsIsLeftRunningAsLeaked)
{
    HostBench bench;
    bench.workers.next.deliversPort = false;
    auto request = bench.ask(u"alpha"_qs);
    bench.takeEvents();
    bench.advance(4999ms);
    EXPECT_FALSE(request->isDone());
    bench.advance(1ms);
    EXPECT_EQ(failureOf(request), u"ModelLoadFailed(The speech worker did not start)"_qs);
    EXPECT_EQ(bench.takeEvents(), (Lines{u"overdue alpha port"_qs}));
    EXPECT_EQ(bench.stateOf(u"alpha"_qs), ResidentState::leaked);
    EXPECT_FALSE(bench.host->hasActiveResident(u"alpha"_qs));
    EXPECT_EQ(bench.host->liveWorkerThreads(), 1) << "Linux cannot end the thread";
    EXPECT_EQ(bench.workers.alive(), 1);
}

// ---- Session gating -------------------------------------------------------------------

TEST(SpeechModelHostSessions, NothingOfAnEndedSessionReachesTheNextLeaseBeforeItsEnd)
{
    HostBench bench;
    auto first = bench.leaseOf(bench.ask(u"alpha"_qs));
    auto waiting = bench.ask(u"alpha"_qs);
    // A late text of session 1 is on its way when the engine lets go.
    bench.workers.worker(0).reply(ToneText{u"late"_qs, true});
    first->release();
    ASSERT_TRUE(granted(waiting));
    auto second = bench.leaseOf(waiting);
    bench.sync();
    bench.workers.worker(0).reply(ToneText{u"fresh"_qs, false});
    bench.sync();
    EXPECT_EQ(bench.output(first), (Lines{u"Begun 1"_qs}));
    EXPECT_EQ(bench.output(second), (Lines{u"Begun 2"_qs, u"Text fresh"_qs}));
}

TEST(SpeechModelHostSessions, AWorkerErrorBreaksTheResidentWhichQuitsAtTheRelease)
{
    HostBench bench;
    auto lease = bench.leaseOf(bench.ask(u"alpha"_qs));
    bench.workers.worker(0).reply(ToneError{u"decoder failed"_qs});
    bench.sync();
    EXPECT_EQ(bench.output(lease).last(), u"Error decoder failed"_qs) << "the error still reaches the lease";
    bench.takeEvents();
    lease->release();
    ASSERT_TRUE(bench.waitGone(u"alpha"_qs));
    EXPECT_EQ(bench.takeEvents(),
              (Lines{u"released alpha reusable"_qs, u"quitSent alpha broken"_qs, u"exited alpha 0ms"_qs}));
}

TEST(SpeechModelHostSessions, AWorkerThatEndsWhileLeasedTellsTheLease)
{
    HostBench bench;
    auto lease = bench.leaseOf(bench.ask(u"alpha"_qs));
    bench.workers.endWorker(0);
    ASSERT_TRUE(bench.waitGone(u"alpha"_qs));
    EXPECT_TRUE(lease->isGone());
    EXPECT_EQ(bench.output(lease), (Lines{u"Begun 1"_qs, u"WorkerGone"_qs}));
    EXPECT_EQ(bench.exits, (QStringList{u"alpha"_qs}));
}

} // namespace
} // namespace kestrovale
