#include "kestrovale/rirurozari/text_normalizer.h"

#include <gtest/gtest.h>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

TEST(TextNormalizerTest, NormalizesWords)
{
    const std::optional<QString> none;
    const struct {
        QString word;
        std::optional<QString> expected;
    } cases[] = {
        {u"Hello,"_s, u"hello"_s},
        {u"don't"_s, u"dont"_s},
        {u"well-known"_s, u"wellknown"_s},
        {u"R2-D2"_s, u"r2d2"_s},
        {u"Straße"_s, u"strasse"_s},
        {u"Ёлка"_s, u"елка"_s},
        {u"ПРИВЕТ!"_s, u"привет"_s},
        {u"Ωμέγα"_s, u"ωμέγα"_s}, // Greek keeps its letters, in lower case
        {u"Crème"_s, u"creme"_s},
        {u"ŒUVRE"_s, u"oeuvre"_s},
        {u"Þórr"_s, u"thorr"_s},
        {u"Łódź"_s, u"lodz"_s},
        {u"Ærø"_s, u"aero"_s},
        {u"ȘȚ"_s, u"st"_s},
        {u"İstanbul"_s, u"istanbul"_s}, // the combining dot of full lower-casing drops
        {u"東京"_s, u"東京"_s},
        {u"٣٤"_s, u"٣٤"_s},                   // other decimal digits stay
        {u"Ⅻ"_s, none},                       // a letter-like number is no decimal digit
        {u"\U0001D400x"_s, u"\U0001D400x"_s}, // letters outside the BMP are kept whole
        {u"..."_s, none},
        {u"—"_s, none},
        {u""_s, none},
        {u"$%&"_s, none},
        {u"e\u0301"_s, u"e"_s},                      // combining marks drop
        {QString(QChar(0xD800)) + u"ab"_s, u"ab"_s}, // a lone surrogate drops
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(TextNormalizer::normalize(testCase.word), testCase.expected) << testCase.word.toStdString();
}

TEST(TextNormalizerTest, FoldTableHoldsItsEntries)
{
    const auto &table = TextNormalizer::foldTable();
    EXPECT_EQ(table.size(), 82);
    EXPECT_EQ(table.value(U'å'), u"a"_s);
    EXPECT_EQ(table.value(U'ą'), u"a"_s);
    EXPECT_EQ(table.value(U'ð'), u"d"_s);
    EXPECT_EQ(table.value(U'ı'), u"i"_s);
    EXPECT_EQ(table.value(U'ø'), u"o"_s);
    EXPECT_EQ(table.value(U'ș'), u"s"_s);
    EXPECT_EQ(table.value(U'ų'), u"u"_s);
    EXPECT_EQ(table.value(U'ÿ'), u"y"_s);
    EXPECT_EQ(table.value(U'ž'), u"z"_s);
    EXPECT_EQ(table.value(U'æ'), u"ae"_s);
    EXPECT_EQ(table.value(U'ß'), u"ss"_s);
    EXPECT_FALSE(table.contains(U'ё')); // read as е before the table
    EXPECT_FALSE(table.contains(U'÷'));
}

} // namespace
} // namespace kestrovale
