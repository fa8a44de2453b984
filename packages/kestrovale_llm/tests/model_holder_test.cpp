/*
 * Tests who gets the model and when it is unloaded, with a scripted backend and a virtual clock,
 * so that nothing depends on real time or a real file. A take either answers with a turn or a
 * refusal, or waits for a load or for the turn before it. Gates hold the backend at a chosen point
 * while the test stops, opens or ends something. The holder passes the model on when the owner
 * calls end(); stopping a turn alone does not free it.
 */
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/llm/model_holder.h"
#include "kestrovale/llm/testing/running_task.h"
#include "kestrovale/llm/testing/scripted_llm_backend.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Merely a name: the scripted backend records the path and opens no file.
const QString modelFile = u"/packs/device/model.gguf"_s;

class ModelHolderTest : public TestFixture
{
protected:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<ScriptedLlmBackend> backend = std::make_shared<ScriptedLlmBackend>();
    // Read by the holder through the lambda below, so a test can take the model away by resetting
    // it.
    std::optional<QString> path = modelFile;
    ModelHolder holder{
        ModelHolderSettings{.backend = backend, .modelPath = [this] { return path; }, .timers = clock}};

    // For takes that have nothing to wait for. The scripted load finishes within the call, so the
    // task must already be done when it is looked at.
    std::shared_ptr<ModelTurn> takeNow(ModelWork work, const QString &tag = u"text"_s)
    {
        Running<ModelTake> taking(holder.take(work, tag));
        EXPECT_TRUE(taking.done());
        EXPECT_FALSE(taking.result().refusal);
        return taking.result().turn;
    }
};

TEST_F(ModelHolderTest, AnInteractiveTakeStopsABackgroundTurnAndWaitsForItsOwner)
{
    const auto gate = std::make_shared<TestGate>();
    // The hold at index 1 lets "A " out and stops before "title", which leaves the completion
    // under way while the interactive take arrives.
    backend->script(u"title"_s, {.pieces = {u"A "_s, u"title"_s}, .holds = {{1, gate}}});
    const auto background = takeNow(ModelWork::background, u"title"_s);
    Running<LlmResult> titling(background->complete(u"title"_s, 16));
    ASSERT_TRUE(backend->completing());

    Running<ModelTake> taking(holder.take(ModelWork::interactive, u"text"_s));
    EXPECT_TRUE(background->stopped());
    EXPECT_FALSE(taking.done()) << "the owner has not ended its turn yet";

    // Behind the gate the completion sees the cancel and ends. The take still waits, since the
    // owner may have work left to do with its turn.
    gate->open();
    ASSERT_TRUE(titling.done());
    ASSERT_FALSE(titling.result().ok());
    EXPECT_EQ(titling.result().error(), LlmError{LlmCancelled{}});
    EXPECT_FALSE(taking.done());

    background->end();
    ASSERT_TRUE(taking.done());
    ASSERT_TRUE(taking.result().turn);
    EXPECT_EQ(taking.result().turn->work(), ModelWork::interactive);
    EXPECT_EQ(holder.current(), taking.result().turn);
    EXPECT_EQ(backend->loads(), QStringList{modelFile}) << "the loaded model is used again";
    taking.result().turn->end();
}

// A row without a refusal means that the take has to wait for the running turn instead of being
// turned away.
struct BusyRow {
    const char *name;
    ModelWork running;
    ModelWork asking;
    bool runningStopped;
    std::optional<ModelRefusal> refusal;
};

// ModelHolderTest is already a gtest fixture, so only the parameter interface is added;
// TestWithParam would bring in the Test base a second time.
class TakeWhileHeld : public ModelHolderTest, public ::testing::WithParamInterface<BusyRow>
{};

TEST_P(TakeWhileHeld, AnswersAtOnce)
{
    const BusyRow &row = GetParam();
    const auto held = takeNow(row.running);
    if (row.runningStopped)
        held->stop();
    Running<ModelTake> taking(holder.take(row.asking, u"text"_s));
    if (row.refusal) {
        ASSERT_TRUE(taking.done());
        EXPECT_EQ(taking.result().refusal, row.refusal);
        EXPECT_FALSE(taking.result().turn);
        EXPECT_EQ(holder.current(), held);
        // A refused take must leave the holder of the model alone: its turn may be stopped only if
        // the row stopped it beforehand.
        EXPECT_FALSE(held->stopped() && !row.runningStopped);
    } else {
        EXPECT_FALSE(taking.done());
        EXPECT_TRUE(held->stopped());
    }
    // Ending the held turn lets a waiting take go through, and the turn it then gets has to be
    // ended as well.
    held->end();
    if (taking.done() && taking.result().turn)
        taking.result().turn->end();
}

// An interactive take waits when the running turn is a background one or is already stopping. The
// other pairs are busy, including a background take over a stopping turn: background work does not
// queue.
INSTANTIATE_TEST_SUITE_P(Llm, TakeWhileHeld,
                         ::testing::Values(BusyRow{"interactive_over_interactive", ModelWork::interactive,
                                                   ModelWork::interactive, false, ModelRefusal::busy},
                                           BusyRow{"background_over_interactive", ModelWork::interactive,
                                                   ModelWork::background, false, ModelRefusal::busy},
                                           BusyRow{"background_over_background", ModelWork::background,
                                                   ModelWork::background, false, ModelRefusal::busy},
                                           BusyRow{"background_over_a_stopping_turn", ModelWork::interactive,
                                                   ModelWork::background, true, ModelRefusal::busy},
                                           BusyRow{"interactive_over_background", ModelWork::background,
                                                   ModelWork::interactive, false, std::nullopt},
                                           BusyRow{"interactive_over_a_stopping_turn", ModelWork::interactive,
                                                   ModelWork::interactive, true, std::nullopt}),
                         RowName());

TEST_F(ModelHolderTest, WithoutAModelPackATakeIsUnavailableAndTheBackendIsUntouched)
{
    path.reset();
    EXPECT_FALSE(holder.available());
    Running<ModelTake> taking(holder.take(ModelWork::interactive, u"text"_s));
    ASSERT_TRUE(taking.done());
    EXPECT_EQ(taking.result().refusal, ModelRefusal::unavailable);
    EXPECT_TRUE(backend->loads().isEmpty());
    EXPECT_EQ(holder.current(), nullptr);
    // No turn was given out, so no idle unload may be scheduled either.
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(ModelHolderTest, AFailedLoadIsUnavailableAndTheNextTakeLoadsAgain)
{
    backend->failLoadsOf(modelFile, u"bad magic"_s);
    Running<ModelTake> first(holder.take(ModelWork::interactive, u"text"_s));
    ASSERT_TRUE(first.done());
    EXPECT_EQ(first.result().refusal, ModelRefusal::unavailable);
    EXPECT_EQ(holder.current(), nullptr);

    Running<ModelTake> second(holder.take(ModelWork::interactive, u"text"_s));
    ASSERT_TRUE(second.done());
    EXPECT_EQ(second.result().refusal, ModelRefusal::unavailable);
    // The path appears twice because a failed load leaves nothing loaded, and the second take has
    // to try again.
    EXPECT_EQ(backend->loads(), (QStringList{modelFile, modelFile}));
}

TEST_F(ModelHolderTest, StoppingATurnThatWaitsForTheLoadMakesItsTakeStopped)
{
    const auto loadGate = std::make_shared<TestGate>();
    backend->holdLoad(loadGate);
    Running<ModelTake> taking(holder.take(ModelWork::interactive, u"text"_s));
    ASSERT_FALSE(taking.done());
    // The turn is already current while its model loads, so it can be stopped before its take has
    // answered. The load itself succeeds once the gate opens, yet the take is refused.
    holder.current()->stop();
    loadGate->open();
    ASSERT_TRUE(taking.done());
    EXPECT_EQ(taking.result().refusal, ModelRefusal::stopped);
    EXPECT_EQ(holder.current(), nullptr);
}

TEST_F(ModelHolderTest, StoppingATurnThatWaitsForAPreemptedOneMakesItsTakeStopped)
{
    const auto background = takeNow(ModelWork::background, u"title"_s);
    Running<ModelTake> taking(holder.take(ModelWork::interactive, u"translation"_s));
    ASSERT_FALSE(taking.done());
    // current() is the waiting interactive turn by now, not the background one. Stopping it has no
    // effect on its take until the background owner calls end().
    holder.current()->stop();
    background->end();
    ASSERT_TRUE(taking.done());
    EXPECT_EQ(taking.result().refusal, ModelRefusal::stopped);
}

TEST_F(ModelHolderTest, TheModelIsUnloadedOnlyAfterTwoMinutesWithoutATurn)
{
    takeNow(ModelWork::interactive)->end();
    clock->advance(119s);
    EXPECT_TRUE(backend->loaded());
    clock->advance(1s);
    EXPECT_FALSE(backend->loaded());
    EXPECT_EQ(backend->unloads(), 1);
}

TEST_F(ModelHolderTest, ATurnThatStartedWithinTheIdleTimeUsesTheLoadedModel)
{
    takeNow(ModelWork::interactive)->end();
    clock->advance(100s);
    // Taken 100 seconds into the idle time, with 20 left. The 200 seconds that follow would be far
    // more than enough to unload the model if the old timer were still running.
    const auto turn = takeNow(ModelWork::background);
    EXPECT_EQ(clock->pendingTimerCount(), 0) << "the turn cancels the unload";
    clock->advance(200s);
    EXPECT_TRUE(backend->loaded());
    turn->end();
    EXPECT_EQ(backend->loads(), QStringList{modelFile});
    // The idle time starts afresh with the full 120 seconds when the turn ends.
    EXPECT_TRUE(clock->hasPendingTimerOf(120s));
}

TEST_F(ModelHolderTest, ReleaseStopsTheTurnAndUnloadsAtOnce)
{
    const auto gate = std::make_shared<TestGate>();
    backend->script(u"p"_s, {.pieces = {u"a"_s, u"b"_s}, .holds = {{1, gate}}});
    const auto turn = takeNow(ModelWork::interactive);
    Running<LlmResult> completing(turn->complete(u"p"_s, 16));
    // The completion is waiting before "b". Unloading raises the backend's cancel flag, so when
    // the gate opens it ends as cancelled instead of adding the piece.
    holder.release();
    EXPECT_TRUE(turn->stopped());
    EXPECT_FALSE(backend->loaded());
    gate->open();
    ASSERT_TRUE(completing.done());
    EXPECT_EQ(completing.result().error(), LlmError{LlmCancelled{}});
    turn->end();
    EXPECT_EQ(holder.current(), nullptr);
}

} // namespace
