/*
 * Checks `diffWords`, which turns two texts into equal, added and removed spans made of whole
 * tokens, a token being a run of white space or a run of anything else. Tables fix the exact
 * spans, including which match is kept when several would do, and the size at which the
 * word-by-word difference gives way to one whole replacement. Random texts then check
 * `wordTokensOf` against a regular expression and the spans against both texts. The random seeds
 * are fixed, so a failing round comes back on the next run.
 */
#include "kestrovale/ai/diff_words.h"

#include "kestrovale/core/ecma_regex.h"
#include "kestrovale/core/testing/row_name.h"

#include "word_tokens.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <ostream>

namespace kestrovale {
using namespace Qt::StringLiterals;

// Lets GoogleTest print a span as, say, -«x» when a comparison fails. It stands outside the
// unnamed namespace because GoogleTest finds it by argument-dependent lookup in the namespace of
// the span type, and that lookup does not see into an unnamed namespace.
void PrintTo(const ScriptDiffSpan &span, std::ostream *out)
{
    const char *kind = span.kind == ScriptDiffKind::equal ? "="
        : span.kind == ScriptDiffKind::removed            ? "-"
                                                          : "+";
    *out << kind << "«" << span.text.toStdString() << "»";
}

namespace {

constexpr auto eq = ScriptDiffKind::equal;
constexpr auto rm = ScriptDiffKind::removed;
constexpr auto ad = ScriptDiffKind::added;

struct DiffCase {
    std::string name;
    QString before;
    QString after;
    QList<ScriptDiffSpan> spans;
};

class DiffWordsTable : public ::testing::TestWithParam<DiffCase>
{};

TEST_P(DiffWordsTable, GivesTheWordDifference)
{
    EXPECT_EQ(diffWords(GetParam().before, GetParam().after), GetParam().spans);
}

// The spans are compared whole, so order and merging count: a replacement reads added, then
// removed. Runs of white space are tokens too, which is why one space turned into two is a
// replacement, not one more space. "swapped" shows a choice among equals: of "x y" and "y x" only
// one token can be kept, be it "x", the space or "y", and the expected spans keep "x", the last
// token of the second text.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiffWordsTable,
    ::testing::Values(
        DiffCase{"bothEmpty", {}, {}, {}},
        DiffCase{"equal", u"a good day"_s, u"a good day"_s, {{eq, u"a good day"_s}}},
        DiffCase{"allAdded", {}, u"new words"_s, {{ad, u"new words"_s}}},
        DiffCase{"allRemoved", u"old words"_s, {}, {{rm, u"old words"_s}}},
        DiffCase{"replacedWordAddsBeforeItRemoves",
                 u"a x b"_s,
                 u"a y b"_s,
                 {{eq, u"a "_s}, {ad, u"y"_s}, {rm, u"x"_s}, {eq, u" b"_s}}},
        DiffCase{"wordsInserted",
                 u"Hello world"_s,
                 u"Hello brave new world"_s,
                 {{eq, u"Hello"_s}, {ad, u" brave new"_s}, {eq, u" world"_s}}},
        DiffCase{"wordRemoved",
                 u"one two three"_s,
                 u"one three"_s,
                 {{eq, u"one"_s}, {rm, u" two"_s}, {eq, u" three"_s}}},
        DiffCase{"whiteSpaceOnly",
                 u"a b"_s,
                 u"a  b"_s,
                 {{eq, u"a"_s}, {ad, u"  "_s}, {rm, u" "_s}, {eq, u"b"_s}}},
        DiffCase{"lineBreakStaysInTheTrailingEqual",
                 u"Good mornin\nSecond line"_s,
                 u"Good morning\nSecond line"_s,
                 {{eq, u"Good "_s}, {ad, u"morning"_s}, {rm, u"mornin"_s}, {eq, u"\nSecond line"_s}}},
        // A shared head is not taken greedily: the walk from the end matches
        // the space after "it", not the one before it.
        DiffCase{"insertionTakesTheLaterSpace",
                 u"read it aloud"_s,
                 u"read it slowly aloud"_s,
                 {{eq, u"read it"_s}, {ad, u" slowly"_s}, {eq, u" aloud"_s}}},
        DiffCase{"tieKeepsTheLastMatch", u"a b a"_s, u"a"_s, {{rm, u"a b "_s}, {eq, u"a"_s}}},
        DiffCase{"twoApart",
                 u"good day to you"_s,
                 u"bad day to them"_s,
                 {{ad, u"bad"_s}, {rm, u"good"_s}, {eq, u" day to "_s}, {ad, u"them"_s}, {rm, u"you"_s}}},
        DiffCase{"swapped", u"x y"_s, u"y x"_s, {{ad, u"y "_s}, {eq, u"x"_s}, {rm, u" y"_s}}},
        DiffCase{"punctuationIsPartOfTheWord",
                 u"Hello, world"_s,
                 u"Hello world"_s,
                 {{ad, u"Hello"_s}, {rm, u"Hello,"_s}, {eq, u" world"_s}}},
        DiffCase{"caseMatters",
                 u"The end"_s,
                 u"the end"_s,
                 {{ad, u"the"_s}, {rm, u"The"_s}, {eq, u" end"_s}}},
        DiffCase{"noBreakSpaceSeparates",
                 u"a\u00a0b"_s,
                 u"a\u00a0c"_s,
                 {{eq, u"a\u00a0"_s}, {ad, u"c"_s}, {rm, u"b"_s}}},
        // U+0085 is no white space to ECMAScript: "a\u0085b" is one word.
        DiffCase{"nextLineDoesNotSeparate",
                 u"a\u0085b"_s,
                 u"a\u0085c"_s,
                 {{ad, u"a\u0085c"_s}, {rm, u"a\u0085b"_s}}}),
    kestrovale::testing::RowName());

// A text of `count` tokens: "w", " ", "w", ...
QString tokensText(int count)
{
    // Neighbours are of different kinds and never merge, so the number of units is the number of
    // tokens: 3 gives "w w".
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i)
        text += i % 2 == 0 ? u'w' : u' ';
    return text;
}

struct LimitCase {
    std::string name;
    int beforeTokens;
    int afterTokens;
    bool wordByWord;
};

class DiffWordsLimit : public ::testing::TestWithParam<LimitCase>
{};

// The product of the token counts decides; 400000 itself still gets the
// word-by-word difference, anything above it the whole replacement.
TEST_P(DiffWordsLimit, ReplacesTheWholeTextPastTheTableLimit)
{
    const QString before = tokensText(GetParam().beforeTokens);
    const QString after = tokensText(GetParam().afterTokens);
    const QList<ScriptDiffSpan> spans = diffWords(before, after);
    // Both texts start with "w", so a word-by-word difference has at least one equal span, while
    // the whole replacement has none. That is enough to tell them apart without spelling out the
    // spans of 400000 tokens.
    if (GetParam().wordByWord) {
        EXPECT_TRUE(std::any_of(spans.begin(), spans.end(), [](const ScriptDiffSpan &span) {
            return span.kind == ScriptDiffKind::equal;
        }));
    } else {
        // The whole replacement reads removed, then added, the reverse of the order within a
        // word-by-word difference.
        EXPECT_EQ(spans, (QList<ScriptDiffSpan>{{rm, before}, {ad, after}}));
    }
}

// 400 * 1000 is exactly 400000 and stays word by word; 401 * 1000 is 401000 and does not. The last
// row swaps the sides, as the limit is on the product and not on either text.
INSTANTIATE_TEST_SUITE_P(Cases, DiffWordsLimit,
                         ::testing::Values(LimitCase{"oneByAtTheLimit", 1, 400'000, true},
                                           LimitCase{"oneByPastTheLimit", 1, 400'001, false},
                                           LimitCase{"squareAtTheLimit", 400, 1000, true},
                                           LimitCase{"squarePastTheLimit", 401, 1000, false},
                                           LimitCase{"pastTheLimitTheOtherWay", 1000, 401, false}),
                         kestrovale::testing::RowName());

// Pieces that put every kind of unit side by side: each ECMAScript space,
// U+0085 and other units that look like space but are not, surrogates
// whole and alone, words and line breaks.
const QStringList trickyPieces = {
    u"a"_s,
    u"day"_s,
    u"Good,"_s,
    u" "_s,
    u"  "_s,
    u"\t"_s,
    u"\n"_s,
    u"\r\n"_s,
    u"\v\f"_s,
    u"\u00a0"_s,
    u"\u1680"_s,
    u"\u2000"_s,
    u"\u200a"_s,
    u"\u2028"_s,
    u"\u2029"_s,
    u"\u202f"_s,
    u"\u205f"_s,
    u"\u3000"_s,
    u"\ufeff"_s,
    u"\u0085"_s,
    u"\u200b"_s,
    u"\u180e"_s,
    u"\u00ad"_s,
    u"😀"_s,
    QString(QChar(0xD83D)),
    QString(QChar(0xDE00)),
};

QString randomText(QRandomGenerator &random, const QStringList &pieces, int maxPieces)
{
    QString text;
    // `bounded` leaves out its upper end, so the + 1 makes `maxPieces` itself possible. A count of
    // 0 gives an empty text, which the callers want among their cases.
    const int count = int(random.bounded(maxPieces + 1));
    for (int i = 0; i < count; ++i)
        text += pieces[int(random.bounded(qsizetype(pieces.size())))];
    return text;
}

// The hand-written scanner stands for the pattern "\s+|\S+": both give the
// same tokens at the same places.
TEST(DiffWords, TokensAreTheMatchesOfTheWhiteSpacePattern)
{
    const EcmaRegex pattern(u"\\s+|\\S+");
    ASSERT_TRUE(pattern.isValid());
    QRandomGenerator random(7);
    // Shapes that random texts may miss come first: nothing at all, one token of either kind,
    // white space at both ends, and lone surrogates around a space.
    QStringList texts = {QString(),
                         u" "_s,
                         u"a"_s,
                         u" lead and trail "_s,
                         u"\u0085\u00a0\u0085"_s,
                         QString(QChar(0xDC00)) + u" "_s + QChar(0xD800)};
    for (int round = 0; round < 500; ++round)
        texts.append(randomText(random, trickyPieces, 12));
    for (const QString &text : texts) {
        std::vector<TextSpan> expected;
        for (const EcmaRegex::Match &match : pattern.matchAll(text))
            expected.push_back(match.groups[0]);
        // The tokens are views into `text`, so the distance between the pointers is the offset of
        // a token. Comparing offsets and not only strings also finds a token that is right but in
        // the wrong place. This works only while `text` is alive and unchanged.
        std::vector<TextSpan> tokens;
        for (const QStringView token : wordTokensOf(text))
            tokens.push_back({token.data() - text.constData(),
                              token.data() - text.constData() + token.size()});
        ASSERT_EQ(tokens, expected) << text.toStdString();
    }
}

// Whatever the texts, the spans rebuild both sides, hold no empty span and
// no two neighbours of one kind, and a removal is never directly followed
// by an addition (a replacement reads added, then removed).
TEST(DiffWords, RebuildsBothTextsFromTheSpans)
{
    QRandomGenerator random(55);
    const QStringList words = {u"a"_s, u"day"_s, u"good"_s, u" "_s, u"  "_s, u"\n"_s, u"ok."_s, u"\u00a0"_s};
    for (int round = 0; round < 1500; ++round) {
        const QStringList &pieces = round % 2 == 0 ? words : trickyPieces;
        const QString before = randomText(random, pieces, 16);
        // Every fifth round compares a text with itself, a case that two random texts would seldom
        // give. With at most 16 pieces a side, each within one token, the product stays at or
        // below 256, far from the limit where a removal would come before an addition.
        const QString after = round % 5 == 0 ? before : randomText(random, pieces, 16);
        QString left;
        QString right;
        const QList<ScriptDiffSpan> spans = diffWords(before, after);
        for (qsizetype i = 0; i < spans.size(); ++i) {
            ASSERT_FALSE(spans[i].text.isEmpty());
            if (i > 0) {
                ASSERT_NE(spans[i].kind, spans[i - 1].kind);
                ASSERT_FALSE(spans[i - 1].kind == rm && spans[i].kind == ad);
            }
            // Equal and removed spans make up the old text, equal and added ones the new. For "a "
            // equal, "y" added, "x" removed and " b" equal, `left` becomes "a x b" and `right` "a
            // y b".
            if (spans[i].kind != ScriptDiffKind::added)
                left += spans[i].text;
            if (spans[i].kind != ScriptDiffKind::removed)
                right += spans[i].text;
        }
        ASSERT_EQ(left, before);
        ASSERT_EQ(right, after);
    }
}

} // namespace
} // namespace kestrovale
