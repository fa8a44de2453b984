/*
 * Checks the two white-space sets unit by unit, then through trimming, blank checks, word
 * splitting and collapsing. The same U+0085 is cut off by the trim functions and kept as part of a
 * word by the ECMAScript ones.
 */
#include "kestrovale/core/white_space.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

struct SetCase {
    char16_t unit;
    bool trim;
    bool ecma;
};

// The two sets differ only in U+0085; both differ from QChar::isSpace and
// from QString::trimmed (which keeps U+FEFF and drops U+0085 differently).
const SetCase kSetCases[] = {
    {0x09, true, true},   {0x0B, true, true},     {0x0D, true, true},   {0x20, true, true},
    {0x85, true, false},  {0xA0, true, true},     {0x1680, true, true}, {0x2000, true, true},
    {0x200A, true, true}, {0x200B, false, false}, {0x2028, true, true}, {0x202F, true, true},
    {0x205F, true, true}, {0x3000, true, true},   {0xFEFF, true, true}, {0x08, false, false},
    {0x0E, false, false}, {0x1C, false, false},   {u'a', false, false}, {0x180E, false, false},
};

} // namespace

TEST(WhiteSpace, SetsHoldExactlyTheirUnits)
{
    for (const SetCase &c : kSetCases) {
        // The cast makes the stream print the unit as a number, in hex, when a row fails.
        EXPECT_EQ(isTrimSpace(c.unit), c.trim) << std::hex << int(c.unit);
        EXPECT_EQ(isEcmaSpace(c.unit), c.ecma) << std::hex << int(c.unit);
    }
}

TEST(WhiteSpace, TrimRemovesByteOrderMarkThatQtKeeps)
{
    // Both ends mix several kinds of space. QString::trimmed stops at the outer U+FEFF on each
    // side, while trimText goes through to "word".
    const QString text = QStringLiteral("\uFEFF\u0085 word\u3000\uFEFF");
    EXPECT_EQ(trimText(text), QStringLiteral("word"));
    EXPECT_NE(text.trimmed(), QStringLiteral("word"));
    EXPECT_TRUE(isBlankText(QStringLiteral(" \uFEFF\u2029")));
    // U+200B is in neither set, so it counts as text; an empty string is blank.
    EXPECT_FALSE(isBlankText(QStringLiteral(" \u200B")));
    EXPECT_TRUE(isBlankText(QString()));
}

TEST(WhiteSpace, EcmaWordsAndCollapse)
{
    // U+0085 is not ECMAScript white space, so it stays inside a word.
    const QString text = QStringLiteral("  one\u00A0two\u0085three \n four ");
    std::vector<TextSpan> words;
    // A span holds a position in `text`, not a copy, so words are read back by slicing it.
    forEachEcmaWord(text, [&](TextSpan span) { words.push_back(span); });
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(text.sliced(words[1].start, words[1].length()), QStringLiteral("two\u0085three"));
    EXPECT_EQ(countEcmaWords(text), 3);
    // Each run becomes one space, " \n " included, and runs at the ends are kept as one space
    // rather than removed.
    EXPECT_EQ(collapseEcmaSpace(text), QStringLiteral(" one two\u0085three four "));
}
