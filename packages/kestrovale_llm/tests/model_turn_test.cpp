/*
 * Tests what a ModelTurn adds to a plain backend completion: it reports the growing text, lets a
 * cut function choose an earlier end, and refuses work once stopped. Every test starts with an
 * interactive turn already taken and ends it afterwards. The scripted backend answers the prompt
 * "p", and without a gate a completion is finished before the call returns. A cut sees the whole
 * text so far; the text it returns becomes the answer, and std::nullopt lets the completion go on.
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
using namespace Qt::StringLiterals;

namespace {

class ModelTurnTest : public TestFixture
{
protected:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<ScriptedLlmBackend> backend = std::make_shared<ScriptedLlmBackend>();
    ModelHolder holder{ModelHolderSettings{.backend = backend,
                                           .modelPath = [] { return std::optional<QString>(u"/m.gguf"_s); },
                                           .timers = clock}};
    std::shared_ptr<ModelTurn> turn;
    // Every text passed to the callback, in order, over all the completions a test makes through
    // complete().
    QStringList heard;

    void SetUp() override
    {
        Running<ModelTake> taking(holder.take(ModelWork::interactive, u"text"_s));
        ASSERT_TRUE(taking.done());
        turn = taking.result().turn;
        ASSERT_TRUE(turn);
    }
    void TearDown() override { turn->end(); }

    // Suits scripts without holds. A test that needs a gate calls the turn directly and keeps the
    // Running itself.
    LlmResult complete(int maxTokens, LlmCut cut = {})
    {
        Running<LlmResult> completing(turn->complete(
            u"p"_s, maxTokens, [this](const QString &text) { heard.append(text); }, std::move(cut)));
        EXPECT_TRUE(completing.done());
        return completing.result();
    }
};

TEST_F(ModelTurnTest, OnTextHearsTheWholeTextAsItGrows)
{
    backend->script(u"p"_s, {.pieces = {u"Guten"_s, u""_s, u" Tag"_s}});
    const LlmResult result = complete(32);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(*result, (LlmCompletion{u"Guten Tag"_s, false}));
    // Three pieces but two calls: the empty one changes nothing and is not reported.
    EXPECT_EQ(heard, (QStringList{u"Guten"_s, u"Guten Tag"_s}));
    EXPECT_EQ(backend->completions().front().maxTokens, 32);
}

TEST_F(ModelTurnTest, ACutOnTheThirdPieceEndsTheCompletionWithItsText)
{
    backend->script(u"p"_s, {.pieces = {u"one"_s, u" two"_s, u" three"_s, u" four"_s, u" five"_s}});
    // At the third piece the text is "one two three", so the cut answers "one two". The listener
    // hears nothing of "three", and the backend is cancelled before it adds " four".
    const LlmResult result = complete(32, [](const QString &text) -> std::optional<QString> {
        if (text.endsWith(u"three"))
            return u"one two"_s;
        return std::nullopt;
    });
    ASSERT_TRUE(result.ok());
    // The backend's cancel is the turn's own doing here, so the caller gets a success that is not
    // marked as truncated.
    EXPECT_EQ(*result, (LlmCompletion{u"one two"_s, false}));
    EXPECT_EQ(heard, (QStringList{u"one"_s, u"one two"_s}));
    EXPECT_EQ(backend->cancels(), 1);
}

struct LimitRow {
    const char *name;
    bool withCut;
    LlmCompletion expected;
};

class AtTheTokenLimit : public ModelTurnTest, public ::testing::WithParamInterface<LimitRow>
{};

// Both rows play the same script, whose completion ends at the token limit. Without a cut the text
// "a b c" is reported as truncated. With one, "a b" is an end that was chosen, so the limit no
// longer matters.
TEST_P(AtTheTokenLimit, TheAnswerIsTruncatedUnlessTheCutTakesIt)
{
    backend->script(u"p"_s, {.pieces = {u"a b"_s, u" c"_s}, .truncated = true});
    LlmCut cut;
    if (GetParam().withCut)
        cut = [](const QString &text) -> std::optional<QString> {
            if (text == u"a b c")
                return u"a b"_s;
            return std::nullopt;
        };
    const LlmResult result = complete(2, cut);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(*result, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Llm, AtTheTokenLimit,
                         ::testing::Values(LimitRow{"without_a_cut", false, {u"a b c"_s, true}},
                                           LimitRow{"with_a_cut_that_takes_it", true, {u"a b"_s, false}}),
                         RowName());

TEST_F(ModelTurnTest, AStoppedTurnAnswersCancelledEvenWhenTheCutHadChosen)
{
    const auto gate = std::make_shared<TestGate>();
    backend->script(u"p"_s, {.pieces = {u"x"_s, u"y"_s}, .holds = {{1, gate}}});
    // The cut picks "x" at the first piece, before the completion reaches the hold at index 1. The
    // stop that follows must win over the text already chosen.
    Running<LlmResult> completing(
        turn->complete(u"p"_s, 8, {}, [](const QString &) -> std::optional<QString> { return u"x"_s; }));
    turn->stop();
    gate->open();
    ASSERT_TRUE(completing.done());
    EXPECT_EQ(completing.result().error(), LlmError{LlmCancelled{}});

    Running<LlmResult> again(turn->complete(u"p"_s, 8));
    ASSERT_TRUE(again.done());
    EXPECT_EQ(again.result().error(), LlmError{LlmCancelled{}}) << "a stopped turn starts nothing";
    // One entry shows that the second call was answered by the turn without reaching the backend.
    EXPECT_EQ(backend->completions().size(), 1);
}

TEST_F(ModelTurnTest, AFailureReachesTheEngineAndTheTurnStaysUsable)
{
    backend->script(u"p"_s, {.pieces = {u"x"_s}, .failure = u"decode failed"_s});
    const LlmResult failed = complete(8);
    EXPECT_EQ(failed.error(), LlmError{LlmFailed{u"decode failed"_s}});
    EXPECT_EQ(toString(failed.error()), u"LlmFailed: decode failed"_s);

    // Scripting the same prompt again replaces the failing script, and the same turn is used for
    // the next completion.
    backend->script(u"p"_s, {.pieces = {u"fine"_s}});
    EXPECT_TRUE(complete(8).ok());
}

TEST_F(ModelTurnTest, WithoutALoadedModelACompletionFails)
{
    // Takes the model away directly at the backend, while the turn is still held, so the backend's
    // own failure has to come through the turn unchanged.
    backend->unload();
    const LlmResult result = complete(8);
    EXPECT_EQ(result.error(), LlmError{LlmFailed{u"no model loaded"_s}});
}

TEST_F(ModelTurnTest, PrintedForms)
{
    EXPECT_EQ(toString(ModelWork::background), u"ModelWork.background"_s);
    EXPECT_EQ(toString(ModelRefusal::stopped), u"ModelRefusal.stopped"_s);
    EXPECT_EQ(toString(LlmError{LlmCancelled{}}), u"LlmCancelled"_s);
}

} // namespace
