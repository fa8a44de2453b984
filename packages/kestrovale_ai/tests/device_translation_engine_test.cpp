/*
 * Runs the on-device translation engine over a scripted model and checks which blocks come back,
 * what the listener hears and how a turn ends. The default responder finds the German paragraph in
 * the last line of the prompt and streams its translation in two pieces; tests replace it to give
 * wrong, truncated, failing or held answers. A request names blocks by id, and a block that gets
 * no usable answer is left out of the map while the others stay. Tests that hold a gate act while
 * the completion is open, then open it and read the result.
 */
#include "kestrovale/ai/device_translation_engine.h"
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/llm/testing/running_task.h"
#include "kestrovale/llm/testing/scripted_llm_backend.h"

#include <QList>
#include <QPair>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// The script's paragraphs b1 to b4, in order, with their translations.
const QList<QPair<QString, QString>> paragraphs{
    {u"Guten Morgen, liebe Gäste."_s, u"Good morning, dear guests."_s},
    {u"Wir beginnen heute pünktlich."_s, u"We start on time today."_s},
    {u"Der Saal ist voll."_s, u"The hall is full."_s},
    {u"Danke für alles."_s, u"Thanks for everything."_s},
};

// Gives an empty text for a paragraph that is not in the table. The default responder splits its
// result at 4 units, so it may only be used with prompts that end in one of these four.
QString englishOf(const QString &german)
{
    for (const auto &[source, translation] : paragraphs) {
        if (source == german)
            return translation;
    }
    return {};
}

// The original always has all four blocks, b1 to b4, whatever is asked. `ids` may therefore name
// them in another order or name one that does not exist.
TranslationRequest requestOf(const QStringList &ids)
{
    TranslationRequest request{.from = u"de"_s, .to = u"en"_s, .ids = ids};
    int number = 0;
    for (const auto &paragraph : paragraphs)
        request.original.append({u"b"_s + QString::number(++number), paragraph.first});
    return request;
}

/// The block's own text: the prompt's last line.
QString sourceOf(const QString &prompt)
{
    // Field -1 is the one after the last line break. This works because each paragraph of the
    // table is a single line.
    return prompt.section(u'\n', -1);
}

class DeviceTranslationEngineTest : public TestFixture
{
protected:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<ScriptedLlmBackend> backend = std::make_shared<ScriptedLlmBackend>();
    std::optional<QString> path = u"/packs/device/model.gguf"_s;
    std::shared_ptr<ModelHolder> holder = std::make_shared<ModelHolder>(
        ModelHolderSettings{.backend = backend, .modelPath = [this] { return path; }, .timers = clock});
    DeviceTranslationEngine engine{holder};
    // The id and text of each progress report, in the order they came.
    QList<QPair<QString, QString>> heard;

    DeviceTranslationEngineTest()
    {
        backend->setResponder([](const QString &prompt) {
            const QString translation = englishOf(sourceOf(prompt));
            return ScriptedLlmBackend::Script{.pieces = {translation.first(4), translation.sliced(4)}};
        });
    }

    // The returned callback writes to this fixture, so it must not be called after the test is
    // over.
    TranslationProgress listener()
    {
        return [this](const QString &id, const QString &text) { heard.append({id, text}); };
    }
};

TEST_F(DeviceTranslationEngineTest, TranslatesTheAskedBlocksInOneTurnAndStreamsEach)
{
    Running<AiResult<TranslationMap>> translating(engine.translate(requestOf({u"b3"_s, u"b1"_s}),
                                                                   listener()));
    ASSERT_TRUE(translating.done());
    ASSERT_TRUE(translating.result().ok());
    const TranslationMap expected{{u"b3"_s, paragraphs[2].second}, {u"b1"_s, paragraphs[0].second}};
    EXPECT_EQ(*translating.result(), expected);
    // Two blocks but one load: the model stays in memory from one block to the next.
    EXPECT_EQ(backend->loads().size(), 1);
    // Blocks are translated in the order of the request, not of the original. The two pieces of b3
    // are reports 0 and 1, so report 2 is the one that closes the attempt.
    EXPECT_EQ(heard.first().first, u"b3"_s);
    EXPECT_EQ(heard[2], (QPair<QString, QString>{u"b3"_s, QString()}))
        << "an attempt ends with the empty text";
    EXPECT_EQ(holder->current(), nullptr) << "the turn is ended";
    EXPECT_EQ(engine.translating(), 0);
}

TEST_F(DeviceTranslationEngineTest, AnIdOutsideTheOriginalIsSkipped)
{
    Running<AiResult<TranslationMap>> translating(engine.translate(requestOf({u"gone"_s, u"b2"_s}), {}));
    ASSERT_TRUE(translating.done());
    // The unknown id neither fails the request nor leaves an empty entry in the map.
    EXPECT_EQ(translating.result()->keys(), QStringList{u"b2"_s});
}

struct TokenRow {
    const char *name;
    qsizetype codePoints;
    int maxTokens;
};

class AnswerBudget : public DeviceTranslationEngineTest, public ::testing::WithParamInterface<TokenRow>
{};

// The expected numbers fit 64 tokens plus two for each code point: 10 give 64 + 20 = 84, while
// 1000 would give 2064 and are held at 2048.
TEST_P(AnswerBudget, GrowsWithTheParagraphUpTo2048)
{
    const QString source(GetParam().codePoints, u'a');
    backend->setResponder([](const QString &) { return ScriptedLlmBackend::Script{.pieces = {u"x"_s}}; });
    TranslationRequest request{.from = u"de"_s,
                               .to = u"en"_s,
                               .original = {{u"b"_s, source}},
                               .ids = {u"b"_s}};
    Running<AiResult<TranslationMap>> translating(engine.translate(request, {}));
    ASSERT_TRUE(translating.done());
    ASSERT_FALSE(backend->completions().isEmpty());
    // The first completion is enough, as the budget is set before the answer is known.
    EXPECT_EQ(backend->completions().front().maxTokens, GetParam().maxTokens);
}

INSTANTIATE_TEST_SUITE_P(Ai, AnswerBudget,
                         ::testing::Values(TokenRow{"ten_code_points", 10, 84},
                                           TokenRow{"a_thousand_code_points", 1000, 2048}),
                         RowName());

TEST_F(DeviceTranslationEngineTest, ACodePointBeyondThePlaneCountsOnce)
{
    // Each of the two characters takes two UTF-16 units. Counted as code points they give 64 + 4 =
    // 68; counted as units they would give 72.
    EXPECT_EQ(DeviceTranslationEngine::maxTokensFor(u"\U0001F600\U0001F600"_s), 68);
}

struct CleanRow {
    const char *name;
    QString answer;
    QString cleaned;
};

class Clean : public ::testing::TestWithParam<CleanRow>
{};

TEST_P(Clean, TakesOffACodeFenceOnly)
{
    EXPECT_EQ(DeviceTranslationEngine::clean(GetParam().answer), GetParam().cleaned);
}

// The word after the opening fence goes with it, and blanks around the whole answer do not hide a
// fence. Backticks inside a sentence are part of the text. A fence with nothing after it leaves an
// empty text.
INSTANTIATE_TEST_SUITE_P(
    Ai, Clean,
    ::testing::Values(CleanRow{"a_fence_with_a_language_word", u"```text\nThe hall is full.\n```"_s,
                               u"The hall is full."_s},
                      CleanRow{"a_fence_with_blanks_after_it", u"  ```\nFull.\n```  \n"_s, u"Full."_s},
                      CleanRow{"no_fence_is_only_trimmed", u"  The hall is full.\n"_s,
                               u"The hall is full."_s},
                      CleanRow{"backticks_in_the_middle_stay", u"Use ``` here."_s, u"Use ``` here."_s},
                      CleanRow{"an_opening_fence_alone", u"```"_s, u""_s}),
    RowName());

// Block b3 gets Russian first and English on the strict prompt, so it is kept. Block b1 gets
// Russian both times and is dropped, without turning the whole result into an error.
TEST_F(DeviceTranslationEngineTest, AnAnswerInTheWrongScriptIsRetriedOnceWithTheStrictPrompt)
{
    int attempts = 0;
    backend->setResponder([&](const QString &prompt) {
        ++attempts;
        const bool strict = prompt.contains(u"in no other language or script");
        if (sourceOf(prompt) == u"Der Saal ist voll." && strict)
            return ScriptedLlmBackend::Script{.pieces = {u"The hall is full."_s}};
        return ScriptedLlmBackend::Script{.pieces = {u"Зал полон до отказа."_s}};
    });
    Running<AiResult<TranslationMap>> translating(engine.translate(requestOf({u"b3"_s, u"b1"_s}), {}));
    ASSERT_TRUE(translating.done());
    EXPECT_EQ(*translating.result(), (TranslationMap{{u"b3"_s, u"The hall is full."_s}}));
    EXPECT_EQ(attempts, 4) << "two attempts each, the second block left out";
}

TEST_F(DeviceTranslationEngineTest, ATruncatedAnswerIsRetriedAndThenLeftOut)
{
    backend->setResponder([](const QString &) {
        return ScriptedLlmBackend::Script{.pieces = {u"The hall"_s}, .truncated = true};
    });
    Running<AiResult<TranslationMap>> translating(engine.translate(requestOf({u"b3"_s}), {}));
    ASSERT_TRUE(translating.done());
    // An empty map, not an error: the model did work, but no block got a full answer.
    EXPECT_TRUE(translating.result()->isEmpty());
    EXPECT_EQ(backend->completions().size(), 2);
}

// Only the third block is held, so b1 and b2 are finished when the cancel comes, and b4 must not
// be started after it.
TEST_F(DeviceTranslationEngineTest, CancelDuringTheThirdBlockReturnsTheFirstTwoAndReportsNothingMore)
{
    const auto gate = std::make_shared<TestGate>();
    backend->setResponder([&](const QString &prompt) {
        const QString translation = englishOf(sourceOf(prompt));
        ScriptedLlmBackend::Script script{.pieces = {translation.first(4), translation.sliced(4)}};
        if (sourceOf(prompt) == u"Der Saal ist voll.")
            script.holds = {{1, gate}};
        return script;
    });
    Running<AiResult<TranslationMap>> translating(
        engine.translate(requestOf({u"b1"_s, u"b2"_s, u"b3"_s, u"b4"_s}), listener()));
    ASSERT_FALSE(translating.done());
    engine.cancel();
    // Counted after the cancel and before the gate opens, so a report that comes from the late
    // piece of b3 would show as a larger number.
    const auto heardAtCancel = heard.size();
    gate->open();
    ASSERT_TRUE(translating.done());
    EXPECT_EQ(translating.result()->keys(), (QStringList{u"b1"_s, u"b2"_s}));
    EXPECT_EQ(heard.size(), heardAtCancel);
    EXPECT_EQ(holder->current(), nullptr);
}

TEST_F(DeviceTranslationEngineTest, CancelLeavesATitleOnTheModelAlone)
{
    // The title's turn is interactive here too, so what spares it is its tag and not its kind of
    // work.
    Running<ModelTake> taking(holder->take(ModelWork::interactive, ModelTags::title.toString()));
    ASSERT_TRUE(taking.done());
    engine.cancel();
    EXPECT_FALSE(taking.result().turn->stopped());
    taking.result().turn->end();
}

TEST_F(DeviceTranslationEngineTest, AModelHeldByAnotherInteractiveRequestIsBusy)
{
    // The turn is held under the text tag for the whole request. The translation does not queue
    // behind it, and its count of running translations must be back at zero.
    Running<ModelTake> taking(holder->take(ModelWork::interactive, ModelTags::text.toString()));
    Running<AiResult<TranslationMap>> translating(engine.translate(requestOf({u"b1"_s}), {}));
    ASSERT_TRUE(translating.done());
    EXPECT_EQ(translating.result().error(), AiFailure(AiFailureKind::busy));
    EXPECT_EQ(engine.translating(), 0);
    taking.result().turn->end();
}

TEST_F(DeviceTranslationEngineTest, WithoutAModelOrWithABrokenOneItFails)
{
    path.reset();
    EXPECT_FALSE(engine.available());
    Running<AiResult<TranslationMap>> missing(engine.translate(requestOf({u"b1"_s}), {}));
    ASSERT_TRUE(missing.done());
    EXPECT_EQ(missing.result().error(), AiFailure(AiFailureKind::failed));

    // Now there is a path, but its load fails. The caller gets the same kind of error as with no
    // model at all.
    path = u"/packs/device/broken.gguf"_s;
    backend->failLoadsOf(*path, u"bad magic"_s);
    Running<AiResult<TranslationMap>> broken(engine.translate(requestOf({u"b1"_s}), {}));
    ASSERT_TRUE(broken.done());
    EXPECT_EQ(broken.result().error(), AiFailure(AiFailureKind::failed));
}

TEST_F(DeviceTranslationEngineTest, AModelFailureAfterSomeBlocksGivesThoseBlocks)
{
    backend->setResponder([](const QString &prompt) {
        if (sourceOf(prompt) == u"Der Saal ist voll.")
            return ScriptedLlmBackend::Script{.failure = u"decode failed"_s};
        return ScriptedLlmBackend::Script{.pieces = {englishOf(sourceOf(prompt))}};
    });
    // b3 fails after b1 is done: b1 is kept, and b4, which could have been translated, is no
    // longer in the result.
    Running<AiResult<TranslationMap>> later(engine.translate(requestOf({u"b1"_s, u"b3"_s, u"b4"_s}), {}));
    ASSERT_TRUE(later.done());
    EXPECT_EQ(later.result()->keys(), QStringList{u"b1"_s});

    // With the failing block first there is nothing to give back, so the same failure becomes the
    // error of the request.
    Running<AiResult<TranslationMap>> first(engine.translate(requestOf({u"b3"_s}), {}));
    ASSERT_TRUE(first.done());
    EXPECT_EQ(first.result().error(), AiFailure(AiFailureKind::failed));
}

TEST_F(DeviceTranslationEngineTest, ReleaseStopsTheTranslationAndUnloads)
{
    const auto gate = std::make_shared<TestGate>();
    backend->setResponder([&](const QString &) {
        return ScriptedLlmBackend::Script{.pieces = {u"The hall"_s, u" is full."_s}, .holds = {{1, gate}}};
    });
    Running<AiResult<TranslationMap>> translating(engine.translate(requestOf({u"b3"_s}), listener()));
    EXPECT_EQ(engine.translating(), 1);
    // Called while the completion is held. The model is unloaded at once, before the gate opens,
    // but the translation itself ends only afterwards, with an empty map instead of an error.
    engine.release();
    EXPECT_FALSE(backend->loaded());
    gate->open();
    ASSERT_TRUE(translating.done());
    EXPECT_TRUE(translating.result()->isEmpty());
    EXPECT_EQ(engine.translating(), 0);
    EXPECT_EQ(engine.id(), u"device:gemma-3-4b"_s);
}

} // namespace
