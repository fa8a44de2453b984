// A lease's watches (backlog, skips, busy time, load samples) and voice
// focus over a lease, on fake workers in virtual time.

#include "host_test_support.h"
#include "kestrovale/speech/testing/speech_test_support.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;
using testing::focusSetup;
using testing::HostBench;
using testing::Lines;
using testing::livePlan;

/// A granted lease of "alpha" whose watches are settled.
struct SteadyLease {
    explicit SteadyLease(HostBench &on, ToneSessionPlan plan = livePlan()) : bench(on)
    {
        request = bench.ask(u"alpha"_qs, std::nullopt, plan);
        lease = bench.leaseOf(request);
        bench.advance(2s);
        bench.takeEvents();
        bench.takeOutput(lease);
    }
    void reply(ToneReply reply)
    {
        bench.workers.worker(bench.workers.startedCount() - 1).reply(std::move(reply));
        bench.sync();
    }
    HostBench &bench;
    std::shared_ptr<ModelRequest> request;
    std::shared_ptr<ModelLease> lease;
};

QByteArray oneSecondOfAudio()
{
    return QByteArray(32000, '\0'); // 16 kHz mono 16-bit
}

TEST(ModelLeaseWatches, MoreThanAMinuteInFlightStallsTheLeaseOnce)
{
    HostBench bench;
    SteadyLease steady(bench);
    for (int second = 0; second < 60; ++second)
        steady.lease->sendAudio(oneSecondOfAudio(), 1, 16000);
    bench.sync();
    EXPECT_FALSE(steady.lease->isStalled()) << "60 s is not beyond the limit";
    steady.lease->sendAudio(QByteArray(32, '\0'), 1, 16000);
    steady.lease->sendAudio(oneSecondOfAudio(), 1, 16000);
    bench.sync();
    EXPECT_TRUE(steady.lease->isStalled());
    EXPECT_EQ(bench.workers.worker(0).take().filter(u"Audio"_qs).size(), 60 + 1) << "nothing after the stall";
    const Lines output = bench.output(steady.lease);
    EXPECT_EQ(output.filter(u"WorkerStalled"_qs).size(), 1);
    EXPECT_TRUE(bench.takeEvents().contains(u"stalled alpha"_qs));
    steady.lease->release();
    ASSERT_TRUE(bench.waitGone(u"alpha"_qs));
    EXPECT_TRUE(bench.takeEvents().contains(u"quitSent alpha broken"_qs)) << "a stalled worker is not reused";
}

TEST(ModelLeaseWatches, ThreeSecondsOfBacklogTripTheModel)
{
    HostBench bench;
    SteadyLease steady(bench);
    for (int second = 0; second < 4; ++second)
        steady.lease->sendAudio(oneSecondOfAudio(), 1, 16000);
    bench.advance(2999ms);
    steady.lease->sendAudio(QByteArray(320, '\0'), 1, 16000);
    EXPECT_TRUE(bench.output(steady.lease).isEmpty());
    bench.advance(1ms);
    steady.lease->sendAudio(QByteArray(320, '\0'), 1, 16000);
    EXPECT_EQ(bench.output(steady.lease), (Lines{u"ModelTooSlow"_qs}));
    EXPECT_EQ(bench.takeEvents().filter(u"TooSlow"_qs), (QStringList{u"modelTooSlow alpha backlog"_qs}));
    EXPECT_TRUE(bench.host->trippedBefore(u"alpha"_qs, false));
    EXPECT_FALSE(bench.host->trippedBefore(u"alpha"_qs, true));
}

TEST(ModelLeaseWatches, TwoSkipRunsWithinFifteenSecondsTripTheModel)
{
    struct Case {
        std::chrono::milliseconds gap;
        bool trips;
    };
    const Case cases[] = {{10s, true}, {15s, true}, {16s, false}};
    for (const Case &c : cases) {
        HostBench bench;
        SteadyLease steady(bench);
        steady.reply(ToneSkipped{16000});
        bench.advance(c.gap);
        steady.reply(ToneSkipped{8000});
        const Lines expected = c.trips
            ? Lines{u"AudioSkipped 1000"_qs, u"AudioSkipped 500"_qs, u"ModelTooSlow"_qs}
            : Lines{u"AudioSkipped 1000"_qs, u"AudioSkipped 500"_qs};
        EXPECT_EQ(bench.output(steady.lease), expected) << c.gap.count();
        EXPECT_EQ(bench.takeEvents().contains(u"modelTooSlow alpha skips"_qs), c.trips);
    }
}

TEST(ModelLeaseWatches, SkipsBeforeTheLeaseSettledAreReportedButNotCounted)
{
    HostBench bench;
    auto lease = bench.leaseOf(bench.ask(u"alpha"_qs));
    bench.workers.worker(0).reply(ToneSkipped{16000});
    bench.workers.worker(0).reply(ToneSkipped{16000});
    bench.sync();
    EXPECT_EQ(bench.output(lease), (Lines{u"Begun 1"_qs, u"AudioSkipped 1000"_qs, u"AudioSkipped 1000"_qs}));
}

/// Feeds chunks of 100 ms that took `ratio` of their time, until the lease
/// trips or `limit` passes; the time from the first chunk to the trip.
std::optional<std::chrono::milliseconds> busyTripAfter(SteadyLease &steady, double ratio,
                                                       std::chrono::milliseconds limit = 5s)
{
    for (std::chrono::milliseconds at{0}; at <= limit; at += 100ms) {
        steady.reply(ToneConsumed{0, qint64(100'000 * ratio), 0, 100'000, false});
        if (steady.bench.output(steady.lease).contains(u"ModelTooSlow"_qs))
            return at;
        steady.bench.advance(100ms);
    }
    return std::nullopt;
}

TEST(ModelLeaseWatches, SustainedWorkAtTheBusyRatioTripsAndALaterLeaseOfThePackTripsSooner)
{
    HostBench bench;
    {
        SteadyLease steady(bench);
        // Judged once half a second is measured; busy since then.
        EXPECT_EQ(busyTripAfter(steady, 0.96), 500ms + 1500ms);
        steady.lease->release();
    }
    SteadyLease later(bench);
    EXPECT_EQ(busyTripAfter(later, 0.96), 500ms + 1000ms);

    HostBench calm;
    SteadyLease underRatio(calm);
    EXPECT_EQ(busyTripAfter(underRatio, 0.9), std::nullopt);
}

TEST(ModelLeaseWatches, EverySecondOfConsumedAudioGivesALoadSampleFreshAfterAReset)
{
    HostBench bench;
    SteadyLease steady(bench);
    for (int chunk = 0; chunk < 12; ++chunk)
        steady.reply(ToneConsumed{0, 50'000, 10'000, 100'000, false});
    EXPECT_EQ(bench.takeOutput(steady.lease).filter(u"WorkerLoad"_qs),
              (QStringList{u"WorkerLoad 500000/100000/1000000 fresh"_qs}));
    for (int chunk = 0; chunk < 10; ++chunk)
        steady.reply(ToneConsumed{0, 50'000, 10'000, 100'000, true});
    EXPECT_EQ(bench.takeOutput(steady.lease).filter(u"WorkerLoad"_qs),
              (QStringList{u"WorkerLoad 500000/100000/1000000 focused"_qs}));

    steady.lease->send(ToneReset{});
    steady.reply(ToneConsumed{0, 50'000, 0, 500'000, false});
    EXPECT_TRUE(bench.takeOutput(steady.lease).filter(u"WorkerLoad"_qs).isEmpty())
        << "unsettled: not measured";
    bench.advance(2s);
    for (int chunk = 0; chunk < 2; ++chunk)
        steady.reply(ToneConsumed{0, 50'000, 0, 500'000, false});
    EXPECT_EQ(bench.takeOutput(steady.lease).filter(u"WorkerLoad"_qs),
              (QStringList{u"WorkerLoad 100000/0/1000000 fresh"_qs}));
}

TEST(ModelLeaseWatches, ADictationSessionIsNotJudged)
{
    HostBench bench;
    ToneSessionPlan plan = livePlan();
    plan.dictation = true;
    SteadyLease steady(bench, plan);
    EXPECT_EQ(busyTripAfter(steady, 2.0), std::nullopt);
}

// ---- Voice focus over a lease ---------------------------------------------------------

TEST(ModelLeaseFocus, AFailedSetupCarriesTheWorkersReasonAndIsNotAskedForAgain)
{
    struct Case {
        std::optional<QString> reason;
        QString shown;
    };
    const Case cases[] = {{u"no enrolment"_qs, u"FocusFailed no enrolment"_qs},
                          {std::nullopt, u"FocusFailed Tessmere is not running"_qs}};
    for (const Case &c : cases) {
        HostBench bench;
        bench.workers.next.focusRuns = false;
        bench.workers.next.focusFailure = c.reason;
        SteadyLease steady(bench);
        bench.workers.worker(0).take();
        steady.lease->wantFocus(focusSetup(u"voice"_qs));
        bench.sync();
        EXPECT_EQ(bench.workers.worker(0).take(), (Lines{u"SetFocus 1 on"_qs}));
        EXPECT_EQ(bench.takeOutput(steady.lease), (Lines{u"FocusApplying on"_qs, c.shown}));

        steady.lease->wantFocus(focusSetup(u"voice"_qs));
        bench.sync();
        EXPECT_TRUE(bench.workers.worker(0).take().isEmpty());

        // Off and on again asks anew.
        steady.lease->wantFocus(std::nullopt);
        steady.lease->wantFocus(focusSetup(u"voice"_qs));
        bench.sync();
        EXPECT_EQ(bench.workers.worker(0).take(), (Lines{u"SetFocus 2 on"_qs}));
        EXPECT_EQ(bench.takeOutput(steady.lease), (Lines{u"FocusOff"_qs, u"FocusApplying on"_qs, c.shown}));
    }
}

TEST(ModelLeaseFocus, ASetupInThePlanRunsFromTheBeginAndTurnsOffOnRequest)
{
    HostBench bench;
    auto lease = bench.leaseOf(bench.ask(u"alpha"_qs, std::nullopt, livePlan(focusSetup(u"voice"_qs))));
    bench.sync();
    EXPECT_EQ(bench.takeOutput(lease), (Lines{u"FocusRunning"_qs, u"Begun 1"_qs}));
    lease->wantFocus(std::nullopt);
    bench.sync();
    EXPECT_EQ(bench.workers.worker(0).take().last(), u"SetFocus 1 off"_qs);
    EXPECT_EQ(bench.takeOutput(lease), (Lines{u"FocusApplying off"_qs, u"FocusOff"_qs}));
}

TEST(ModelLeaseFocus, AStageThatCannotKeepUpIsTurnedOffAndTheModelIsNotBlamed)
{
    HostBench bench;
    SteadyLease steady(bench, livePlan(focusSetup(u"voice"_qs)));
    bench.workers.worker(0).take();
    for (int chunk = 0; chunk < 40 && !bench.output(steady.lease).contains(u"FocusTooSlow"_qs); ++chunk) {
        steady.reply(ToneConsumed{0, 20'000, 99'000, 100'000, true});
        bench.advance(100ms);
    }
    EXPECT_EQ(bench.takeOutput(steady.lease).filter(u"Focus"_qs),
              (QStringList{u"FocusTooSlow"_qs, u"FocusFailed cannot keep up"_qs}));
    EXPECT_EQ(bench.workers.worker(0).take(), (Lines{u"SetFocus 1 off"_qs}));
    EXPECT_TRUE(bench.host->trippedBefore(u"alpha"_qs, true));
    EXPECT_FALSE(bench.host->trippedBefore(u"alpha"_qs, false));
}

TEST(ModelLeaseFocus, AnIdleWorkerKeepsItsStageUntilTheSetupChanges)
{
    HostBench bench;
    auto lease = bench.leaseOf(bench.ask(u"alpha"_qs, std::nullopt, livePlan(focusSetup(u"voice"_qs))));
    bench.sync();
    bench.takeEvents();
    lease->release();
    bench.sync();
    EXPECT_EQ(bench.workers.worker(0).take().last(), u"End 1 keep"_qs);
    EXPECT_TRUE(bench.takeEvents().contains(u"focusKept alpha denoisers 1"_qs));
    ASSERT_TRUE(bench.host->residents().first().keepsFocus);

    bench.host->focusSetupChanged(focusSetup(u"voice"_qs));
    bench.sync();
    EXPECT_TRUE(bench.host->residents().first().keepsFocus) << "the same setup keeps the stage";
    bench.host->focusSetupChanged(focusSetup(u"rerecorded"_qs));
    bench.sync();
    EXPECT_FALSE(bench.host->residents().first().keepsFocus);
    EXPECT_EQ(bench.workers.worker(0).take(), (Lines{u"DropFocus"_qs}));
    EXPECT_EQ(bench.takeEvents(), (Lines{u"focusDropped alpha setup"_qs}));
}

TEST(ModelLeaseFocus, ADiscardedLeaseKeepsNoStage)
{
    HostBench bench;
    auto lease = bench.leaseOf(bench.ask(u"alpha"_qs, std::nullopt, livePlan(focusSetup(u"voice"_qs))));
    bench.sync();
    bench.workers.worker(0).take();
    lease->release(false);
    bench.sync();
    EXPECT_EQ(bench.workers.worker(0).take().first(), u"End 1"_qs);
}

} // namespace
} // namespace kestrovale
