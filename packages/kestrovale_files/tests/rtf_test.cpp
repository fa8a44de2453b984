/*
 * Checks how RTF becomes text, runs, sections and a lossy flag, and how single bytes become
 * characters through code page tables. Fixture files and short inline documents go through
 * readRtf; where formatting matters, describe turns the result into strings for comparison.
 * Malformed input is expected to yield whatever text could be read instead of an error, and very
 * deep nesting must not exhaust the stack.
 */
#include "reading_description.h"
#include "rtf_code_pages.h"

#include "kestrovale/files/rtf.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Fixture bytes are widened one to one, so a byte such as 0xE9 reaches the reader as U+00E9 and is
// still open to code page decoding.
ReadingDescription readFixture(const QString &name)
{
    return describe(readRtf(QString::fromLatin1(fixtureBytes(u"rtf/"_s + name + u".rtf"_s))));
}

ReadingDescription read(const QString &rtf)
{
    return describe(readRtf(rtf));
}

// Wraps a body in a minimal header that names no code page or font charset, so byte escapes use
// the default, 1252. The body follows a closing brace directly and needs no leading space; an
// unmatched brace in it closes the document early.
QString document(const QString &body)
{
    return u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"_s + body + u'}';
}

} // namespace

TEST(RtfReader, ReadsTheFixtures)
{
    // Fields left out of a row are empty or false and are still compared, so the destinations row
    // also asserts that there are no runs, no sections and no loss. Underlined and marked text is
    // expected as bits 1, the same as bold. A colour table alone is harmless; it is the red text
    // that makes colour_table lossy.
    const struct {
        QString name;
        ReadingDescription expected;
    } cases[] = {
        {u"headings"_s,
         {.text = u"Preface.\n\nOpening\n\nPlain text after the heading.\n\nAfter an empty paragraph.\n\n"
                  u"Before a page.\n\nAfter a page.\n\nAfter a section.\n\nLevel nine is body."_s,
          .runs = {u"1:Opening"_s},
          .sections = {u"Opening"_s, u"After an empty paragraph."_s, u"After a page."_s,
                       u"After a section."_s}}},
        {u"code_pages"_s,
         {.text
          = u"\u0439\u0442\u043E\n\n\u00E9\u010D\u017E\n\n\u0439\u0403\n\n\u00E9\u20AC\n\n\u03B1\uFFFD\n\n"
            u"\u0105\uFFFD\n\n\u20AC\u20AC\uF0B7 after"_s}},
        {u"destinations"_s, {.text = u"First item\n\nVisible text stays.\n\nShown."_s}},
        {u"colour_table"_s, {.text = u"Black is fine. Auto too.\n\nRed is not."_s, .lossy = true}},
        {u"colour_plain"_s, {.text = u"Black only. Auto only."_s}},
        {u"table"_s, {.text = u"Before\n\nA1\n\nB1\n\nB2\n\nAfter"_s, .lossy = true}},
        {u"fields"_s, {.text = u"Page 7 of visit."_s}},
        {u"picture"_s, {.text = u"Before the picture.\n\nAfter it."_s, .lossy = true}},
        {u"formatting"_s,
         {.text = u"Bold and italic and under and marked and both.\n\n"
                  u"Escapes: \\ { } - a b \u2014\u2013\u2018x\u2019 \u201Cy\u201D.\n\nscoped after"_s,
          .runs = {u"1:Bold"_s, u"2:italic"_s, u"1:under"_s, u"1:marked"_s, u"3:both"_s, u"1:scoped"_s}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readFixture(c.name), c.expected) << c.name.toStdString();
}

TEST(RtfReader, UnicodeEscapesSkipTheirFallback)
{
    const struct {
        QString body;
        QString text;
    } cases[] = {
        {u"\\u8364?x"_s, u"\u20ACx"_s},
        {u"\\uc0\\u8364?x"_s, u"\u20AC?x"_s},
        {u"\\uc2\\u8364??x"_s, u"\u20ACx"_s},
        {u"\\uc1\\u8364\\'80x"_s, u"\u20ACx"_s},     // a byte escape is one fallback character
        {u"\\uc1\\u8364\\emdash x"_s, u"\u20ACx"_s}, // so is a whole control word
        {u"\\uc3\\u8364?}x"_s, u"\u20ACx"_s},        // a group end stops the skipping
        {u"\\u-3913?x"_s, u"\uF0B7x"_s},
        {u"\\u-10179?\\u-8704?"_s, u"\U0001F600"_s}, // a surrogate pair in two escapes
        {u"\\u-9999999999?x"_s, u"\uFFFDx"_s},       // out of range
        {u"\\u128512?x"_s, u"\U0001F600x"_s},
        {u"{\\uc0 \\u8364?}\\u8364?x"_s, u"\u20AC?\u20ACx"_s}, // the skip count is scoped to its group
    };
    for (const auto &c : cases)
        EXPECT_EQ(readRtf(document(c.body)).formatted.text, c.text) << c.body.toStdString();
}

TEST(RtfReader, BytesGoThroughTheDocumentsCodePage)
{
    // The current font's charset overrides the document's code page: charset 238 reads E8 as
    // U+010D, where 1252 gives U+00E8. \deff1 selects that font without any \f, and \plain returns
    // to it. Closing a group restores the font that was active before it.
    const struct {
        QString rtf;
        QString text;
    } cases[] = {
        {u"{\\rtf1\\ansi\\ansicpg1251 \\'e9}"_s, u"\u0439"_s},
        {u"{\\rtf1\\ansi \\'e9\\'93\\'81}"_s, u"\u00E9\u201C\uFFFD"_s},
        {u"{\\rtf1\\mac \\'8e}"_s, u"\u00E9"_s},
        {u"{\\rtf1\\ansi\\ansicpg866 \\'e9}"_s, u"\u00E9"_s}, // no table of its own: read as 1252
        {u"{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset238 CE;}}\\f1 \\'e8}"_s, u"\u010D"_s},
        {u"{\\rtf1\\ansi\\deff1{\\fonttbl{\\f1\\fcharset238 CE;}}\\'e8\\plain\\'e8}"_s, u"\u010D\u010D"_s},
        {u"{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset238 CE;}}{\\f1 \\'e8}\\'e8}"_s, u"\u010D\u00E8"_s},
        {u"{\\rtf1\\ansi\\ansicpg1253 \u00E1}"_s, u"\u03B1"_s}, // unescaped high bytes too
        {u"{\\rtf1\\ansi \\'4a\\'zz}"_s, u"Jzz"_s},             // a broken escape drops the apostrophe
    };
    for (const auto &c : cases)
        EXPECT_EQ(readRtf(c.rtf).formatted.text, c.text) << c.rtf.toStdString();
}

TEST(RtfCodePages, UndefinedBytesAreReplacementCharacters)
{
    const struct {
        int codePage;
        QList<int> undefined;
    } cases[] = {
        {1252, {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
        {1250, {0x81, 0x83, 0x88, 0x90, 0x98}},
        {1251, {0x98}},
        {1253,
         {0x81, 0x88, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x98, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xAA, 0xD2,
          0xFF}},
        {1254, {0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E}},
        {1257, {0x81, 0x83, 0x88, 0x8A, 0x8C, 0x90, 0x98, 0x9A, 0x9C, 0x9F, 0xA1, 0xA5}},
        {10000, {}},
    };
    for (const auto &c : cases) {
        const RtfCodePageTable &table = rtfCodePageTable(c.codePage);
        QList<int> undefined;
        // Tables cover the upper half alone, so byte b sits at index b - 0x80; a smaller byte
        // would index before the start.
        for (int b = 0x80; b <= 0xFF; ++b) {
            if (table[b - 0x80] == 0xFFFD)
                undefined.append(b);
        }
        EXPECT_EQ(undefined, c.undefined) << c.codePage;
    }
    EXPECT_EQ(rtfCodePageTable(1252)[0x80 - 0x80], 0x20AC);
    // U+F8FF is a private-use character and a real mapping, which is why 10000 has no undefined
    // bytes.
    EXPECT_EQ(rtfCodePageTable(10000)[0xF0 - 0x80], 0xF8FF);
    // Compares addresses: a code page without its own table must return a reference to the 1252
    // table itself, not an equal copy.
    EXPECT_EQ(&rtfCodePageTable(437), &rtfCodePageTable(1252));
}

TEST(RtfReader, HiddenAndDeletedTextStaysOutUntilTurnedOff)
{
    // The one space after a control word is its delimiter and not text, so "a ", "c " and "e" join
    // as "a c e".
    EXPECT_EQ(readRtf(document(u"a \\v b\\v0 c \\deleted d\\deleted0 e"_s)).formatted.text, u"a c e"_s);
    // Hiding belongs to the group state, so the closing brace ends it without \v0.
    EXPECT_EQ(readRtf(document(u"a{\\v b}c"_s)).formatted.text, u"ac"_s);
}

TEST(RtfReader, ColourAndStrikeMarkTheReadingLossy)
{
    // The leading ";" makes entry 0 the automatic colour; 1 is black, 2 is red, and the final
    // black has no ";" and so is no entry. That leaves \cf3 as far outside the table as \cf9, and
    // both count as lossy.
    const QString table
        = u"{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green0\\blue0}"_s;
    const struct {
        QString body;
        bool lossy;
    } cases[] = {
        {u"\\cf1 black"_s, false},           {u"\\cf2 red"_s, true},       {u"\\cf0 auto"_s, false},
        {u"\\cf3 unfinished entry"_s, true}, // an entry without ";" never joined the table
        {u"\\cf9 beyond the table"_s, true}, {u"\\strike x"_s, true},      {u"\\strike0 x"_s, false},
        {u"\\striked1 x"_s, true},           {u"x\\chftn"_s, true},        {u"{\\footnote note}x"_s, true},
        {u"{\\*\\footnote note}x"_s, false}, // only a destination first in its group counts
        {u"{\\annotation c}x"_s, true},      {u"\\highlight2 x"_s, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readRtf(document(table + c.body)).lossy, c.lossy) << c.body.toStdString();
}

TEST(RtfReader, UnbalancedGroupsKeepWhatWasRead)
{
    // Surplus closing braces are ignored and open groups simply end with the input. A control word
    // takes at most 32 letters, so 26 + 6 are consumed and "ghij tail" remains as text. A number
    // takes at most 10 digits, so the eleventh, "1", becomes text, and the nonzero value turns
    // bold on. A backslash before a newline ends the paragraph, and one at the very end is
    // dropped.
    const struct {
        QString rtf;
        ReadingDescription expected;
    } cases[] = {
        {u"{\\rtf1 {\\b bold"_s, {.text = u"bold"_s, .runs = {u"1:bold"_s}}},
        {u"}}}plain{\\i it}}}"_s, {.text = u"plainit"_s, .runs = {u"2:it"_s}}},
        {u"{\\rtf1 text\\"_s, {.text = u"text"_s}},
        {u"{\\rtf1 \\abcdefghijklmnopqrstuvwxyzabcdefghij tail}"_s, {.text = u"ghij tail"_s}},
        {u"{\\rtf1 \\b12345678901 x}"_s, {.text = u"1 x"_s, .runs = {u"1:1 x"_s}}},
        {u"{\\rtf1 a\\9b\\-c\\|d}"_s, {.text = u"abcd"_s}},
        {u"{\\rtf1 one\\\ntwo}"_s, {.text = u"one\n\ntwo"_s}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read(c.rtf), c.expected) << c.rtf.toStdString();
}

// Groups nest only on a list of saved states, never on the call stack.
TEST(RtfReader, GroupsNestedAHundredThousandDeep)
{
    // Deep enough that a reader recursing once per group would be likely to overflow the stack.
    constexpr int depth = 100'000;
    const QString rtf = u"{\\rtf1 "_s + QString(depth, u'{') + u"\\b deep"_s + QString(depth, u'}')
        + u" flat}"_s;
    // Bold is set in the innermost group, so " flat" is plain only if the saved states were
    // restored on the way out.
    EXPECT_EQ(read(rtf), (ReadingDescription{.text = u"deep flat"_s, .runs = {u"1:deep"_s}}));
}
