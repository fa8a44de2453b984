/*
 * Runs the device engine's group name writing against a scripted model backend, so each test fixes
 * the answers and can check the prompts. A request takes a turn from the shared model holder,
 * sends a plain prompt and, when the answer can't be used, a strict one, then ends the turn. Some
 * tests hold an answer at a gate to look at the turn or cancel it midway, then open the gate and
 * read the result.
 */
#include "kestrovale/ai/device_translation_engine.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/llm/testing/running_task.h"
#include "kestrovale/llm/testing/scripted_llm_backend.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

using Script = ScriptedLlmBackend::Script;

// The second title matters: one test has the model answer with it in other case, which must not
// pass as a name.
const GroupNameRequest kRequest({u"Opening night speech"_s, u"Closing remarks"_s}, u"en"_s);

// Tells the second prompt from the first by a sentence that only the strict one may hold; if that
// wording changes, the scripted answers no longer match their prompts.
bool isStrict(const QString &prompt)
{
    return prompt.contains(u"Three words at most."_s);
}

class GroupNameWritingTest : public TestFixture
{
protected:
    // Declared in the order they are needed: the holder takes the backend and the clock, and the
    // engine takes the holder.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<ScriptedLlmBackend> backend = std::make_shared<ScriptedLlmBackend>();
    std::shared_ptr<ModelHolder> holder = std::make_shared<ModelHolder>(
        ModelHolderSettings{.backend = backend,
                            .modelPath = [] { return std::optional<QString>(u"/packs/device/model.gguf"_s); },
                            .timers = clock});
    DeviceTranslationEngine engine{holder};

    void answerAll(const QString &answer, std::shared_ptr<TestGate> gate = nullptr)
    {
        // Answer and gate are captured by value because the backend calls this after answerAll has
        // returned.
        backend->setResponder([answer, gate](const QString &) {
            Script script{.pieces = {answer}};
            if (gate)
                script.holds = {{1, gate}};
            return script;
        });
    }
};

TEST_F(GroupNameWritingTest, WritesTheCleanedNameInOneTurnTaggedGroupName)
{
    for (const bool asked : {false, true}) {
        const auto gate = std::make_shared<TestGate>();
        answerAll(u"**Gala Evening**."_s, gate);
        Running<TitleResult> writing(engine.writeGroupName(kRequest, asked));
        ASSERT_FALSE(writing.done());
        // The turn can only be inspected while the answer is held; once the name is written, the
        // holder has no current turn.
        ASSERT_NE(holder->current(), nullptr);
        EXPECT_EQ(holder->current()->tag(), u"groupName"_s);
        EXPECT_EQ(holder->current()->work(), asked ? ModelWork::interactive : ModelWork::background);
        gate->open();
        ASSERT_TRUE(writing.done());
        EXPECT_EQ(writing.result(), TitleResult::written(u"Gala Evening"_s)) << "asked " << asked;
        EXPECT_EQ(holder->current(), nullptr) << "the turn is ended";
    }
    // One completion for each round: without the asterisks and the full stop the first answer was
    // usable, so no strict prompt followed.
    ASSERT_EQ(backend->completions().size(), 2);
    EXPECT_EQ(backend->completions().front().prompt, kRequest.prompt(false));
    EXPECT_EQ(backend->completions().front().maxTokens, 24);
}

TEST_F(GroupNameWritingTest, ANameThatIsOneOfTheTitlesLeadsToTheStrictPrompt)
{
    backend->setResponder([](const QString &prompt) {
        return Script{.pieces = {isStrict(prompt) ? u"Gala Evening"_s : u"Closing Remarks"_s}};
    });
    Running<TitleResult> writing(engine.writeGroupName(kRequest));
    ASSERT_TRUE(writing.done());
    EXPECT_EQ(writing.result(), TitleResult::written(u"Gala Evening"_s));
    ASSERT_EQ(backend->completions().size(), 2);
    EXPECT_EQ(backend->completions()[1].prompt, kRequest.prompt(true));
}

TEST_F(GroupNameWritingTest, TwoUnusableAnswersAreRefused)
{
    // The plain prompt gets seven words and the strict one a Cyrillic name for an English request;
    // after these two completions there is no third try.
    backend->setResponder([](const QString &prompt) {
        return isStrict(prompt) ? Script{.pieces = {u"Торжественный вечер"_s}}
                                : Script{.pieces = {u"A Long Evening Of Talks And Thanks"_s}};
    });
    Running<TitleResult> writing(engine.writeGroupName(kRequest));
    ASSERT_TRUE(writing.done());
    EXPECT_EQ(writing.result(), TitleResult::without(TitleStatus::refused));
    EXPECT_EQ(backend->completions().size(), 2);
}

TEST_F(GroupNameWritingTest, CancelGroupNameStopsAGroupNameTurn)
{
    const auto gate = std::make_shared<TestGate>();
    answerAll(u"Gala Evening"_s, gate);
    Running<TitleResult> writing(engine.writeGroupName(kRequest, true));
    ASSERT_FALSE(writing.done());
    // Cancelled while the answer is held. Opening the gate afterwards lets the backend go on, yet
    // the result is cancelled and no strict prompt is sent.
    engine.cancelGroupName();
    gate->open();
    ASSERT_TRUE(writing.done());
    EXPECT_EQ(writing.result(), TitleResult::without(TitleStatus::cancelled));
    EXPECT_EQ(backend->completions().size(), 1);
    EXPECT_EQ(holder->current(), nullptr);
}

TEST_F(GroupNameWritingTest, CancelGroupNameLeavesEveryOtherTurnAlone)
{
    // The turns are taken straight from the holder; each is ended before the next round, which
    // expects to get the model at once.
    for (const QStringView tag : {ModelTags::translation, ModelTags::text, ModelTags::title}) {
        Running<ModelTake> taking(holder->take(ModelWork::background, tag.toString()));
        ASSERT_TRUE(taking.done());
        engine.cancelGroupName();
        EXPECT_FALSE(taking.result().turn->stopped()) << tag.toString().toStdString();
        taking.result().turn->end();
    }
    engine.cancelGroupName(); // nothing holds the model
}

TEST_F(GroupNameWritingTest, CancellingATitleLeavesAGroupNameAlone)
{
    const auto gate = std::make_shared<TestGate>();
    answerAll(u"Gala Evening"_s, gate);
    Running<TitleResult> writing(engine.writeGroupName(kRequest));
    engine.cancelTitle();
    engine.cancel();
    gate->open();
    ASSERT_TRUE(writing.done());
    EXPECT_EQ(writing.result(), TitleResult::written(u"Gala Evening"_s));
}

} // namespace
