#include "formatted_text/kept_stretches.h"

#include "case_name.h"
#include "keyboard.h"

#include "kestrovale/core/ecma_regex.h"

#include <gtest/gtest.h>

#include <random>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace kestrovale {
void PrintTo(const TextSpan &span, std::ostream *out)
{
    *out << "[" << span.start << "," << span.end << ")";
}
} // namespace kestrovale

namespace {

using Kept = QList<KeptStretch>;

struct KeptCase {
    const char *name;
    const char16_t *old;
    const char16_t *now;
    Kept expected;
};

class KeptStretchesTest : public testing::TestWithParam<KeptCase>
{};

TEST_P(KeptStretchesTest, KeepsWhatSurvives)
{
    const KeptCase &c = GetParam();
    EXPECT_EQ(FormattedTextController::keptStretches(QStringView(c.old), QStringView(c.now)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeptStretchesTest,
    testing::Values(
        KeptCase{"equal texts", u"abc", u"abc", {{0, 0, 3}}}, KeptCase{"both empty", u"", u"", {}},
        KeptCase{"one word changed", u"the quick fox", u"the slow fox", {{0, 0, 4}, {9, 8, 4}}},
        KeptCase{"nothing in common", u"abc", u"xyz", {}},
        KeptCase{"line by line, line feeds kept", u"a\nb", u"a\nc", {{0, 0, 2}}},
        KeptCase{"line by line, each line matched", u"x y\nz", u"x q\nz", {{0, 0, 2}, {3, 3, 2}}},
        KeptCase{"line counts differ: one line pair", u"a\nb", u"a b\nc\nd", {{0, 0, 1}, {2, 2, 1}}},
        KeptCase{"white space kept beside a match", u"x y z", u"q y w", {{1, 1, 3}}},
        KeptCase{"white space alone is not kept", u"x y", u"q w", {}},
        KeptCase{"words are letters with their marks", u"cafe\u0301 x", u"cafe y", {}},
        KeptCase{"a word inserted in the middle", u"one two", u"one big two", {{0, 0, 4}, {4, 8, 3}}},
        KeptCase{"punctuation is one token each", u"a,b", u"a;b", {{0, 0, 1}, {2, 2, 1}}},
        KeptCase{"a reordered word keeps one side", u"p a b r", u"q b a s", {{3, 1, 3}}}),
    CaseName());

// --- tokens against the pattern they stand for ------------------------------

std::vector<TextSpan> patternTokens(const QString &text)
{
    static const EcmaRegex pattern(u"[\\p{L}\\p{N}\\p{M}]+|\\s+|.");
    EXPECT_TRUE(pattern.isValid()) << pattern.errorString().toStdString();
    std::vector<TextSpan> tokens;
    for (const EcmaRegex::Match &m : pattern.matchAll(text))
        tokens.push_back({m.start(), m.end()});
    return tokens;
}

TEST(StretchTokensTest, SplitsLettersDigitsMarksSpacesAndSingleCharacters)
{
    const std::vector<TextSpan> expected{{0, 4}, {4, 6}, {6, 7}, {7, 8}};
    EXPECT_EQ(stretchTokens(u"ab12 \u00A0,x"), expected);
    EXPECT_EQ(stretchTokens(u"\U0001D400\U0001D401 x"), (std::vector<TextSpan>{{0, 4}, {4, 5}, {5, 6}}))
        << "supplementary letters are one word";
    EXPECT_EQ(stretchTokens(u"\U0001F600\U0001F600"), (std::vector<TextSpan>{{0, 2}, {2, 4}}))
        << "each symbol outside the BMP is one token";
    EXPECT_EQ(stretchTokens(u"\xD800"
                            u"a"),
              (std::vector<TextSpan>{{0, 1}, {1, 2}}));
}

TEST(StretchTokensTest, FindsWhatThePatternFinds)
{
    // Units the pattern tells apart: letters of several scripts, digits,
    // combining marks, every kind of ECMAScript space, NEL (no space there),
    // punctuation, surrogate pairs and lone surrogates.
    const QList<QString> pieces = {
        u"a"_s,
        u"Z"_s,
        u"\u00E9"_s,
        u"\u0416"_s,
        u"\u05D0"_s,
        u"\u4E2D"_s,
        u"7"_s,
        u"\u0663"_s,
        u"\u00B2"_s,
        u"\u2167"_s,
        u"\u0301"_s,
        u"\u0903"_s,
        u"\u20DD"_s,
        u" "_s,
        u"\t"_s,
        u"\n"_s,
        u"\r"_s,
        u"\u000B"_s,
        u"\u00A0"_s,
        u"\u2003"_s,
        u"\u3000"_s,
        u"\uFEFF"_s,
        u"\u2028"_s,
        u"\u0085"_s,
        u","_s,
        u"-"_s,
        u"\u2014"_s,
        u"_"_s,
        u"\U0001D400"_s,
        u"\U0001F600"_s,
        u"\U00010400"_s,
        QString(QChar(0xD83D)),
        QString(QChar(0xDE00)),
    };
    std::mt19937 random(20261219);
    std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 24);
    for (int sample = 0; sample < 3000; ++sample) {
        QString text;
        const int count = length(random);
        for (int i = 0; i < count; ++i)
            text += pieces[pick(random)];
        ASSERT_EQ(stretchTokens(text), patternTokens(text)) << "sample " << sample;
    }
}

// --- the bound of the comparison table ----------------------------------------

TEST(LcsBoundTest, TableCellsStayWithinTheBound)
{
    EXPECT_TRUE(lcsTableFits(0, 0));
    EXPECT_TRUE(lcsTableFits(1999, 1999));
    EXPECT_TRUE(lcsTableFits(1, 1'999'999)) << "2 × 2,000,000 cells";
    // 2,000 × 2,000 tokens is within a product bound, but its table is not.
    EXPECT_FALSE(lcsTableFits(2000, 2000));
    EXPECT_FALSE(lcsTableFits(2000, 1999));
    EXPECT_FALSE(lcsTableFits(5, 799'999)) << "product 3,999,995, table 4,800,000";
    EXPECT_FALSE(lcsTableFits(70'000, 70'000));
    EXPECT_FALSE(lcsTableFits(qsizetype(1) << 40, qsizetype(1) << 40)) << "no overflow";
}

// A line "p a a … a r" against "q a a … a s": the middles are the whole lines.
QString lineOf(QChar first, qsizetype words, QChar last)
{
    QString line(first);
    line.reserve(2 * words + 3);
    for (qsizetype i = 0; i < words; ++i)
        line += u" a"_s;
    return line + u' ' + last;
}

TEST(LcsBoundTest, MiddlesUpToTheBoundAreCompared)
{
    // 998 words: 1,999 tokens a side, 2,000 × 2,000 cells.
    const QString old = lineOf(u'p', 998, u'r');
    const QString now = lineOf(u'q', 998, u's');
    ASSERT_EQ(qsizetype(stretchTokens(old).size()), 1999);
    EXPECT_EQ(keptStretchesOf(old, now), (Kept{{1, 1, old.size() - 2}}));
}

TEST(LcsBoundTest, AboveTheBoundTheMiddleKeepsNothing)
{
    // 2,001 tokens a side.
    EXPECT_EQ(keptStretchesOf(lineOf(u'p', 999, u'r'), lineOf(u'q', 999, u's')), Kept{});
    // Five tokens against 799,999: the product is under 4,000,000, the table
    // of 6 × 800,000 cells would not be.
    const QString shortLine = u"p a r"_s;
    const QString longLine = lineOf(u'q', 399'998, u's');
    ASSERT_EQ(qsizetype(stretchTokens(longLine).size()), 799'999);
    EXPECT_EQ(keptStretchesOf(shortLine, longLine), Kept{});
    // Lines far too long to compare return at once, keeping their ends.
    const QString a = lineOf(u'p', 35'000, u'r') + u" end"_s;
    const QString b = lineOf(u'q', 35'000, u's') + u" end"_s;
    EXPECT_EQ(keptStretchesOf(a, b), (Kept{{a.size() - 4, b.size() - 4, 4}}));
}

} // namespace
