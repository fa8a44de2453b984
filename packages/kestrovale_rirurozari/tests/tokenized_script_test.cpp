/*
 * Checks how a TokenizedScript is built from paragraphs and how it counts the tokens that are
 * spoken aloud. Each test passes literal paragraphs, with formats, optional flags and readers
 * where needed, to fromParagraphs and compares the resulting records and tokens. Format runs are
 * half-open ranges of text positions, and they decide which tokens are silent. The silent flags in
 * turn drive the mapping between token indexes and spoken counts. The tests share no state, so
 * their order does not matter.
 */
#include "kestrovale/rirurozari/tokenized_script.h"

#include <gtest/gtest.h>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

constexpr int note = FormatStyle::note;

// The paragraph has no inline cue, and the false marks it as no section, so only the text and the
// runs vary between callers.
TokenizedScript oneParagraph(const QString &text, QList<ParagraphFormatRun> runs)
{
    return TokenizedScript::fromParagraphs({{std::nullopt, text}}, {ParagraphFormat{runs, false}});
}

// Gives one flag per token in script order, so comparing the list also checks the number of
// tokens.
QList<bool> silentFlags(const TokenizedScript &script)
{
    QList<bool> flags;
    for (const ScriptToken &token : script.tokens())
        flags.append(token.silent);
    return flags;
}

TEST(TokenizedScriptTest, BuildsRecordsAndNumbersTokensAcrossParagraphs)
{
    // The second paragraph holds only blanks and has no cue, so it gets no record, and its
    // optional flag true and reader 7 go with it. The cue at input position 2 takes the third
    // entries, true and 2. Position 3 lies past both lists and falls back to false and no reader.
    const TokenizedScript script = TokenizedScript::fromParagraphs(
        {{std::nullopt, u"  First, words here. "_s},
         {std::nullopt, u" \t\u00A0\uFEFF"_s},
         {u"Smile"_s, u"   "_s},
         {std::nullopt, u"— and ... done"_s}},
        {std::nullopt, std::nullopt, std::nullopt, ParagraphFormat{{}, true}}, {false, true, true},
        {std::nullopt, 7, 2});

    ASSERT_EQ(script.paragraphs().size(), 3);
    const auto &first = script.paragraphs()[0];
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(first.text, u"First, words here."_s);
    EXPECT_EQ(first.firstToken, 0);
    EXPECT_EQ(first.tokenCount, 3);
    EXPECT_FALSE(first.section);
    EXPECT_FALSE(first.optional);
    EXPECT_EQ(first.reader, std::nullopt);

    // A blank paragraph with an inline cue keeps a record without tokens.
    const auto &cue = script.paragraphs()[1];
    // The index counts kept records, so input position 2 becomes record 1.
    EXPECT_EQ(cue.index, 1);
    EXPECT_EQ(cue.text, u""_s);
    EXPECT_EQ(cue.inlineCue, u"Smile"_s);
    // A record without tokens points at the next token to come, so it shares this value with the
    // record after it.
    EXPECT_EQ(cue.firstToken, 3);
    EXPECT_EQ(cue.tokenCount, 0);
    EXPECT_TRUE(cue.optional);
    EXPECT_EQ(cue.reader, 2);

    // Options and readers are taken at the input position; lists may be short.
    const auto &last = script.paragraphs()[2];
    EXPECT_EQ(last.index, 2);
    EXPECT_EQ(last.firstToken, 3);
    EXPECT_EQ(last.tokenCount, 2); // "—" and "..." give no token
    EXPECT_TRUE(last.section);
    EXPECT_FALSE(last.optional);
    EXPECT_EQ(last.reader, std::nullopt);

    ASSERT_EQ(script.tokenCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(script.tokens()[i].index, i);
    EXPECT_EQ(script.tokens()[4].paragraph, 2);
    EXPECT_FALSE(script.hasSilent());
}

TEST(TokenizedScriptTest, MovesRunsOntoTheTrimmedText)
{
    // The trimmed text is 11 units long. The run 8 to 30 shifts to 5 to 27 and is cut to 5 to 11.
    // The run 40 to 50 starts past the end, and 1 to 2 lies within the trimmed blanks, so both end
    // up empty.
    const TokenizedScript script = oneParagraph(
        u"   Hello world  "_s, {{note, 3, 8}, {0, 9, 14}, {1, 8, 30}, {2, 40, 50}, {note, 1, 2}});
    const auto &paragraph = script.paragraphs()[0];
    // Shifted by the three trimmed units, clamped, unstyled and empty runs dropped.
    EXPECT_EQ(paragraph.runs, (QList<ParagraphFormatRun>{{note, 0, 5}, {1, 5, 11}}));
    EXPECT_EQ(silentFlags(script), (QList<bool>{true, false}));
}

// Styles are bit flags, so note combined with another style still counts as note. Adjacent runs
// may share the word between them, but each position needs a note run: bold at 2 to 4 closes the
// gap and the word is still spoken.
TEST(TokenizedScriptTest, AWordIsSilentOnlyWhenNoteRunsCoverItWithoutGap)
{
    const struct {
        const char *name;
        QList<ParagraphFormatRun> runs;
        bool silent;
    } cases[] = {
        {"one note run", {{note, 0, 6}}, true},
        {"two adjacent note runs", {{note, 0, 3}, {note, 3, 6}}, true},
        {"note with bold", {{note | 1, 0, 6}}, true},
        {"half inside", {{note, 0, 3}}, false},
        {"a gap between note runs", {{note, 0, 2}, {note, 3, 6}}, false},
        {"a bold run in the middle", {{note, 0, 2}, {1, 2, 4}, {note, 4, 6}}, false},
        {"a note run starting inside", {{note, 1, 6}}, false},
        {"bold only", {{1, 0, 6}}, false},
        {"overlapping note runs", {{note, 0, 1}, {note, 0, 6}}, true},
    };
    for (const auto &testCase : cases) {
        // "secret" is the word at 0..6; "spoken" follows outside every run.
        const TokenizedScript script = oneParagraph(u"secret spoken"_s, testCase.runs);
        EXPECT_EQ(silentFlags(script), (QList<bool>{testCase.silent, false})) << testCase.name;
    }
}

TEST(TokenizedScriptTest, CountsSpokenTokens)
{
    const TokenizedScript plain = TokenizedScript::fromParagraphs({{std::nullopt, u"a b c"_s}});
    EXPECT_EQ(plain.spokenCount(), 3);
    EXPECT_EQ(plain.spokenBefore(2), 2);
    EXPECT_EQ(plain.spokenBefore(3 + 5), 3);
    EXPECT_EQ(plain.spokenBefore(-1), 0);
    EXPECT_EQ(plain.tokenOfSpoken(2), 2);
    EXPECT_EQ(plain.tokenOfSpoken(9), 3);
    EXPECT_EQ(plain.tokenOfSpoken(-4), 0);

    // Tokens: a, (b), (c), d, (e), f
    const TokenizedScript quiet = oneParagraph(u"a b c d e f"_s, {{note, 2, 5}, {note, 8, 9}});
    // The run 2 to 5 covers "b" at 2, the space and "c" at 4, while 8 to 9 covers just "e".
    EXPECT_EQ(silentFlags(quiet), (QList<bool>{false, true, true, false, true, false}));
    EXPECT_TRUE(quiet.hasSilent());
    EXPECT_EQ(quiet.spokenCount(), 3);
    // The seventh entry is for the position after the last token, where all three spoken tokens
    // have been passed.
    const int before[] = {0, 1, 1, 1, 2, 2, 3};
    for (int token = 0; token <= 6; ++token)
        EXPECT_EQ(quiet.spokenBefore(token), before[token]) << token;
    EXPECT_EQ(quiet.spokenBefore(40), 3);
    EXPECT_EQ(quiet.tokenOfSpoken(0), 0);
    // Spoken counts start at zero, so 1 means "d", the first spoken token after the silent "b" and
    // "c". A count past the last spoken token gives the token count, here 6.
    EXPECT_EQ(quiet.tokenOfSpoken(1), 3);
    EXPECT_EQ(quiet.tokenOfSpoken(2), 5);
    EXPECT_EQ(quiet.tokenOfSpoken(3), 6);
    EXPECT_EQ(quiet.tokenOfSpoken(-1), 0);
}

TEST(TokenizedScriptTest, EmptyInputHasNoTokens)
{
    const TokenizedScript script = TokenizedScript::fromParagraphs({});
    EXPECT_TRUE(script.paragraphs().isEmpty());
    EXPECT_EQ(script.spokenCount(), 0);
    // With no tokens, zero is already past the end, and the result is the token count, 0.
    EXPECT_EQ(script.tokenOfSpoken(0), 0);
}

} // namespace
} // namespace kestrovale
