/*
 * Tests how an assistant's answer is split into chat and proposed edit, and how a proposal is
 * freed of its wrapping. Two tables pin single answers to exact results, one for
 * `parseAgentOutput` and one for `sanitizeEditBody`. The last test checks rules instead of exact
 * results: it feeds every prefix of fixed and random answers to the parser, as if the answer were
 * streaming in, and compares each parse with the one before.
 */
#include "kestrovale/ai/agent_output.h"

#include "kestrovale/core/testing/row_name.h"

#include <QRandomGenerator>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

namespace kestrovale {
using namespace Qt::StringLiterals;

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of `AgentParse` and outside the unnamed one. Without it a failed comparison would not print the
// fields readably.
void PrintTo(const AgentParse &parse, std::ostream *out)
{
    *out << "chat «" << parse.chat.toStdString() << "»";
    if (parse.target) {
        // Indexed by the enumerator's number, so the names must follow the order of `AiEditTarget`
        // and grow with it.
        const char *names[] = {"selection", "section", "document"};
        *out << " " << names[int(*parse.target)] << " base «" << parse.baseText.toStdString() << "» body «"
             << parse.body.toStdString() << "»";
    }
}

namespace {

constexpr auto selection = AiEditTarget::selection;
constexpr auto section = AiEditTarget::section;
constexpr auto document = AiEditTarget::document;

// One answer and its expected parse. The inner braces of a row read chat, target, base text, body;
// an empty target means that there is nothing to propose yet.
struct ParseCase {
    std::string name;
    QString answer;
    bool selectionMode = false;
    AgentParse parse;
};

class AgentOutputParse : public ::testing::TestWithParam<ParseCase>
{};

TEST_P(AgentOutputParse, SplitsTheAnswerAtItsFirstMarker)
{
    EXPECT_EQ(parseAgentOutput(GetParam().answer, GetParam().selectionMode), GetParam().parse);
}

// The rows fix the trimming as well as the splitting. Chat before a deciding marker loses its
// trailing white space, the base text is trimmed at both ends, but a body is trimmed only at its
// start: "let's begin\n" keeps its line break. Without such a marker the chat is returned
// untouched, as in `talkOnly`. A complete FIND marker already ends the chat while its REPLACE is
// outstanding, whereas a partly arrived REWRITE marker still shows as text.
INSTANTIATE_TEST_SUITE_P(
    Cases, AgentOutputParse,
    ::testing::Values(
        ParseCase{"talkOnly",
                  u"It reads well. Maybe slow the ending.\n"_s,
                  false,
                  {u"It reads well. Maybe slow the ending.\n"_s, {}, {}, {}}},
        ParseCase{"wholeScriptRewrite",
                  u"Here it is, shorter:\n@@REWRITE@@\n  New script.\n\nSecond."_s,
                  false,
                  {u"Here it is, shorter:"_s, document, {}, u"New script.\n\nSecond."_s}},
        ParseCase{"rewriteOfTheSelection",
                  u"Warmer:\n@@REWRITE@@\nHi there!"_s,
                  true,
                  {u"Warmer:"_s, selection, {}, u"Hi there!"_s}},
        ParseCase{"targetedEdit",
                  u"Tightened it. \n@@FIND@@\n  we will now begin the talk \n@@REPLACE@@\nlet's begin\n"_s,
                  false,
                  {u"Tightened it."_s, section, u"we will now begin the talk"_s, u"let's begin\n"_s}},
        ParseCase{"gluedMarkers",
                  u"Done:@@FIND@@old@@REPLACE@@new"_s,
                  false,
                  {u"Done:"_s, section, u"old"_s, u"new"_s}},
        ParseCase{"findWhoseReplaceNeverCameShowsOnlyTheLeadIn",
                  u"Let me fix that.\n@@FIND@@\nthe old wor"_s,
                  false,
                  {u"Let me fix that."_s, {}, {}, {}}},
        ParseCase{"replacePartlyArrived", u"Fix:\n@@FIND@@\nold\n@@REPL"_s, false, {u"Fix:"_s, {}, {}, {}}},
        ParseCase{"rewritePartlyArrivedIsText",
                  u"Sure.\n@@REWRI"_s,
                  false,
                  {u"Sure.\n@@REWRI"_s, {}, {}, {}}},
        ParseCase{"rewriteJustArrived", u"Sure.\n@@REWRITE@@"_s, false, {u"Sure."_s, document, {}, {}}},
        ParseCase{"markerOpensTheAnswer",
                  u"@@REWRITE@@ All of it."_s,
                  false,
                  {{}, document, {}, u"All of it."_s}},
        ParseCase{"rewriteBeforeFindTakesTheRest",
                  u"Lead\n@@REWRITE@@\nAll @@FIND@@ x @@REPLACE@@ y"_s,
                  false,
                  {u"Lead"_s, document, {}, u"All @@FIND@@ x @@REPLACE@@ y"_s}},
        ParseCase{"findBeforeRewriteDecides",
                  u"Lead @@FIND@@ x @@REPLACE@@ y @@REWRITE@@ z"_s,
                  false,
                  {u"Lead"_s, section, u"x"_s, u"y @@REWRITE@@ z"_s}},
        ParseCase{"findBeforeRewriteWithoutReplace",
                  u"Lead @@FIND@@ x @@REWRITE@@ z"_s,
                  false,
                  {u"Lead"_s, {}, {}, {}}},
        ParseCase{"onlyTheFirstRewriteCounts",
                  u"a @@REWRITE@@ b @@REWRITE@@ c"_s,
                  false,
                  {u"a"_s, document, {}, u"b @@REWRITE@@ c"_s}},
        ParseCase{"replaceBeforeFindIsNotLookedAt",
                  u"x @@REPLACE@@ y @@FIND@@ z"_s,
                  false,
                  {u"x @@REPLACE@@ y"_s, {}, {}, {}}},
        ParseCase{"markersAreCaseSensitive",
                  u"Try @@rewrite@@ this"_s,
                  false,
                  {u"Try @@rewrite@@ this"_s, {}, {}, {}}},
        ParseCase{"findIsTextInSelectionMode",
                  u"See @@FIND@@ a @@REPLACE@@ b"_s,
                  true,
                  {u"See @@FIND@@ a @@REPLACE@@ b"_s, {}, {}, {}}},
        ParseCase{"selectionModeRewriteAfterFind",
                  u"See @@FIND@@ a\n@@REWRITE@@\nb"_s,
                  true,
                  {u"See @@FIND@@ a"_s, selection, {}, u"b"_s}},
        ParseCase{"unicodeSpaceIsTrimmed",
                  u"Lead\u00a0\u2028@@REWRITE@@\u3000Body"_s,
                  false,
                  {u"Lead"_s, document, {}, u"Body"_s}}),
    kestrovale::testing::RowName());

struct CleanCase {
    std::string name;
    QString text;
    QString cleaned;
};

class AgentOutputClean : public ::testing::TestWithParam<CleanCase>
{};

TEST_P(AgentOutputClean, OffersTheProposalWithoutItsWrapping)
{
    EXPECT_EQ(sanitizeEditBody(GetParam().text), GetParam().cleaned);
}

// Wrapping is removed line by line from both ends, and nested layers go too, as in
// `quoteLinesInsideAFence`. A wrapper counts only when it has a line to itself, apart from a
// fence's language, so "```Spoken.```" stays. The ends are independent: in
// `fenceThatDoesNotWrapAll` the closing fence is dropped while the opening one, now in the middle,
// remains. A blank line stops the removal, which leaves ">>>" in place in
// `blankLineEndsTheWrapping`.
INSTANTIATE_TEST_SUITE_P(
    Cases, AgentOutputClean,
    ::testing::Values(
        CleanCase{"empty", {}, {}}, CleanCase{"trimmed", u" \n Plain words.\n\n"_s, u"Plain words."_s},
        CleanCase{"fence", u"```\nLine one.\nLine two.\n```"_s, u"Line one.\nLine two."_s},
        CleanCase{"fenceWithLanguage", u"  ```text\n  Spoken.  \n```\n"_s, u"Spoken."_s},
        CleanCase{"fenceWithCarriageReturns", u"```\r\nSpoken.\r\n```"_s, u"Spoken."_s},
        CleanCase{"emptyFence", u"```\n```"_s, {}},
        CleanCase{"fenceOnOneLineIsKept", u"```Spoken.```"_s, u"```Spoken.```"_s},
        CleanCase{"sixBackticksAreKept", u"``````"_s, u"``````"_s},
        CleanCase{"quoteLines", u"\"\"\"\nHello all.\n\"\"\""_s, u"Hello all."_s},
        CleanCase{"quoteLinesInsideAFence", u"```\n\"\"\"\nHello.\n\"\"\"\n```"_s, u"Hello."_s},
        CleanCase{"markerLinesAtBothEnds", u"  @@REWRITE@@  \n<<<\nBody\n>>>\n@@REPLACE@@\n@@FIND@@"_s,
                  u"Body"_s},
        CleanCase{"blankLineEndsTheWrapping", u"<<<\n\n>>>\nBody"_s, u">>>\nBody"_s},
        CleanCase{"wrappersInTheMiddleStay", u"One.\n\"\"\"\nTwo."_s, u"One.\n\"\"\"\nTwo."_s},
        CleanCase{"fenceThatDoesNotWrapAll", u"Intro\n```\nmiddle\n```"_s, u"Intro\n```\nmiddle"_s},
        CleanCase{"nothingButWrappers", u"\"\"\"\n```\n\"\"\""_s, {}},
        CleanCase{"markerWithTextIsText", u"@@REWRITE@@ Body"_s, u"@@REWRITE@@ Body"_s}),
    kestrovale::testing::RowName());

constexpr QStringView markers[] = {u"@@REWRITE@@", u"@@FIND@@", u"@@REPLACE@@"};

// Where the first complete marker that may end the chat stands, or the
// answer's length.
qsizetype chatLimitOf(const QString &answer, bool selectionMode)
{
    qsizetype limit = answer.size();
    for (const QStringView marker : markers) {
        // REPLACE alone does not end the chat, and FIND is plain text in selection mode. For "x
        // @@REPLACE@@ y @@FIND@@ z @@REPLACE@@ w" the limit is therefore 16, where FIND starts,
        // but in selection mode it is 40, the whole length.
        if (marker == u"@@REPLACE@@" || (selectionMode && marker == u"@@FIND@@"))
            continue;
        const qsizetype at = answer.indexOf(marker);
        if (at >= 0)
            limit = std::min(limit, at);
    }
    return limit;
}

QStringList sampleAnswers()
{
    QStringList answers = {
        u"Shorter:\n@@REWRITE@@\nA new script.\n"_s,
        u"Fix:\n@@FIND@@\nold words\n@@REPLACE@@\nnew words"_s,
        u"A @@FIND@@ b @@REWRITE@@ c @@REPLACE@@ d"_s,
        u"x @@REPLACE@@ y @@FIND@@ z @@REPLACE@@ w"_s,
    };
    // Random answers of marker pieces, halves of markers and words.
    const QStringList pieces = {u"@@REWRITE@@"_s, u"@@FIND@@"_s, u"@@REPLACE@@"_s, u"@@"_s, u"@@REW"_s,
                                u"RITE@@"_s,      u"word"_s,     u" "_s,           u"\n"_s, u"\u00a0"_s};
    // The fixed seed yields the same 200 answers on every run, so a failure can be reproduced.
    QRandomGenerator random(127);
    for (int round = 0; round < 200; ++round) {
        QString answer;
        // Gives 0 to 11 pieces, so an empty answer is possible. Pieces are joined without
        // separators, which lets "@@REW" and "RITE@@" form a complete marker by chance.
        const int count = int(random.bounded(12));
        for (int i = 0; i < count; ++i)
            answer += pieces[int(random.bounded(qsizetype(pieces.size())))];
        answers.append(answer);
    }
    return answers;
}

// As an answer streams in, each prefix reads: its chat is the prefix's own
// beginning and never reaches past a complete marker, its proposal is the
// prefix's end, and once a target shows it keeps its kind and base text
// while the proposal only grows.
TEST(AgentOutput, EveryPrefixOfAnAnswerReads)
{
    for (const QString &answer : sampleAnswers()) {
        for (const bool selectionMode : {false, true}) {
            // Starts afresh for each mode, since a parse from the other mode says nothing about
            // this stream.
            AgentParse earlier;
            // Runs from the empty prefix up to and including the whole answer.
            for (qsizetype length = 0; length <= answer.size(); ++length) {
                const QString prefix = answer.first(length);
                const AgentParse parse = parseAgentOutput(prefix, selectionMode);
                SCOPED_TRACE(prefix.toStdString());
                ASSERT_TRUE(prefix.startsWith(parse.chat));
                ASSERT_LE(parse.chat.size(), chatLimitOf(prefix, selectionMode));
                // This is why a body must keep its trailing white space: with the prefix ending in
                // "new ", a body cut to "new" would no longer be the prefix's end.
                ASSERT_TRUE(prefix.endsWith(parse.body));
                // A FIND still waiting for its REPLACE must not leak its half-read base text.
                if (!parse.target) {
                    ASSERT_TRUE(parse.body.isEmpty());
                    ASSERT_TRUE(parse.baseText.isEmpty());
                }
                // The chat is left out of this comparison because it may shrink: "Sure.\n@@REWRI"
                // is all chat, but once the marker is complete only "Sure." remains. Target and
                // base text must hold from the moment a target appears, and the body may only be
                // extended.
                if (earlier.target) {
                    ASSERT_EQ(parse.target, earlier.target);
                    ASSERT_EQ(parse.baseText, earlier.baseText);
                    ASSERT_TRUE(parse.body.startsWith(earlier.body));
                }
                // Selection mode proposes for the selection, and only there.
                if (parse.target) {
                    ASSERT_EQ(parse.target == selection, selectionMode);
                }
                earlier = parse;
            }
        }
    }
}

} // namespace
} // namespace kestrovale
