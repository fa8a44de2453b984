/*
 * Checks the folding that lets written numbers, Russian number words and currency or percent signs
 * meet in the same tokens. fold works on heard words and gives each token the position of the word
 * it came from; ofScript does the same for a script, with token indexes and without silent words.
 * The helpers keep the tables short: split makes a list from a spaced literal, and texts drops the
 * positions where only the tokens matter.
 */
#include "kestrovale/rirurozari/number_forms.h"

#include <gtest/gtest.h>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

QStringList texts(const QList<FoldedWord> &folded)
{
    QStringList result;
    for (const FoldedWord &word : folded)
        result.append(word.text);
    return result;
}

// Skipping empty parts makes an empty literal an empty list, which the row folding "... —" to
// nothing depends on.
QStringList split(const char16_t *text)
{
    return QString::fromUtf16(text).split(u' ', Qt::SkipEmptyParts);
}

TEST(NumberFormsTest, WordTableHoldsItsEntries)
{
    const auto &table = NumberForms::wordTable();
    // Pins the size, so an entry added or lost shows even when no sample below touches it.
    EXPECT_EQ(table.size(), 1425);
    const struct {
        const char16_t *key;
        const char16_t *tokens;
    } samples[] = {
        {u"ноль", u"0"},
        {u"нулевой", u"0"},
        {u"первого", u"1"},
        {u"одною", u"1"},
        {u"вторая", u"2"},
        {u"третьей", u"3"},
        {u"четвертую", u"4"},
        {u"пятью", u"5"},
        {u"шестыми", u"6"},
        {u"седьмое", u"7"},
        {u"восьмью", u"8"},
        {u"девятью", u"9"},
        {u"десятью", u"10"},
        {u"девятнадцатых", u"19"},
        {u"двадцать", u"20"},
        {u"тридцатою", u"30"},
        {u"сорока", u"40"},
        {u"сороковой", u"40"},
        {u"пятидесятый", u"50"},
        {u"восемьюдесятью", u"80"},
        {u"девяностых", u"90"},
        {u"ста", u"100"},
        {u"сотый", u"100"},
        {u"двести", u"2 100"},
        {u"двухсот", u"2 100"},
        {u"трехсотый", u"3 100"},
        {u"восьмьюстами", u"8 100"},
        {u"девятисотым", u"9 100"},
        {u"тыс", u"1000"},
        {u"тысячная", u"1000"},
        {u"пятитысячный", u"5 1000"},
        {u"девятитысячных", u"9 1000"},
        {u"миллионами", u"1000000"},
        {u"млн", u"1000000"},
        {u"миллионный", u"1000000"},
        {u"миллиардах", u"1000000000"},
        {u"млрд", u"1000000000"},
        {u"полутора", u"1 5"},
        {u"половиной", u"5"},
        {u"руб", u"рубл"},
        {u"dollars", u"доллар"},
        {u"percent", u"процент"},
        {u"euro", u"евро"},
    };
    // value() returns an empty list for a missing key, so an absent entry fails as a mismatch.
    for (const auto &sample : samples)
        EXPECT_EQ(table.value(QString::fromUtf16(sample.key)), split(sample.tokens))
            << QString::fromUtf16(sample.key).toStdString();
    // Keys are whole words: near forms such as "сорокать" must not be present, nor the English
    // "one".
    for (const char16_t *absent : {u"one", u"сорокать", u"тысячны", u"пятиста", u"миллионн"})
        EXPECT_FALSE(table.contains(QString::fromUtf16(absent))) << QString::fromUtf16(absent).toStdString();
}

TEST(NumberFormsTest, FoldsNumbersAndNumberWords)
{
    // Hundreds and thousands become a count and a multiplier, tens stay whole: 347 is 3 100 40 7.
    // A bare 1000 has no leading 1, though "1 000" in two words gives 1 1000. "1.000" is a grouped
    // thousand while "3.05" is two numbers. Twelve digits are still folded, thirteen stay one
    // token. Groups heard as separate words are joined, so "12 500" reads as 12500, but a comma
    // ends the group, and "2024 500" stays two numbers.
    const struct {
        const char16_t *heard;
        const char16_t *folded;
    } cases[] = {
        {u"347", u"3 100 40 7"},
        {u"2500", u"2 1000 5 100"},
        {u"1000", u"1000"},
        {u"10:00", u"10"},
        {u"3.05", u"3 5"},
        {u"0", u"0"},
        {u"1,000,000", u"1000000"},
        {u"1.000", u"1000"},
        {u"1234567890123", u"1234567890123"},
        {u"123456789012", u"100 20 3 1000000000 4 100 50 6 1000000 7 100 80 9 1000 12"},
        {u"12/05/2024", u"12 5 2 1000 20 4"},
        {u"$5", u"5 доллар"},
        {u"€20", u"20 евро"},
        {u"50%", u"50 процент"},
        {u"%", u"процент"},
        {u"1990-х", u"1000 9 100 90"},
        {u"1990s", u"1000 9 100 90"},
        {u"21st", u"20 1"},
        {u"2-й", u"2"},
        {u"5-7", u"5 7"},
        {u"3D", u"3 d"},
        {u"(15)", u"15"},
        {u"триста сорок семь", u"3 100 40 7"},
        {u"двадцать-пять", u"20 5"},
        {u"во-первых", u"вопервых"},
        {u"полтора", u"1 5"},
        {u"двухтысячный", u"2 1000"},
        {u"тыс.", u"1000"},
        {u"Dollars", u"доллар"},
        {u"Hello, world!", u"hello world"},
        {u"... —", u""},
        {u"12 500", u"12 1000 5 100"},
        {u"1 000", u"1 1000"},
        {u"5 000 000", u"5 1000000 0"},
        {u"$5 000", u"5 1000 доллар"},
        {u"12 500, 700", u"12 1000 5 100 7 100"},
        {u"1 2 3", u"1 2 3"},
        {u"1 000 000 000 000", u"1 1000000000 0 0 0"},
        {u"2024 500", u"2 1000 20 4 5 100"},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(texts(NumberForms::fold(split(testCase.heard))), split(testCase.folded))
            << QString::fromUtf16(testCase.heard).toStdString();
    }
}

TEST(NumberFormsTest, FoldedWordsKeepTheHeardPosition)
{
    // "..." gives no token yet keeps its position, so "rabbits" is at 5. One position can carry
    // several tokens: 12 and 1000 both belong to word 2.
    const QList<FoldedWord> folded = NumberForms::fold(split(u"we have 12 500 ... rabbits for $5"));
    const QList<FoldedWord> expected = {
        {u"we"_s, 0},  {u"have"_s, 1},    {u"12"_s, 2},  {u"1000"_s, 2}, {u"5"_s, 3},
        {u"100"_s, 3}, {u"rabbits"_s, 5}, {u"for"_s, 6}, {u"5"_s, 7},    {u"доллар"_s, 7},
    };
    EXPECT_EQ(folded, expected);
    // Sign words of a group go to its last word.
    EXPECT_EQ(NumberForms::fold(split(u"$1 000")),
              (QList<FoldedWord>{{u"1"_s, 0}, {u"1000"_s, 1}, {u"доллар"_s, 1}}));
}

TEST(NumberFormsTest, ScriptWordsCarryTheirTokensAndSkipSilentOnes)
{
    // The note run 6 to 19 covers "(quiet aside)" exactly, which makes script tokens 5 and 6
    // silent. They still use up their indexes, so "world" is token 7.
    const TokenizedScript script = TokenizedScript::fromParagraphs(
        {{std::nullopt, u"Pay 12 500 % now"_s}, {std::nullopt, u"Hello (quiet aside) world"_s}},
        {std::nullopt, ParagraphFormat{{{FormatStyle::note, 6, 19}}, false}});
    const NumberForms::ScriptWords words = NumberForms::ofScript(script);
    EXPECT_EQ(words.words, split(u"pay 12 1000 5 100 процент now hello world"));
    // The lone "%" has no script token of its own; its word goes to token 2, the "500" before it.
    EXPECT_EQ(words.tokens, (QList<int>{0, 1, 1, 2, 2, 2, 3, 4, 7}));
}

} // namespace
} // namespace kestrovale
