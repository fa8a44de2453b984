/*
 * Tests the rewriting of a whole text with a scripted `answer` in place of the model. A test sets
 * `answer`, runs one request, then checks the final text and the questions recorded in `asked`.
 * The questions come in stages: the scope first, then either a rewrite of the one paragraph named,
 * or a restated instruction, a question about length and a revision run by run. `answer` has to be
 * set before the request starts, as it is called while the request runs. The rows at the end check
 * the splitting into runs directly, without a model.
 */
#include "device_text_fixture.h"

#include "kestrovale/ai/assist_plan.h"
#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// `town` is built from these sentences and must stay below them: objects at namespace scope in one
// file are initialised from top to bottom. The scripts rely on "small" being only in `harbour` and
// "cafes" only in `lights`.
const QString harbour = u"Our town has a small harbour with old boats."_s;
const QString pier = u"Every morning the fishermen sell their catch on the pier."_s;
const QString lights = u"In the evening the lights of the cafes come on."_s;
const QString newPier = u"At dawn each day, fresh fish changes hands right there by the water."_s;
// Three paragraphs, a cue line, blank lines and a line break at the end.
const QString town = harbour + u"\n\n##> PAUSE\n"_s + pier + u"\n\n"_s + lights + u"\n"_s;

/// `count` words "<stem>1 <stem>2 ...".
QString wordsOf(const QString &stem, int count, int from = 1)
{
    // `from` is the number of the first word: stem "bay", count 2 and from 66 give "bay66 bay67".
    // The numbers make the words differ, so a lost or doubled one shows in a comparison.
    QStringList words;
    for (int i = from; i < from + count; ++i)
        words.append(stem + QString::number(i));
    return words.join(u' ');
}

class WholeText : public DeviceTextFixture
{
protected:
    AiResult<QString> rewrite(const QString &text, const QString &instruction)
    {
        return runNow(RewriteText{.language = u"en"_s, .text = text, .instruction = instruction});
    }
    qsizetype count(Asked kind) const { return kinds().count(kind); }
};

// The cue line has no paragraph number: `harbour` is 1 and `pier` is 2, so the answer "2" has to
// reach `pier`.
TEST_F(WholeText, AScopeThatNamesAParagraphRewritesOnlyItsRange)
{
    answer = [](const ReadPrompt &read) {
        if (read.asked == Asked::scope)
            return says(u"2"_s);
        return says(read.text == pier ? newPier : u"something else entirely, written here"_s);
    };
    const AiResult<QString> result = rewrite(town, u"make the second paragraph warmer"_s);
    ASSERT_TRUE(result.ok()) << toString(result.error()).toStdString();
    QString expected = town;
    expected.replace(pier, newPier);
    EXPECT_EQ(*result, expected) << "every other unit is kept";
    EXPECT_EQ(kinds(), (QList<Asked>{Asked::scope, Asked::rewrite}));
    EXPECT_TRUE(asked[1].prompt.contains(harbour)) << "the text before is the paragraph's context";
}

struct RestateRow {
    std::string name;
    QString scope;
    QString instruction;
    /// What the rewrite of a named paragraph answers.
    QString named;
    QString restated = u"Make the text warmer."_s;
};

class LeadsToRestating : public WholeText, public ::testing::WithParamInterface<RestateRow>
{};

// `town` falls into two runs at its cue line: `harbour`, then `pier` with `lights`. One replaced
// word lies in each, so the expected text comes out only if both runs are revised and the cue line
// and blank lines are kept.
TEST_P(LeadsToRestating, AndTheWholeTextIsRevised)
{
    const RestateRow &row = GetParam();
    answer = [&row](const ReadPrompt &read) {
        switch (read.asked) {
        case Asked::scope:
            return says(row.scope);
        case Asked::rewrite:
            // An empty `named` echoes the paragraph, so the rewrite changes nothing and the plan
            // moves on to the whole text.
            return says(row.named.isEmpty() ? read.text : row.named);
        case Asked::restate:
            return says(row.restated);
        case Asked::shorter:
            return says(u"NO"_s);
        case Asked::revise: {
            QString revised = read.text;
            return says(revised.replace(u"small"_s, u"lovely little"_s).replace(u"cafes"_s, u"cosy cafes"_s));
        }
        default:
            return Script{.failure = u"not asked"_s};
        }
    };
    const AiResult<QString> result = rewrite(town, row.instruction);
    ASSERT_TRUE(result.ok()) << toString(result.error()).toStdString();
    EXPECT_EQ(count(Asked::restate), 1);
    EXPECT_EQ(count(Asked::shorter), 1);
    QString expected = town;
    expected.replace(u"small"_s, u"lovely little"_s).replace(u"cafes"_s, u"cosy cafes"_s);
    EXPECT_EQ(*result, expected);
}

// In the last row scope "1" leads to `harbour`, but the answer lacks the "Porto" of the
// instruction, so the single rewrite does not stand. The expected revision has no "Porto" either:
// the name decides about the paragraph here, not about the runs.
INSTANTIATE_TEST_SUITE_P(
    Rows, LeadsToRestating,
    ::testing::Values(RestateRow{"no_scope", u"ALL"_s, u"warmer"_s, QString()},
                      RestateRow{"a_scope_read_twice_as_nothing", u"perhaps"_s, u"warmer"_s, QString()},
                      // The rewrite of paragraph 3 comes back as it was, twice: kept, so nothing changed.
                      RestateRow{"a_named_paragraph_left_unchanged", u"3"_s, u"warmer ending"_s, QString()},
                      RestateRow{"a_name_of_the_request_lost", u"1"_s, u"call the harbour Porto"_s,
                                 u"Our town has a tiny marina with old boats."_s,
                                 u"Call the harbour Porto."_s}),
    RowName());

TEST_F(WholeText, FiftyOneParagraphsSkipTheScopeQuestion)
{
    QStringList paragraphs;
    for (int i = 1; i <= 51; ++i)
        paragraphs.append(u"Paragraph %1 tells of the sea."_s.arg(i));
    answer = [](const ReadPrompt &read) {
        if (read.asked == Asked::restate)
            return says(u"Make the text warmer."_s);
        if (read.asked == Asked::shorter)
            return says(u"NO"_s);
        QString revised = read.text;
        return says(revised.replace(u"the sea"_s, u"the warm sea"_s));
    };
    const AiResult<QString> result = rewrite(paragraphs.join(u"\n\n"_s), u"warmer"_s);
    ASSERT_TRUE(result.ok()) << toString(result.error()).toStdString();
    EXPECT_EQ(count(Asked::scope), 0);
    EXPECT_EQ(kinds().first(), Asked::restate);
}

// Each line of the restated answer is an instruction of its own, carried out in turn. The text has
// no cue line and is one run, so coming back unchanged counts as a failed attempt: it is tried
// once more, then skipped. The second instruction still runs, which makes 2 + 1 = 3 revisions.
TEST_F(WholeText, ARestatedInstructionThatCannotBeCarriedOutIsSkipped)
{
    const QString text = harbour + u"\n\n"_s + pier;
    const QString formal = u"Make the text more formal."_s;
    answer = [&](const ReadPrompt &read) {
        switch (read.asked) {
        case Asked::scope:
            return says(u"ALL"_s);
        case Asked::restate:
            return says(formal + u"\nMention the sea."_s);
        case Asked::shorter:
            return says(u"NO"_s);
        case Asked::revise:
            // The prompt has to tell the two passes apart, since the text is the same in both: the
            // skipped instruction left it as it was.
            if (read.prompt.contains(formal))
                return says(read.text);
            return says(u"Our town has a small harbour by the sea, with old boats.\n\n"_s + pier);
        default:
            return Script{.failure = u"not asked"_s};
        }
    };
    const AiResult<QString> result = rewrite(text, u"more formal and mention the sea"_s);
    ASSERT_TRUE(result.ok()) << toString(result.error()).toStdString();
    EXPECT_EQ(*result, u"Our town has a small harbour by the sea, with old boats.\n\n"_s + pier);
    EXPECT_EQ(count(Asked::revise), 3) << "two attempts of the first instruction, one of the second";
}

struct TargetRow {
    std::string name;
    /// Words of every answer of the revision.
    int answerWords;
    qsizetype revisions;
};

class WordTarget : public WholeText, public ::testing::WithParamInterface<TargetRow>
{};

// Half of 200 words is 100, and 30 percent more is 130. So 130 words are taken at once, while 131
// lead to a strict second attempt. That one answers 132 words, neither fits, and the shorter first
// answer is the result in that row too.
TEST_P(WordTarget, OfHalfA200WordTextIs100WithThirtyPercentLeeway)
{
    const TargetRow &row = GetParam();
    const QString text = wordsOf(u"sea"_s, 100) + u"\n\n"_s + wordsOf(u"sea"_s, 100, 101);
    // For 131 words, 65 go into the first paragraph and 66 into the second, so the rounding down
    // loses none.
    const int firstHalf = row.answerWords / 2;
    const QString shortened = wordsOf(u"bay"_s, firstHalf) + u"\n\n"_s
        + wordsOf(u"bay"_s, row.answerWords - firstHalf, firstHalf + 1);
    answer = [&](const ReadPrompt &read) {
        switch (read.asked) {
        case Asked::scope:
            return says(u"ALL"_s);
        case Asked::restate:
            return says(u"Make the text about half as long."_s);
        case Asked::shorter:
            return says(u"HALF"_s);
        case Asked::revise:
            return says(read.strict ? shortened + u" extra"_s : shortened);
        default:
            return Script{.failure = u"not asked"_s};
        }
    };
    const AiResult<QString> result = rewrite(text, u"shorter"_s);
    ASSERT_TRUE(result.ok()) << toString(result.error()).toStdString();
    EXPECT_EQ(*result, shortened) << "the result, or the fallback with fewer words";
    ASSERT_EQ(count(Asked::revise), row.revisions);
    // The revision is the last question asked. Its plain wording names a goal, the strict one a
    // ceiling of the same 100 words, without the leeway.
    EXPECT_TRUE(asked.last().prompt.contains(row.revisions == 1 ? u"Make it about 100 words long."_s
                                                                : u"It must be no longer than 100 words"_s));
}

INSTANTIATE_TEST_SUITE_P(Rows, WordTarget,
                         ::testing::Values(TargetRow{"130_words_stand", 130, 1},
                                           TargetRow{"131_words_are_only_a_fallback", 131, 2}),
                         RowName());

TEST_F(WholeText, ALongTextIsRevisedInRunsOfAbout900Tokens)
{
    // From the second on, a paragraph is 170 words of 7 units and 169 spaces, 1359 units. At 264
    // tokens for 879 units that is about 408 tokens, so two fit a run of 900 and three do not.
    QStringList paragraphs;
    for (int i = 0; i < 6; ++i)
        paragraphs.append(wordsOf(u"sea"_s, 170, i * 1000));
    answer = [](const ReadPrompt &read) {
        if (read.asked == Asked::scope)
            return says(u"ALL"_s);
        if (read.asked == Asked::restate)
            return says(u"Make the text calmer."_s);
        if (read.asked == Asked::shorter)
            return says(u"NO"_s);
        QString revised = read.text;
        return says(revised.replace(u"sea"_s, u"bay"_s));
    };
    const QString text = paragraphs.join(u"\n\n"_s);
    const AiResult<QString> result = rewrite(text, u"calmer"_s);
    ASSERT_TRUE(result.ok()) << toString(result.error()).toStdString();
    EXPECT_EQ(*result, QString(text).replace(u"sea"_s, u"bay"_s));
    EXPECT_GE(count(Asked::revise), 2);
    for (const ReadPrompt &read : std::as_const(asked)) {
        if (read.asked == Asked::revise) {
            EXPECT_LE(LanguageGuard::estimatedTokens(read.text), 900 + 5);
        }
    }
}

// The long paragraph alone passes the budget, so it is split between its sentences and the pieces
// are asked as rewrites, not as a revision. A piece whose attempts all fail stays as it was, while
// the other piece and the next run still change.
TEST_F(WholeText, ARunOverTheBudgetGoesPieceByPieceAndKeepsPiecesThatFail)
{
    // One paragraph of two sentences of about 500 tokens each, then a short one.
    const QString first = wordsOf(u"sea"_s, 260) + u"."_s;
    // Numbering from 500 keeps this sentence unlike the first, so `read.text == first` picks out
    // one piece.
    const QString second = wordsOf(u"sea"_s, 260, 500) + u"."_s;
    const QString longParagraph = first + u" "_s + second;
    const QString text = longParagraph + u"\n\n"_s + harbour;
    answer = [&](const ReadPrompt &read) {
        switch (read.asked) {
        case Asked::scope:
            return says(u"ALL"_s);
        case Asked::restate:
            return says(u"Make the text calmer."_s);
        case Asked::shorter:
            return says(u"NO"_s);
        case Asked::rewrite:
            // The first piece never finds an answer; the second does.
            if (read.text == first)
                return cutOff(first);
            return says(QString(read.text).replace(u"sea"_s, u"bay"_s));
        case Asked::revise:
            return says(QString(read.text).replace(u"small"_s, u"quiet"_s));
        default:
            return Script{.failure = u"not asked"_s};
        }
    };
    const AiResult<QString> result = rewrite(text, u"calmer"_s);
    ASSERT_TRUE(result.ok()) << toString(result.error()).toStdString();
    EXPECT_EQ(*result,
              first + u" "_s + QString(second).replace(u"sea"_s, u"bay"_s) + u"\n\n"_s
                  + QString(harbour).replace(u"small"_s, u"quiet"_s));
    EXPECT_EQ(count(Asked::rewrite), 3) << "two attempts of the first piece, one of the second";
}

// The three lines have no blank line between them, and the answer must keep that layout: its blank
// lines, even one holding a space, become single line breaks. `harbour` is one line with no such
// layout, so its answer keeps the blank line.
TEST_F(WholeText, ARunOfLinesGetsTheBlankLinesOfAnAnswerAsLineBreaks)
{
    const QString lines = u"Line one of the song.\nLine two of the song.\nLine three of the song."_s;
    const QString text = lines + u"\n\n##> CHORUS\n"_s + harbour;
    answer = [&](const ReadPrompt &read) {
        switch (read.asked) {
        case Asked::scope:
            return says(u"ALL"_s);
        case Asked::restate:
            return says(u"Make the text livelier."_s);
        case Asked::shorter:
            return says(u"NO"_s);
        case Asked::revise:
            // A run before a cue line ends in a line break that stands for the blank line, but the
            // text read from the prompt has none; this comparison relies on that.
            if (read.text == lines)
                return says(u"First bright line.\n\nSecond bright line.\n \nThird bright line."_s);
            return says(u"Our town keeps a tiny harbour.\n\nIts boats are old."_s);
        default:
            return Script{.failure = u"not asked"_s};
        }
    };
    const AiResult<QString> result = rewrite(text, u"livelier"_s);
    ASSERT_TRUE(result.ok()) << toString(result.error()).toStdString();
    EXPECT_EQ(*result,
              u"First bright line.\nSecond bright line.\nThird bright line.\n\n##> CHORUS\n"
              u"Our town keeps a tiny harbour.\n\nIts boats are old."_s);
}

// `town` has two runs, and each is asked once: an echo is not retried here, unlike in a text of a
// single run. With no run changed at all, the request ends as unwritten instead of handing back
// the same text as a success.
TEST_F(WholeText, RunsThatAllComeBackUnchangedAreUnwritten)
{
    answer = [](const ReadPrompt &read) {
        switch (read.asked) {
        case Asked::scope:
            return says(u"ALL"_s);
        case Asked::restate:
            return says(u"Make the text warmer."_s);
        case Asked::shorter:
            return says(u"NO"_s);
        default:
            return says(read.text);
        }
    };
    const AiResult<QString> result = rewrite(town, u"warmer"_s);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().unwritten());
    EXPECT_EQ(count(Asked::revise), 2) << "a run of a text of parts that does not change is no failure";
}

TEST_F(WholeText, ACancelDuringAPlanningQuestionEndsTheTask)
{
    auto held = std::make_shared<TestGate>();
    answer = [held](const ReadPrompt &) { return Script{.pieces = {u"ALL"_s}, .holds = {{0, held}}}; };
    Running<AiResult<QString>> running(
        engine.run(RewriteText{.language = u"en"_s, .text = town, .instruction = u"warmer"_s}, {}));
    // The cancel has to come while the answer is still held; with the gate opened first, the scope
    // could be read and the next question asked. The single completion counted below shows that
    // the late "ALL" led to nothing more.
    engine.cancel();
    held->open();
    ASSERT_TRUE(running.done());
    ASSERT_FALSE(running.result().ok());
    EXPECT_TRUE(running.result().error().cancelled());
    EXPECT_EQ(backend->completions().size(), 1);
}

} // namespace

#include "device_text_steps.h"

namespace {

// In `runs`, `true` marks a run of paragraphs and `false` a line copied as it stands.
struct RunsRow {
    std::string name;
    QString text;
    QList<device_text::Run> runs;
};

class RunsOf : public ::testing::TestWithParam<RunsRow>
{};

TEST_P(RunsOf, GroupParagraphsBetweenCueLinesWithinTheBudgetAndGiveTheTextBack)
{
    const RunsRow &row = GetParam();
    const QList<device_text::Run> runs = device_text::runsOf(PassageParts::of(row.text));
    EXPECT_EQ(runs, row.runs);
    // Runs are parted by exactly one line break, so a blank line after a paragraph is kept as a
    // break at the end of its run: "x\n" and "##> A" join to "x", a blank line and "##> A".
    QStringList texts;
    for (const device_text::Run &run : runs)
        texts.append(run.text);
    EXPECT_EQ(texts.join(u'\n'), row.text);
}

// Paragraphs of 110 words of 7 units are 879 units, 264 tokens: three and
// their blank lines fit a run of 900, a fourth does not.
const QString p1 = wordsOf(u"sea"_s, 110, 1000);
const QString p2 = wordsOf(u"sea"_s, 110, 2000);
const QString p3 = wordsOf(u"sea"_s, 110, 3000);
const QString p4 = wordsOf(u"sea"_s, 110, 4000);

// Three paragraphs are about 3 * 264 = 792 tokens and a fourth would make about 1056, so `p4`
// opens a run without a cue line. A blank line between two cue lines has no paragraph to join and
// becomes an empty run.
INSTANTIATE_TEST_SUITE_P(
    Rows, RunsOf,
    ::testing::Values(RunsRow{"a_cue_line_parts_two_runs",
                              harbour + u"\n\n##> PAUSE\n"_s + pier,
                              {{true, harbour + u"\n"_s}, {false, u"##> PAUSE"_s}, {true, pier}}},
                      RunsRow{"blank_lines_alone_are_copied",
                              u"##> A\n\n##> B"_s,
                              {{false, u"##> A"_s}, {false, QString()}, {false, u"##> B"_s}}},
                      RunsRow{"a_fourth_paragraph_opens_a_new_run",
                              QStringList{p1, p2, p3, p4}.join(u"\n\n"_s),
                              {{true, QStringList{p1, p2, p3}.join(u"\n\n"_s) + u"\n"_s}, {true, p4}}}),
    RowName());

} // namespace
