// The model host on fake workers in virtual time: admission, handover,
// reloads, quits, deadlines and session gating.

#include "host_test_support.h"
#include "speech_test_support.h"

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

TEST(SpeechModelHost, AwaitingTheRequestGivesTheLease)
{
    HostBench bench;
    auto request = bench.ask(u"alpha"_qs);
    std::optional<LeaseOutcome> seen;
    auto task = [&]() -> QCoro::Task<void> {
        const auto waiting = request->lease();
        seen = co_await waiting;
    }();
    ASSERT_TRUE(testing::spinUntil([&] { return seen.has_value(); }));
    ASSERT_TRUE(seen->ok());
    EXPECT_EQ(seen->value()->modelId(), u"alpha"_qs);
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

} // namespace
} // namespace kestrovale
