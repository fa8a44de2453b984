/*
 * Runs title requests through the device engine against a scripted model, from taking the model to
 * the final status. A request takes a turn from the shared holder, sends the plain prompt, and
 * sends the strict one if the first answer is unusable. Gates stop a load or an answer midway, so
 * a test can look at the current turn, cancel it or start a rival before letting it go on. The
 * last two tests call the shared short-answer routine directly, to supply a judge of their own.
 */
#include "kestrovale/ai/device_translation_engine.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/llm/testing/running_task.h"
#include "kestrovale/llm/testing/scripted_llm_backend.h"
#include "short_answer.h"

#include <stdexcept>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

using Script = ScriptedLlmBackend::Script;

const TitleRequest kRequest(u"en"_s, u"We open the new library on Monday. Everyone is welcome."_s);

// Recognises the strict prompt by one of its sentences, so this text must follow the prompt's
// wording. If it did not match, the responders would give their first answer to both attempts.
bool isStrict(const QString &prompt)
{
    return prompt.contains(u"Do not repeat the opening words."_s);
}

// The order of the fields matters: the holder is built from the backend and the clock, and the
// engine from the holder, so each must be declared after what it uses.
class TitleWritingTest : public TestFixture
{
protected:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<ScriptedLlmBackend> backend = std::make_shared<ScriptedLlmBackend>();
    // The holder asks for this through a lambda, so a test can name another model or none midway
    // without building the engine again.
    std::optional<QString> path = u"/packs/device/model.gguf"_s;
    std::shared_ptr<ModelHolder> holder = std::make_shared<ModelHolder>(
        ModelHolderSettings{.backend = backend, .modelPath = [this] { return path; }, .timers = clock});
    DeviceTranslationEngine engine{holder};

    /// Every prompt gets `answer`, held at `gate` before it ends when one is given.
    void answerAll(const QString &answer, std::shared_ptr<TestGate> gate = nullptr)
    {
        // The answer and the gate are captured by copy, because the responder runs long after this
        // function has returned.
        backend->setResponder([answer, gate](const QString &) {
            Script script{.pieces = {answer}};
            // The hold at 1 comes after the only piece, so the text is already out while the
            // completion is still running.
            if (gate)
                script.holds = {{1, gate}};
            return script;
        });
    }
};

TEST_F(TitleWritingTest, WritesTheCleanedTitleInOneBackgroundTurnTaggedTitle)
{
    const auto gate = std::make_shared<TestGate>();
    answerAll(u"Title: **Library Night**."_s, gate);
    Running<TitleResult> writing(engine.writeTitle(kRequest));
    // The closed gate keeps the turn alive, which is what allows its tag and kind of work to be
    // read below.
    ASSERT_FALSE(writing.done());
    ASSERT_NE(holder->current(), nullptr);
    EXPECT_EQ(holder->current()->tag(), u"title"_s);
    EXPECT_EQ(holder->current()->work(), ModelWork::background);
    gate->open();
    ASSERT_TRUE(writing.done());
    EXPECT_EQ(writing.result(), TitleResult::written(u"Library Night"_s));
    ASSERT_EQ(backend->completions().size(), 1);
    // A usable first answer ends the matter, so the plain prompt is the only one sent.
    EXPECT_EQ(backend->completions().front().prompt, kRequest.prompt(false));
    EXPECT_EQ(backend->completions().front().maxTokens, 32);
    EXPECT_EQ(holder->current(), nullptr) << "the turn is ended";
}

// The cut answer would pass as a title otherwise: it has eight words, is in English and is not the
// opening of the text. Only the truncated mark sends the request on to the second attempt.
TEST_F(TitleWritingTest, AnAnswerCutAtTheTokenLimitLeadsToTheStrictPrompt)
{
    backend->setResponder([](const QString &prompt) {
        if (isStrict(prompt))
            return Script{.pieces = {u"Library Night"_s}};
        return Script{.pieces = {u"A Night at the New Library of the"_s}, .truncated = true};
    });
    Running<TitleResult> writing(engine.writeTitle(kRequest));
    ASSERT_TRUE(writing.done());
    EXPECT_EQ(writing.result(), TitleResult::written(u"Library Night"_s));
    ASSERT_EQ(backend->completions().size(), 2);
    EXPECT_EQ(backend->completions()[1].prompt, kRequest.prompt(true));
}

// Each answer fails for its own reason: the plain one repeats the opening, the strict one is in
// the wrong writing system. There is no third attempt.
TEST_F(TitleWritingTest, TwoUnusableAnswersAreRefused)
{
    backend->setResponder([](const QString &prompt) {
        return isStrict(prompt) ? Script{.pieces = {u"Новая библиотека"_s}}
                                : Script{.pieces = {u"We open the new library."_s}};
    });
    Running<TitleResult> writing(engine.writeTitle(kRequest));
    ASSERT_TRUE(writing.done());
    EXPECT_EQ(writing.result(), TitleResult::without(TitleStatus::refused));
    EXPECT_EQ(backend->completions().size(), 2);
    EXPECT_EQ(holder->current(), nullptr);
}

// Three causes give the same status: a completion that fails, a model that cannot be loaded, and
// no model path at all. Unlike an unusable answer, a failure does not lead to the strict prompt.
TEST_F(TitleWritingTest, AModelFailureOrNoModelIsUnavailable)
{
    backend->setResponder([](const QString &) { return Script{.failure = u"decode failed"_s}; });
    Running<TitleResult> failing(engine.writeTitle(kRequest));
    ASSERT_TRUE(failing.done());
    EXPECT_EQ(failing.result(), TitleResult::without(TitleStatus::unavailable));
    EXPECT_EQ(backend->completions().size(), 1) << "a failure is not tried again";
    EXPECT_EQ(holder->current(), nullptr);

    path = u"/packs/device/broken.gguf"_s;
    // The failure is set for this path alone, and must be in place before the request below starts
    // the load.
    backend->failLoadsOf(*path, u"bad magic"_s);
    Running<TitleResult> broken(engine.writeTitle(kRequest, true));
    ASSERT_TRUE(broken.done());
    EXPECT_EQ(broken.result(), TitleResult::without(TitleStatus::unavailable));

    path.reset();
    Running<TitleResult> missing(engine.writeTitle(kRequest));
    ASSERT_TRUE(missing.done());
    EXPECT_EQ(missing.result(), TitleResult::without(TitleStatus::unavailable));
}

// A title never pushes out interactive work, not even one that was asked for. It reports busy at
// once and does not wait, and the running turn is not stopped.
TEST_F(TitleWritingTest, AModelHeldByInteractiveWorkIsBusy)
{
    Running<ModelTake> taking(holder->take(ModelWork::interactive, ModelTags::text.toString()));
    ASSERT_TRUE(taking.done());
    for (const bool asked : {false, true}) {
        Running<TitleResult> writing(engine.writeTitle(kRequest, asked));
        ASSERT_TRUE(writing.done());
        EXPECT_EQ(writing.result(), TitleResult::without(TitleStatus::busy)) << "asked " << asked;
    }
    EXPECT_FALSE(taking.result().turn->stopped());
    // The test took this turn itself, so it also has to end it.
    taking.result().turn->end();
}

TEST_F(TitleWritingTest, ABackgroundTitlePreEmptedByAnInteractiveRequestIsCancelled)
{
    const auto gate = std::make_shared<TestGate>();
    // Only the first completion is held, so the asked title can finish without a gate of its own.
    // The responder refers to this counter and to the gate as locals, so no completion may run
    // after the test body.
    int completions = 0;
    backend->setResponder([&](const QString &) {
        Script script{.pieces = {u"Library Night"_s}};
        if (++completions == 1)
            script.holds = {{1, gate}};
        return script;
    });
    Running<TitleResult> background(engine.writeTitle(kRequest));
    ASSERT_FALSE(background.done());
    // The second argument makes this an interactive request, which may stop a background title but
    // must still wait for it to let go of the model.
    Running<TitleResult> asked(engine.writeTitle(kRequest, true));
    EXPECT_EQ(holder->current()->work(), ModelWork::interactive) << "the asked turn holds the model at once";
    ASSERT_FALSE(asked.done()) << "the asked title waits for the stopped turn to end";
    gate->open();
    ASSERT_TRUE(background.done());
    // The held answer was a good title, yet the stop counts for more and the result is cancelled.
    EXPECT_EQ(background.result(), TitleResult::without(TitleStatus::cancelled));
    ASSERT_TRUE(asked.done());
    EXPECT_EQ(asked.result(), TitleResult::written(u"Library Night"_s));
    EXPECT_EQ(backend->completions().size(), 2) << "the stopped title was not tried with the strict prompt";
}

TEST_F(TitleWritingTest, CancelTitleStopsATitleTurn)
{
    const auto gate = std::make_shared<TestGate>();
    answerAll(u"Library Night"_s, gate);
    Running<TitleResult> writing(engine.writeTitle(kRequest, true));
    ASSERT_FALSE(writing.done());
    // The stop has to come before the gate opens; in the other order the answer would end first
    // and the title would be written.
    engine.cancelTitle();
    gate->open();
    ASSERT_TRUE(writing.done());
    EXPECT_EQ(writing.result(), TitleResult::without(TitleStatus::cancelled));
    EXPECT_EQ(backend->completions().size(), 1);
    EXPECT_EQ(holder->current(), nullptr);
}

// The tag decides what cancelTitle stops: these turns are background work, just as a title can be,
// and still go on.
TEST_F(TitleWritingTest, CancelTitleLeavesEveryOtherTurnAlone)
{
    for (const QStringView tag : {ModelTags::translation, ModelTags::text, ModelTags::groupName}) {
        Running<ModelTake> taking(holder->take(ModelWork::background, tag.toString()));
        ASSERT_TRUE(taking.done());
        engine.cancelTitle();
        EXPECT_FALSE(taking.result().turn->stopped()) << tag.toString().toStdString();
        // The turn must end before the next round, which takes the model again.
        taking.result().turn->end();
    }
    engine.cancelTitle(); // nothing holds the model
}

TEST_F(TitleWritingTest, CancellingATranslationLeavesATitleAlone)
{
    const auto gate = std::make_shared<TestGate>();
    answerAll(u"Library Night"_s, gate);
    Running<TitleResult> writing(engine.writeTitle(kRequest));
    // The counterpart of cancelTitle: it leaves a turn tagged as a title running, so the answer is
    // still used.
    engine.cancel();
    gate->open();
    ASSERT_TRUE(writing.done());
    EXPECT_EQ(writing.result(), TitleResult::written(u"Library Night"_s));
}

// Here the load is held and not the answer, so the request is stopped while it waits for its
// model. The stop has to be remembered until the load is over, and then no prompt is sent.
TEST_F(TitleWritingTest, ARequestStoppedBeforeItGetsTheModelIsCancelled)
{
    const auto gate = std::make_shared<TestGate>();
    backend->holdLoad(gate);
    Running<TitleResult> writing(engine.writeTitle(kRequest));
    ASSERT_FALSE(writing.done());
    engine.cancelTitle();
    gate->open();
    ASSERT_TRUE(writing.done());
    EXPECT_EQ(writing.result(), TitleResult::without(TitleStatus::cancelled));
    EXPECT_TRUE(backend->completions().isEmpty());
}

TEST_F(TitleWritingTest, ATurnStoppedBetweenTheAttemptsEndsCancelled)
{
    answerAll(u"We open the new library"_s);
    Running<TitleResult> writing(runShortAnswer(holder,
                                                ShortAnswerAsk{.tag = ModelTags::groupName.toString(),
                                                               .prompt = [](bool) { return u"Name it"_s; },
                                                               .maxTokens = 24,
                                                               .accept =
                                                                   [this](const QString &) {
                                                                       // The judge runs while the turn is still held, so
                                                                       // there is a current turn to stop. Returning no
                                                                       // value would normally bring the second attempt,
                                                                       // which the stop must prevent.
                                                                       holder->current()->stop();
                                                                       return std::optional<QString>();
                                                                   }}));
    ASSERT_TRUE(writing.done());
    // The stop is reported and not the rejected answer, which would have given refused.
    EXPECT_EQ(writing.result(), TitleResult::without(TitleStatus::cancelled));
    EXPECT_EQ(backend->completions().size(), 1) << "the second completion never reached the model";
    EXPECT_EQ(backend->completions().front().maxTokens, 24);
    EXPECT_EQ(holder->current(), nullptr);
}

/// True when the task ended by throwing the runtime error.
QCoro::Task<bool> throwsRuntimeError(QCoro::Task<TitleResult> running)
{
    // The task is taken by value, so it lives in this coroutine's frame while it is awaited.
    // Errors of other types are not caught and travel on to the caller.
    try {
        co_await running;
    } catch (const std::runtime_error &) {
        co_return true;
    }
    co_return false;
}

TEST_F(TitleWritingTest, AnyOtherErrorEndsTheTurnAndReachesTheCaller)
{
    answerAll(u"Library Night"_s);
    // The return type is written out because a body that only throws would be deduced as void.
    const auto brokenJudge = [](const QString &) -> std::optional<QString> {
        throw std::runtime_error("judge broke");
    };
    Running<bool> writing(
        throwsRuntimeError(runShortAnswer(holder,
                                          ShortAnswerAsk{.tag = ModelTags::title.toString(),
                                                         .prompt = [](bool) { return u"Name it"_s; },
                                                         .maxTokens = 32,
                                                         .accept = brokenJudge})));
    ASSERT_TRUE(writing.done());
    EXPECT_TRUE(writing.result());
    // The error must not leave the model held, or later requests would find it busy.
    EXPECT_EQ(holder->current(), nullptr);
}

} // namespace
