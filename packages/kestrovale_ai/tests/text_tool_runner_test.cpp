/*
 * Drives a TextToolRunner over the fake engines of RouterFixture and checks its state and the
 * notifications it sends. A run goes from the consent question, when the cloud needs one, to an
 * engine and ends in a result, a failure or neither. Gates hold the question or the device's
 * answer, so a test can cancel, dispose or start another run in between and then let the old one
 * resume. The gates are locals that the fixture only points to, so each is opened before its test
 * ends.
 */
#include "router_fixture.h"

#include "kestrovale/ai/text_tool_runner.h"
#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

using testing::RouterFixture;
using testing::ScriptedAsk;
using testing::TestGate;

const TextTask fix = FixText{.language = u"en"_s, .text = u"Teh cat sat."_s};
const AiWay cloudOnly{.door = AiDoor::cloud, .orDevice = false};
const AiWay cloudOrDevice{.door = AiDoor::cloud, .orDevice = true};
const AiWay deviceDoor{.door = AiDoor::device};

// The fake's result begins with the id of the engine that answered, so this shows which one did.
QString cloudId()
{
    return AiEngines::cloudAssist.toString();
}

/// What a listener saw at one notification.
struct Seen {
    bool running;
    std::optional<AiDoor> door;
    QString writing;
    // Lets a whole list of notifications be compared in one check, order and count included.
    friend bool operator==(const Seen &, const Seen &) = default;
};

// The order of the members matters. The runner's question reads user through a pointer, so user is
// declared first and outlives the runner. The listener reads both seen and runner, so it is
// declared last and destroyed before them.
class TextToolRunnerTest : public ::testing::Test, public RouterFixture
{
protected:
    ScriptedAsk user{.answer = AiConsentAnswer{.allow = true}};
    // The fixture owns the router; the runner shares it without owning it.
    std::shared_ptr<AiRouter> shared{std::shared_ptr<void>(), &router};
    std::unique_ptr<TextToolRunner> runner = std::make_unique<TextToolRunner>(shared, user.ask());
    QList<Seen> seen;
    ScopedConnection listening = runner->observe([this] {
        seen.append({runner->running(), runner->door(), runner->writing()});
    });
};

// While the question is open the run is not yet running: the engine has no task and listeners have
// heard nothing.
TEST_F(TextToolRunnerTest, TheConsentQuestionIsAnsweredBeforeTheCloudSeesARequest)
{
    TestGate answered;
    user.gate = &answered;
    auto running = runner->run(fix, cloudOnly);
    EXPECT_EQ(user.asked, 1);
    EXPECT_TRUE(textCloud->tasks().isEmpty());
    EXPECT_FALSE(runner->running());
    EXPECT_TRUE(seen.isEmpty());

    // Opening the gate must carry the run to its end before the next line, because the test does
    // not wait for it.
    answered.open();
    ASSERT_TRUE(running.isReady());
    EXPECT_EQ(textCloud->tasks(), QList<TextTask>{fix});
    EXPECT_EQ(runner->result(), cloudId() + u" wrote: en"_s);
    EXPECT_EQ(runner->door(), AiDoor::cloud);
    EXPECT_FALSE(runner->running());
}

// The first run leaves a result for the second to clear. Revoking the consent brings the question
// back, and the emptied answer dismisses it.
TEST_F(TextToolRunnerTest, ADismissedQuestionStartsNothingAndClearsTheLastOutcome)
{
    textConsent->allow(false);
    {
        auto first = runner->run(fix, cloudOnly);
    }
    ASSERT_TRUE(runner->result());
    textConsent->revoke();
    user.answer.reset();
    // Leaves only the second run's notifications to be counted.
    seen.clear();

    auto second = runner->run(fix, cloudOnly);
    ASSERT_TRUE(second.isReady());
    // The one task is the first run's.
    EXPECT_EQ(textCloud->tasks().size(), 1);
    EXPECT_FALSE(runner->result());
    EXPECT_FALSE(runner->failure());
    EXPECT_EQ(seen, (QList<Seen>{{false, AiDoor::cloud, QString()}})) << "one notification, nothing running";
}

TEST_F(TextToolRunnerTest, TheDeviceDoorWithoutAnEngineHereDoesNothing)
{
    textDevice->setAvailable(false);
    auto running = runner->run(fix, deviceDoor);
    ASSERT_TRUE(running.isReady());
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_FALSE(runner->door());
}

// One cloud failure, the way the run was asked to go, and the door it must end at.
struct SwitchRow {
    std::string name;
    AiFailure cloudFailure;
    AiWay way;
    /// Where the run ended; the device's answer when it is the device.
    AiDoor door;
};

class RunnerCloudFailure : public TextToolRunnerTest, public ::testing::WithParamInterface<SwitchRow>
{};

// A run moves only if its way allows the device and the failure is offline or the limit. The
// device is set to fail as well, so that a second move would show.
TEST_P(RunnerCloudFailure, MovesTheRunOnceToThisComputerOnlyWhenTheCloudCannotServe)
{
    const SwitchRow &row = GetParam();
    textConsent->allow(false);
    textCloud->setPartials({u"The c"_s});
    textCloud->answer(row.cloudFailure);
    textDevice->answer(AiFailure(AiFailureKind::failed));

    auto running = runner->run(fix, row.way);
    ASSERT_TRUE(running.isReady());
    EXPECT_EQ(runner->door(), row.door);
    EXPECT_FALSE(runner->result());
    if (row.door == AiDoor::device) {
        EXPECT_EQ(textDevice->tasks(), QList<TextTask>{fix});
        EXPECT_EQ(runner->failure(), AiFailure(AiFailureKind::failed))
            << "the device's failure is kept: no second move";
        // Start, partial text, move, end. The move must empty the cloud's partial text, or "The c"
        // would stand in front of the device's answer.
        EXPECT_EQ(seen,
                  (QList<Seen>{{true, AiDoor::cloud, QString()},
                               {true, AiDoor::cloud, u"The c"_s},
                               {true, AiDoor::device, QString()},
                               {false, AiDoor::device, QString()}}));
    } else {
        EXPECT_TRUE(textDevice->tasks().isEmpty());
        EXPECT_EQ(runner->failure(), row.cloudFailure);
    }
}

// The offline row without the device shows that the failure alone is not enough. The busy, failed
// and too long rows show that permission alone is not enough either.
INSTANTIATE_TEST_SUITE_P(
    Rows, RunnerCloudFailure,
    ::testing::Values(
        SwitchRow{"offline_with_the_device_allowed", AiFailureKind::offline, cloudOrDevice, AiDoor::device},
        SwitchRow{"over_the_limit_with_the_device_allowed", AiFailure::limitUntil(std::nullopt),
                  cloudOrDevice, AiDoor::device},
        SwitchRow{"offline_without_the_device", AiFailureKind::offline, cloudOnly, AiDoor::cloud},
        SwitchRow{"busy_with_the_device_allowed", AiFailureKind::busy, cloudOrDevice, AiDoor::cloud},
        SwitchRow{"failed_with_the_device_allowed", AiFailureKind::failed, cloudOrDevice, AiDoor::cloud},
        SwitchRow{"too_long_with_the_device_allowed", AiTooLong{.part = TooLongPart::text, .limit = 9},
                  cloudOrDevice, AiDoor::cloud}),
    kestrovale::testing::RowName());

// The runner shares the fixture's router, so marking the cloud out there is seen by the next run,
// which neither asks nor tries the cloud first.
TEST_F(TextToolRunnerTest, AfterTheLimitPutTheCloudOutANewRunGoesStraightToTheDevice)
{
    markCloudOut();
    auto running = runner->run(fix, cloudOrDevice);
    ASSERT_TRUE(running.isReady());
    EXPECT_TRUE(textCloud->tasks().isEmpty());
    EXPECT_EQ(user.asked, 0) << "nothing leaves the computer";
    EXPECT_EQ(runner->door(), AiDoor::device);
    EXPECT_TRUE(runner->result());
}

struct LateRow {
    std::string name;
    AiResult<QString> lateAnswer;
};

class RunnerLateAnswer : public TextToolRunnerTest, public ::testing::WithParamInterface<LateRow>
{};

// The cancelled run is still suspended at the gate when a newer one completes. On resuming it has
// to notice that it is no longer the current run, or its answer would replace the newer result.
// The rows try this with a result, a failure and a cancel.
TEST_P(RunnerLateAnswer, OfACancelledRunIsDropped)
{
    TestGate held;
    textDevice->holdAt(&held);
    textDevice->setPartials({u"late words"_s});
    textDevice->answer(GetParam().lateAnswer);
    auto first = runner->run(fix, deviceDoor);
    ASSERT_TRUE(runner->running());

    // Cancelling takes effect at once, without waiting for the engine to answer.
    runner->cancel();
    EXPECT_EQ(textDevice->cancels(), 1);
    EXPECT_FALSE(runner->running());
    EXPECT_EQ(runner->door(), AiDoor::device) << "the door is kept";

    // A new run on the cloud finishes before the old one answers.
    textConsent->allow(false);
    auto second = runner->run(fix, cloudOnly);
    ASSERT_TRUE(second.isReady());
    const std::optional<QString> kept = runner->result();
    const qsizetype notified = seen.size();

    held.open();
    ASSERT_TRUE(first.isReady());
    EXPECT_EQ(runner->result(), kept);
    EXPECT_FALSE(runner->failure());
    EXPECT_EQ(runner->door(), AiDoor::cloud);
    EXPECT_EQ(seen.size(), notified) << "the old run's partial text and end are not heard";
}

INSTANTIATE_TEST_SUITE_P(Rows, RunnerLateAnswer,
                         ::testing::Values(LateRow{"a_result", u"old text"_s},
                                           LateRow{"a_failure", AiFailure(AiFailureKind::failed)},
                                           LateRow{"a_cancel", AiFailure(AiCancelled{})}),
                         kestrovale::testing::RowName());

// There was no outcome before this run, so both stay empty even after the engine has answered.
TEST_F(TextToolRunnerTest, CancelLeavesTheOutcomeOfBeforeTheRun)
{
    TestGate held;
    textDevice->holdAt(&held);
    auto running = runner->run(fix, deviceDoor);
    runner->cancel();
    held.open();
    ASSERT_TRUE(running.isReady());
    EXPECT_FALSE(runner->result());
    EXPECT_FALSE(runner->failure());
    EXPECT_EQ(seen.last(), (Seen{false, AiDoor::device, QString()}));
}

// Here the engine reports the cancel by itself, without a call to cancel(). The run ends, but a
// cancel is not shown as a failure.
TEST_F(TextToolRunnerTest, AnEngineCancelLeavesNoFailure)
{
    textDevice->answer(AiFailure(AiCancelled{}));
    auto running = runner->run(fix, deviceDoor);
    ASSERT_TRUE(running.isReady());
    EXPECT_FALSE(runner->failure());
    EXPECT_FALSE(runner->running());
}

// The answer that arrives is a yes, so only the disposal keeps the request from the cloud. The
// runner object still exists here; it is merely disposed.
TEST_F(TextToolRunnerTest, DisposalDuringAnOpenQuestionEndsTheStartSilently)
{
    TestGate answered;
    user.gate = &answered;
    auto running = runner->run(fix, cloudOnly);
    runner->dispose();
    answered.open();
    ASSERT_TRUE(running.isReady());
    EXPECT_TRUE(textCloud->tasks().isEmpty());
    EXPECT_TRUE(seen.isEmpty());
}

// A start that waits for its answer does not count as running, so the second run is not ignored
// but takes its place. The late yes must then neither send the first request nor touch the
// second's result.
TEST_F(TextToolRunnerTest, ARunStartedWhileTheQuestionIsOpenWithdrawsTheFirst)
{
    TestGate answered;
    user.gate = &answered;
    auto first = runner->run(fix, cloudOnly);
    auto second = runner->run(fix, deviceDoor);
    ASSERT_TRUE(second.isReady());
    const std::optional<QString> kept = runner->result();
    ASSERT_TRUE(kept);
    const qsizetype notified = seen.size();

    answered.open();
    ASSERT_TRUE(first.isReady());
    EXPECT_TRUE(textCloud->tasks().isEmpty());
    EXPECT_EQ(runner->result(), kept);
    EXPECT_EQ(seen.size(), notified);
}

TEST_F(TextToolRunnerTest, DisposalDuringARunCancelsTheEngineAndHearsNothingMore)
{
    TestGate held;
    textDevice->holdAt(&held);
    auto running = runner->run(fix, deviceDoor);
    const qsizetype notified = seen.size();
    // reset() empties the pointer before it destroys the runner, and the listener reads through
    // that pointer, so the runner must not notify while it is being destroyed. The suspended run
    // resumes after this, with its runner gone.
    runner.reset();
    EXPECT_EQ(textDevice->cancels(), 1);
    held.open();
    ASSERT_TRUE(running.isReady());
    EXPECT_EQ(seen.size(), notified);
}

// The second call returns finished while the first is still held, and the engine gets one task.
TEST_F(TextToolRunnerTest, ARunWhileRunningIsIgnored)
{
    TestGate held;
    textDevice->holdAt(&held);
    auto first = runner->run(fix, deviceDoor);
    auto second = runner->run(fix, deviceDoor);
    EXPECT_TRUE(second.isReady());
    held.open();
    EXPECT_EQ(textDevice->tasks().size(), 1);
}

// Both calls notify only when there is something to clear. The first take() empties the result, so
// the second take() and the dismiss() after it stay silent; a failure gives dismiss() something to
// clear again.
TEST_F(TextToolRunnerTest, TakeGivesTheTextOnceAndDismissNotifiesOnlyWhenItClears)
{
    auto running = runner->run(fix, deviceDoor);
    const qsizetype notified = seen.size();
    EXPECT_TRUE(runner->take());
    EXPECT_EQ(seen.size(), notified + 1);
    EXPECT_FALSE(runner->take());
    runner->dismiss();
    EXPECT_EQ(seen.size(), notified + 1);

    textDevice->answer(AiFailure(AiFailureKind::busy));
    auto failing = runner->run(fix, deviceDoor);
    ASSERT_TRUE(runner->failure());
    const qsizetype before = seen.size();
    runner->dismiss();
    EXPECT_FALSE(runner->failure());
    EXPECT_EQ(seen.size(), before + 1);
}

} // namespace
} // namespace kestrovale
