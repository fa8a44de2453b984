// What belongs to a word, in the written set (cutting text into words) and
// the spoken set (comparing words as they are said).

#include "kestrovale/core/word_characters.h"

#include <QString>

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

TEST(WordCharacters, LettersOfEveryScriptDigitsAndMarksBelongByTheirSet)
{
    // No row is spoken without being written. Marks, letter numbers (Nl) and other numbers (No)
    // make the difference: they belong to the written set only. The character decides, not its
    // look: U+02BC is a letter and belongs to both sets, while the similar U+2019 belongs to
    // neither.
    const struct {
        const char *name;
        // A whole code point, since characters beyond the BMP do not fit in one UTF-16 unit.
        char32_t codePoint;
        bool written;
        bool spoken;
    } rows[] = {
        {"Latin", U'a', true, true},
        {"Cyrillic", U'Ж', true, true},
        {"Greek", U'ω', true, true},
        {"Hebrew", U'ש', true, true},
        {"Arabic", U'ع', true, true},
        {"Han", U'東', true, true},
        {"Thai", U'ก', true, true},
        {"modifier letter apostrophe, a letter", 0x02BC, true, true},
        {"a letter beyond the BMP", 0x1D400, true, true},
        {"a Han character beyond the BMP", 0x20000, true, true},
        {"ASCII digit", U'7', true, true},
        {"Arabic-Indic digit", 0x0663, true, true},
        {"Roman numeral twelve (Nl)", 0x216B, true, false},
        {"superscript two (No)", 0x00B2, true, false},
        {"combining acute accent (Mn)", 0x0301, true, false},
        {"Devanagari vowel sign II (Mc)", 0x0940, true, false},
        {"Thai vowel sign (Mn)", 0x0E31, true, false},
        {"combining enclosing circle (Me)", 0x20DD, true, false},
        {"apostrophe", U'\'', false, false},
        {"right single quotation mark", 0x2019, false, false},
        {"hyphen-minus", U'-', false, false},
        {"hyphen", 0x2010, false, false},
        {"soft hyphen", 0x00AD, false, false},
        {"low line", U'_', false, false},
        {"zero width non-joiner", 0x200C, false, false},
        {"zero width joiner", 0x200D, false, false},
        {"space", U' ', false, false},
        {"no-break space", 0x00A0, false, false},
        {"emoji", 0x1F600, false, false},
        {"variation selector 16, a mark", 0xFE0F, true, false},
        {"lone high surrogate", 0xD800, false, false},
        {"lone low surrogate", 0xDC00, false, false},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(isWordCharacter(row.codePoint, WordCharacters::written), row.written) << row.name;
        EXPECT_EQ(isWordCharacter(row.codePoint, WordCharacters::spoken), row.spoken) << row.name;
    }
}

TEST(WordCharacters, ASurrogatePairIsOneCodePointAndALoneSurrogateOneUnit)
{
    // The units at 0 to 6 are a, D835, DC00, D800, b, DC00, D801; only the two at 1 and 2 form a
    // pair, U+1D400.
    const QString text = QString::fromUtf16(u"a\U0001D400") + QChar(0xD800) + u'b' + QChar(0xDC00)
        + QChar(0xD801);
    const struct {
        // Counts UTF-16 units, not characters, so an index can fall inside a pair.
        qsizetype index;
        char32_t codePoint;
        // The units to step over to reach the next code point. Starting at 0 and adding lengths
        // visits 0, 1, 3, 4, 5 and 6, and never lands on 2.
        qsizetype length;
    } rows[] = {
        {0, U'a', 1},   {1, 0x1D400, 2}, {2, 0xDC00, 1}, // the second half of the pair, read on its own
        {3, 0xD800, 1},                                  // a high surrogate before a letter
        {4, U'b', 1},   {5, 0xDC00, 1},  {6, 0xD801, 1}, // a high surrogate at the end
    };
    for (const auto &row : rows) {
        // A lone surrogate comes back as its own value with length 1, so a walk over broken text
        // still moves on. The table above puts such values outside both sets, so they never count
        // as part of a word.
        const CodePointAt at = codePointAt(text, row.index);
        EXPECT_EQ(at.codePoint, row.codePoint) << row.index;
        EXPECT_EQ(at.length, row.length) << row.index;
    }
}

} // namespace
} // namespace kestrovale
