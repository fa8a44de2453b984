/*
 * Runs the on-device text engine against a scripted model and checks what a fix, a write or a
 * rewrite ends with. A test sets `answer`, which turns each prompt into a scripted stream, runs a
 * task, then looks at the result, at the prompts kept in `asked` and at what the backend had to
 * load or complete. Rows cover the length limits and the second, strict attempt. Later tests hold
 * gates or take the model's turn themselves, so `answer` and any gate must be set before the task
 * starts. A turn taken by hand must be ended by hand, because the fixture's teardown expects none
 * to be left.
 */
#include "device_text_fixture.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Differs from `corrected` in its first word alone. Both have 50 units, so a right fix is as long
// as its passage, and a half of it is 25 units: "The weather is nice today".
const QString typo = u"Teh weather is nice today and we walk to the park."_s;
const QString corrected = u"The weather is nice today and we walk to the park."_s;

/// A text of `units` units of English words.
QString englishOf(qsizetype units)
{
    // Words of five units are added until the length is reached, then the tail is cut off: 20001
    // units take 4001 words, which are 20005 units, and lose four. 20000 units are exactly 4000
    // words.
    QString text;
    while (text.size() < units)
        text += u"word "_s;
    return text.first(units);
}

class DeviceTextEngineTest : public DeviceTextFixture
{};

// A task and the refusal it must meet. The whole `AiTooLong` is compared, so a row pins the part
// that is blamed and the limit that is told, not just the fact of a refusal.
struct LimitRow {
    std::string name;
    TextTask task;
    /// None: the task goes on to the model.
    std::optional<AiTooLong> refused;
};

// The base is already a test class, so the row comes in through `WithParamInterface`;
// `TestWithParam` would add a second `Test` base.
class Limits : public DeviceTextEngineTest, public ::testing::WithParamInterface<LimitRow>
{};

TEST_P(Limits, RefuseATextThatCannotFitBeforeAnyTurn)
{
    const LimitRow &row = GetParam();
    // Whatever is asked comes back as it was: a fix that stands.
    answer = [](const ReadPrompt &read) { return says(read.text); };
    const AiResult<QString> result = runNow(row.task);
    if (row.refused) {
        // Stops the test on a success, so that the error below is read only when there is one.
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), AiFailure(*row.refused));
        EXPECT_TRUE(backend->loads().isEmpty()) << "no turn, no load";
        EXPECT_TRUE(backend->completions().isEmpty());
    } else {
        // Only the fact that the model was asked counts here. The result of an accepted task is
        // not checked.
        EXPECT_FALSE(backend->completions().isEmpty());
    }
}

// 41 units forty times are 1640, under 2000 units, so this request is refused for its tokens: at
// 0.4 a Cyrillic letter it comes to about 656, over the 250 allowed.
const QString russianAsk = u"сделай текст короче и живее, пожалуйста, "_s.repeated(40);

// The passage is limited in units, the instruction and the draft in estimated tokens, and a token
// limit is told as a number of letters. At 0.3 tokens a Latin letter, a draft of 4000 units is
// about 1200 tokens, over 1016, and the limit told is 1016 / 0.3, cut to 3386. At 0.4 a Cyrillic
// letter, 8129 units are about 3251 tokens and the limit told is 1016 / 0.4 = 2540.
INSTANTIATE_TEST_SUITE_P(
    Rows, Limits,
    ::testing::Values(
        LimitRow{"a_fix_of_20001_units", FixText{.language = u"en"_s, .text = englishOf(20001)},
                 AiTooLong{.part = TooLongPart::text, .limit = 20000}},
        LimitRow{"a_fix_of_exactly_20000_units", FixText{.language = u"en"_s, .text = englishOf(20000)},
                 std::nullopt},
        LimitRow{"a_rewrite_of_20001_units",
                 RewriteText{.language = u"en"_s, .text = englishOf(20001), .instruction = u"shorter"_s},
                 AiTooLong{.part = TooLongPart::text, .limit = 20000}},
        // 1900 units of English are estimated at 570 tokens: 250 tokens are 833 Latin letters.
        LimitRow{"an_english_instruction_of_1900_units",
                 WriteText{.language = u"en"_s, .instruction = englishOf(1900)},
                 AiTooLong{.part = TooLongPart::instruction, .limit = 833}},
        LimitRow{"an_instruction_over_2000_units",
                 RewriteText{.language = u"en"_s, .text = typo, .instruction = englishOf(2001)},
                 AiTooLong{.part = TooLongPart::instruction, .limit = 833}},
        // The limit is told in the language of the request, not of the task.
        LimitRow{"a_russian_instruction_in_an_english_task",
                 WriteText{.language = u"en"_s, .instruction = russianAsk},
                 AiTooLong{.part = TooLongPart::instruction, .limit = 625}},
        LimitRow{"a_draft_over_1016_tokens",
                 WriteText{.language = u"en"_s, .instruction = u"shorter"_s, .text = englishOf(4000)},
                 AiTooLong{.part = TooLongPart::draft, .limit = 3386}},
        LimitRow{"a_russian_draft_over_8128_units",
                 WriteText{.language = u"ru"_s, .instruction = u"короче"_s, .text = u"а"_s.repeated(8129)},
                 AiTooLong{.part = TooLongPart::draft, .limit = 2540}}),
    RowName());

struct CharsRow {
    std::string name;
    qint64 tokens;
    QString language;
    int chars;
};

// `charsFor` is called on the class, without an engine or a model, so these rows need no device
// fixture.
class CharsFor : public ::testing::TestWithParam<CharsRow>
{};

TEST_P(CharsFor, CountsTheLettersOfTheLanguagesScript)
{
    EXPECT_EQ(DeviceTextEngine::charsFor(GetParam().tokens, GetParam().language), GetParam().chars);
}

// The result is rounded down, so the letters told still fit the budget: 250 / 0.3 is 833.3 and
// gives 833, while 250 / 0.4 is 625 exactly. Neither a region, nor an underscore, nor capitals in
// the tag change the script. The last row compares with the value for Thai instead of a fixed
// number, so it holds if the rate for Thai changes.
INSTANTIATE_TEST_SUITE_P(Rows, CharsFor,
                         ::testing::Values(CharsRow{"latin_draft", 1016, u"en"_s, 3386},
                                           CharsRow{"latin_instruction", 250, u"en"_s, 833},
                                           CharsRow{"a_region_tag", 250, u"pt-BR"_s, 833},
                                           CharsRow{"an_underscore_tag", 250, u"DE_at"_s, 833},
                                           CharsRow{"cyrillic_draft", 1016, u"ru"_s, 2540},
                                           CharsRow{"cyrillic_instruction", 250, u"uk"_s, 625},
                                           CharsRow{"an_unknown_language_counts_as_thai", 250, u"xx"_s,
                                                    DeviceTextEngine::charsFor(250, u"th"_s)}),
                         RowName());

// A task with its two scripted answers. With `firstCutOff` the first one is sent as truncated,
// which gets even a good text refused. `asked` is the kind of question that both prompts must put.
struct AttemptRow {
    std::string name;
    TextTask task;
    /// The first answer is refused, the strict one stands.
    QString first;
    bool firstCutOff;
    QString second;
    Asked asked;
};

class Attempts : public DeviceTextEngineTest, public ::testing::WithParamInterface<AttemptRow>
{};

TEST_P(Attempts, AStrictAttemptFollowsARefusedAnswer)
{
    const AttemptRow &row = GetParam();
    // The answer depends on the strict mark, not on a count of calls. If the engine repeated its
    // plain prompt, it would get the refused answer again and the test would fail.
    answer = [&row](const ReadPrompt &read) {
        if (read.strict)
            return says(row.second);
        return row.firstCutOff ? cutOff(row.first) : says(row.first);
    };
    const AiResult<QString> result = runNow(row.task);
    ASSERT_TRUE(result.ok()) << toString(result.error()).toStdString();
    EXPECT_EQ(*result, row.second);
    // Asserted before the indexing below, since a first answer that was accepted would leave a
    // single entry.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(kinds(), (QList<Asked>{row.asked, row.asked}));
    EXPECT_FALSE(asked[0].strict);
    EXPECT_TRUE(asked[1].strict);
}

// Two paragraphs with a blank line between them, so that a write which loses its paragraph break
// is noticed.
const QString welcome = u"Good evening and welcome, dear guests.\n\nWe are glad you came tonight."_s;

// In the two cut-off rows both answers are the same text, so nothing but the truncated mark can
// cause the second attempt. The fix that is far too long adds four times 73 units to a right
// answer of 50, 342 in all. The last two rows refuse a rewrite that equals its passage and one
// that opens with the word of the instruction.
INSTANTIATE_TEST_SUITE_P(
    Rows, Attempts,
    ::testing::Values(
        AttemptRow{"a_write_cut_off_at_its_cap",
                   WriteText{.language = u"en"_s, .instruction = u"a short welcome for the guests"_s},
                   welcome, true, welcome, Asked::write},
        AttemptRow{"a_write_in_the_wrong_script",
                   WriteText{.language = u"en"_s, .instruction = u"a short welcome for the guests"_s},
                   u"Добрый вечер и добро пожаловать, дорогие гости."_s, false, welcome, Asked::write},
        AttemptRow{
            "a_fix_far_too_long", FixText{.language = u"en"_s, .text = typo},
            corrected
                + u" And then we sit on a bench and talk about the old days for a long while."_s.repeated(4),
            false, corrected, Asked::fix},
        AttemptRow{"a_fix_cut_off", FixText{.language = u"en"_s, .text = typo}, corrected, true, corrected,
                   Asked::fix},
        AttemptRow{"a_rewrite_that_changed_nothing",
                   RewriteText{.language = u"en"_s, .text = typo, .instruction = u"livelier"_s}, typo, false,
                   u"What a glorious day! Off we go to the park."_s, Asked::rewrite},
        AttemptRow{"a_rewrite_that_writes_the_ask",
                   RewriteText{.language = u"en"_s, .text = typo, .instruction = u"livelier"_s},
                   u"Livelier: the weather is nice today."_s, false,
                   u"What a glorious day! Off we go to the park."_s, Asked::rewrite}),
    RowName());

TEST_F(DeviceTextEngineTest, AWriteWithTwoRefusedAnswersIsUnwritten)
{
    // The strict prompt gets a truncated answer too. After two completions the task gives up:
    // there is no third attempt, and the text that did arrive is not handed out as a result.
    answer = [](const ReadPrompt &) { return cutOff(welcome); };
    const AiResult<QString> result = runNow(WriteText{.language = u"en"_s,
                                                      .instruction = u"a short welcome for the guests"_s});
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().unwritten());
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(DeviceTextEngineTest, AWriteKeepsTheParagraphsWithoutATitleLine)
{
    // The lone first line and the blank line after it are dropped, while the break between the two
    // real paragraphs stays.
    answer = [](const ReadPrompt &) { return says(u"Welcome\n\n"_s + welcome); };
    const AiResult<QString> result = runNow(WriteText{.language = u"en"_s,
                                                      .instruction = u"a short welcome for the guests"_s});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(*result, welcome);
}

TEST_F(DeviceTextEngineTest, AOneParagraphRewriteWhoseEveryAnswerIsThePieceIsUnwritten)
{
    // Handing the passage back counts as a rewrite that changed nothing, for the plain prompt and
    // for the strict one alike.
    answer = [](const ReadPrompt &read) { return says(read.text); };
    const AiResult<QString> result = runNow(
        RewriteText{.language = u"en"_s, .text = typo, .instruction = u"livelier"_s});
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().unwritten());
    EXPECT_FALSE(kinds().contains(Asked::scope)) << "one paragraph asks no planning question";
}

TEST_F(DeviceTextEngineTest, AFixKeepsCueLinesAndLineBreaksAndCorrectsEachParagraph)
{
    // Two paragraphs to correct, amid things that must come back untouched: two leading spaces, a
    // blank line, the `##>` line, two trailing spaces and the final line break.
    const QString text = u"  "_s + typo + u"\n\n##> SLIDE 2\nTeh end is near.  \n"_s;
    answer = [](const ReadPrompt &read) {
        // A copy, because `replace` edits in place and the reading is const.
        QString fixed = read.text;
        return says(fixed.replace(u"Teh"_s, u"The"_s));
    };
    QStringList heard;
    const AiResult<QString> result = runNow(FixText{.language = u"en"_s, .text = text},
                                            [&](const QString &preview) { heard.append(preview); });
    ASSERT_TRUE(result.ok()) << toString(result.error()).toStdString();
    EXPECT_EQ(*result, u"  "_s + corrected + u"\n\n##> SLIDE 2\nThe end is near.  \n"_s);
    // Each paragraph's answer, trimmed, is what the model was given.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].text, typo);
    EXPECT_EQ(asked[1].text, u"Teh end is near."_s);
    // The preview grows: the first paragraph while written, then done,
    // then the second after the lines between.
    EXPECT_TRUE(heard.contains(u"  "_s + corrected.first(corrected.size() / 2)));
    // The finished paragraph comes with the blank line and the cue line after it, but without the
    // line break that leads to the next paragraph.
    EXPECT_TRUE(heard.contains(u"  "_s + corrected + u"\n\n##> SLIDE 2"_s));
    EXPECT_EQ(heard.last(), *result);
    // Empty previews are let through. Every other one after the first must begin with the two
    // spaces of the source, even while a paragraph is half written.
    for (qsizetype i = 1; i < heard.size(); ++i) {
        if (!heard[i].isEmpty()) {
            EXPECT_TRUE(heard[i].startsWith(u"  "_s)) << heard[i].toStdString();
        }
    }
}

TEST_F(DeviceTextEngineTest, ALaterParagraphOfAFixSeesThePreviousOneAsCorrected)
{
    answer = [](const ReadPrompt &read) {
        QString fixed = read.text;
        return says(fixed.replace(u"Teh"_s, u"The"_s));
    };
    const AiResult<QString> result = runNow(FixText{.language = u"en"_s,
                                                    .text = typo + u"\nTeh end is near."_s});
    ASSERT_TRUE(result.ok());
    // One paragraph of two lines: one completion.
    EXPECT_EQ(asked.size(), 1);
    // `asked` goes on growing over both runs: entry 0 belongs to the first, entries 1 and 2 are
    // the two paragraphs of this one.
    const AiResult<QString> two = runNow(
        FixText{.language = u"en"_s, .text = typo + u"\n\nTeh end of the walk is near the lake."_s});
    ASSERT_TRUE(two.ok());
    ASSERT_EQ(asked.size(), 3);
    // The request holds `typo` alone, so the corrected sentence can only have come from the answer
    // to the first paragraph.
    EXPECT_TRUE(asked[2].prompt.contains(corrected)) << "the context before is the corrected paragraph";
}

TEST_F(DeviceTextEngineTest, APieceThatLeavesNoRoomForAnAnswerIsNeverSent)
{
    // One word of 16000 units is one piece of over 4000 tokens: with the
    // prompt around it nothing of the context is left for an answer.
    answer = [](const ReadPrompt &read) { return says(read.text); };
    // 16000 units pass the limit of 20000 that is checked at the start, so the task ends as
    // unwritten and not as too long. At 0.3 tokens a letter the piece is about 4800 tokens.
    const AiResult<QString> result = runNow(FixText{.language = u"en"_s, .text = QString(16000, u'a')});
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().unwritten());
    EXPECT_TRUE(backend->completions().isEmpty());
}

TEST_F(DeviceTextEngineTest, AModelFailureIsAFailedTaskAndEndsTheTurn)
{
    // A piece arrives before the failure and must not pass for an answer. That the turn is ended
    // is checked by the fixture's teardown.
    answer = [](const ReadPrompt &) { return Script{.pieces = {u"The"_s}, .failure = u"decode failed"_s}; };
    const AiResult<QString> result = runNow(FixText{.language = u"en"_s, .text = typo});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), AiFailure(AiFailureKind::failed));
}

TEST_F(DeviceTextEngineTest, NoModelIsAFailedTask)
{
    // The holder gets the path from a callback that reads this member, so clearing it takes the
    // model away from an engine that is already built.
    path.reset();
    const AiResult<QString> result = runNow(FixText{.language = u"en"_s, .text = typo});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), AiFailure(AiFailureKind::failed));
    EXPECT_FALSE(engine.available());
}

TEST_F(DeviceTextEngineTest, AnotherInteractiveTurnMakesTheEngineBusy)
{
    // An interactive turn is not pushed aside by another one. The fix has to fail at once instead
    // of waiting, since `runNow` reports a task that is still running.
    Running<ModelTake> translating(holder->take(ModelWork::interactive, ModelTags::translation.toString()));
    ASSERT_TRUE(translating.done());
    ASSERT_TRUE(translating.result().turn);
    const AiResult<QString> result = runNow(FixText{.language = u"en"_s, .text = typo});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), AiFailure(AiFailureKind::busy));

    engine.cancel();
    EXPECT_FALSE(translating.result().turn->stopped()) << "a translation is never stopped by the text engine";
    // Without this the holder would still have a current turn at teardown.
    translating.result().turn->end();
}

TEST_F(DeviceTextEngineTest, AnInteractiveTaskPreemptsATitle)
{
    // A background turn has to yield, unlike the interactive one in the test before.
    Running<ModelTake> titling(holder->take(ModelWork::background, ModelTags::title.toString()));
    ASSERT_TRUE(titling.result().turn);
    answer = [](const ReadPrompt &) { return says(corrected); };
    Running<AiResult<QString>> running(engine.run(FixText{.language = u"en"_s, .text = typo}, {}));
    EXPECT_TRUE(titling.result().turn->stopped());
    // Being stopped does not free the model by itself: whoever took the turn still has to end it,
    // and the fix is expected to be done after that.
    titling.result().turn->end();
    ASSERT_TRUE(running.done());
    ASSERT_TRUE(running.result().ok());
    EXPECT_EQ(*running.result(), corrected);
}

TEST_F(DeviceTextEngineTest, CancelWhileTheModelLoadsIsACancelAndTheModelStaysLoaded)
{
    // The order is the point: the load is held before the task starts, the cancel comes while it
    // waits, and the gate opens last. The cancel drops the task but not the load.
    auto loading = std::make_shared<TestGate>();
    backend->holdLoad(loading);
    Running<AiResult<QString>> running(engine.run(FixText{.language = u"en"_s, .text = typo}, {}));
    ASSERT_FALSE(running.done());
    engine.cancel();
    loading->open();
    ASSERT_TRUE(running.done());
    ASSERT_FALSE(running.result().ok());
    EXPECT_TRUE(running.result().error().cancelled());
    EXPECT_TRUE(backend->completions().isEmpty());
    EXPECT_TRUE(backend->loaded());
}

TEST_F(DeviceTextEngineTest, CancelDuringACompletionIsACancel)
{
    auto held = std::make_shared<TestGate>();
    // The gate keeps the completion open, so the cancel falls into the middle of an answer.
    answer = [held](const ReadPrompt &) {
        return Script{.pieces = {u"The "_s, u"weather"_s}, .holds = {{1, held}}};
    };
    Running<AiResult<QString>> running(engine.run(FixText{.language = u"en"_s, .text = typo}, {}));
    ASSERT_FALSE(running.done());
    engine.cancel();
    held->open();
    ASSERT_TRUE(running.done());
    ASSERT_FALSE(running.result().ok());
    EXPECT_TRUE(running.result().error().cancelled());
    EXPECT_EQ(backend->completions().size(), 1) << "no strict attempt after a cancel";
}

TEST_F(DeviceTextEngineTest, CancelBetweenCompletionsIsACancel)
{
    answer = [](const ReadPrompt &read) {
        QString fixed = read.text;
        return says(fixed.replace(u"Teh"_s, u"The"_s));
    };
    // Lets `cancel` be called once only, even if the same preview came again, and shows afterwards
    // that the moment was reached at all.
    bool cancelled = false;
    // The cancel is called from inside the preview callback. The source has "\n\n" between its
    // paragraphs, and the preview waited for has one "\n", since the break that leads to the
    // second paragraph is not there yet.
    const AiResult<QString> result = runNow(
        FixText{.language = u"en"_s, .text = typo + u"\n\nTeh end is near."_s}, [&](const QString &preview) {
            // The first paragraph is done: stop before the second.
            if (!cancelled && preview == corrected + u'\n') {
                cancelled = true;
                engine.cancel();
            }
        });
    ASSERT_TRUE(cancelled);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().cancelled());
    EXPECT_EQ(backend->completions().size(), 1);
}

TEST_F(DeviceTextEngineTest, AnEngineGoneBeforeItsTaskEndsLeavesTheTaskRunning)
{
    auto held = std::make_shared<TestGate>();
    answer = [held](const ReadPrompt &) { return Script{.pieces = {corrected}, .holds = {{0, held}}}; };
    // An engine of its own over the shared holder, because the fixture's engine is a plain member
    // and lives until the test ends.
    auto standing = std::make_unique<DeviceTextEngine>(holder);
    Running<AiResult<QString>> running(standing->run(FixText{.language = u"en"_s, .text = typo}, {}));
    // Reset while the answer is still held. Destroying the engine is no cancel: the task keeps
    // what it needs and returns its fix once the gate opens.
    standing.reset();
    held->open();
    ASSERT_TRUE(running.done());
    ASSERT_TRUE(running.result().ok());
    EXPECT_EQ(*running.result(), corrected);
}

} // namespace
