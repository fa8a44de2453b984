/*
 * Checks formatted text going to the clipboard and coming back. One table compares the exact HTML,
 * RTF and plain text written, a second writes a fragment and reads each rich form back separately,
 * and the last test settles which form is used when several are offered. Runs and sections are
 * offsets in UTF-16 units into the text, with run ends exclusive; style bits add up from 1 for
 * bold, 2 for italic and 4 for a note.
 */
#include "kestrovale/files/rich_clipboard.h"

#include "kestrovale/files/html.h"
#include "kestrovale/files/rtf.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// Both heads are expected even for empty text, so the table rows hold just what follows them.
const QString kHtmlHead = u"<meta charset=\"utf-8\">"_s;
const QString kRtfHead = u"{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\n"
                         u"\\pard\\sa240\\f0\\fs24 "_s;

// Does no range checks, which lets a case pass offsets such as -5 or 99 to test clamping.
FormatRun run(qsizetype start, qsizetype end, int bits)
{
    return FormatRun{start, end, FormatStyle{bits}};
}

struct WriteCase {
    const char *name;
    QString text;
    QList<FormatRun> runs;
    QList<qsizetype> sections;
    QString html; ///< after the meta element
    QString rtf;  ///< after the header, before the closing brace
    QString plain;
};

} // namespace

TEST(RichClipboard, WritesHtmlRtfAndPlainText)
{
    // RTF numbers are signed 16-bit: U+FF01 is 65281, written as 65281 - 65536 = -255, and U+1F3A4
    // goes out as its two surrogates, -10180 and -8284. In the partly italic note, bold is dropped
    // and the inner italic shows in HTML alone, because RTF already sets the whole note in
    // italics. A section start adds an empty paragraph before it. Leading spaces survive in the
    // first paragraph but not in a later one, and whitespace-only lines merely separate
    // paragraphs.
    const WriteCase cases[] = {
        {"bold", u"Hi"_s, {run(0, 2, 1)}, {}, u"<p><b>Hi</b></p>"_s, u"{\\b Hi}\\par\n"_s, u"Hi"_s},
        {"bold italic",
         u"a bc"_s,
         {run(2, 4, 3)},
         {},
         u"<p>a <b><i>bc</i></b></p>"_s,
         u"a {\\b\\i bc}\\par\n"_s,
         u"a bc"_s},
        {"italic note",
         u"x"_s,
         {run(0, 1, 6)},
         {},
         u"<p><i data-kv-note=\"i\"><span data-kv-bracket=\"\">[</span>x<span data-kv-bracket=\"\">]</span></i></p>"_s,
         u"{\\i [x]}\\par\n"_s,
         u"[x]"_s},
        {"note, partly italic, bold dropped",
         u"ab"_s,
         {run(0, 2, 4), run(1, 2, 3)},
         {},
         u"<p><i data-kv-note=\"\"><span data-kv-bracket=\"\">[</span>a<i>b</i><span data-kv-bracket=\"\">]</span></i></p>"_s,
         u"{\\i [ab]}\\par\n"_s,
         u"[ab]"_s},
        {"line break", u"a\nb"_s, {}, {}, u"<p>a<br>b</p>"_s, u"a\\line b\\par\n"_s, u"a\nb"_s},
        {"section",
         u"A\n\nB"_s,
         {},
         {3},
         u"<p>A</p><p><br></p><p>B</p>"_s,
         u"A\\par\n\\par\nB\\par\n"_s,
         u"A\n\nB"_s},
        {"no section", u"A\n\nB"_s, {}, {}, u"<p>A</p><p>B</p>"_s, u"A\\par\nB\\par\n"_s, u"A\n\nB"_s},
        {"spaces and tabs",
         u"a   b\tc"_s,
         {},
         {},
         u"<p>a &nbsp; b c</p>"_s,
         u"a   b\\tab c\\par\n"_s,
         u"a   b\tc"_s},
        {"escapes",
         u"<&> {\\}"_s,
         {},
         {},
         u"<p>&lt;&amp;&gt; {\\}</p>"_s,
         u"<&> \\{\\\\\\}\\par\n"_s,
         u"<&> {\\}"_s},
        {"beyond ASCII",
         u"\u00e9\u20ac\uff01\U0001F3A4"_s,
         {},
         {},
         u"<p>\u00e9\u20ac\uff01\U0001F3A4</p>"_s,
         u"\\u233?\\u8364?\\u-255?\\u-10180?\\u-8284?\\par\n"_s,
         u"\u00e9\u20ac\uff01\U0001F3A4"_s},
        {"blank lines and leading spaces",
         u"  lead\n \n\n   next\r\n"_s,
         {},
         {},
         u"<p> &nbsp;lead</p><p>next</p>"_s,
         u"  lead\\par\nnext\\par\n"_s,
         u"  lead\n\nnext"_s},
        {"runs clamped",
         u"ab"_s,
         {run(-5, 1, 1), run(1, 99, 2)},
         {},
         u"<p><b>a</b><i>b</i></p>"_s,
         u"{\\b a}{\\i b}\\par\n"_s,
         u"ab"_s},
        {"empty", u""_s, {}, {}, u""_s, u""_s, u""_s},
    };
    for (const WriteCase &c : cases) {
        const ClipboardForms forms = writeRichClipboard({c.text, c.runs, c.sections});
        EXPECT_EQ(forms.html, kHtmlHead + c.html) << c.name;
        EXPECT_EQ(forms.rtf, kRtfHead + c.rtf + u'}') << c.name;
        EXPECT_EQ(forms.plain, c.plain) << c.name;
        // RTF must stay within 7 bits, with other characters escaped; this is also why the round
        // trip can call toLatin1 without losing anything.
        for (const QChar unit : forms.rtf)
            EXPECT_LT(unit.unicode(), 128) << c.name;
    }
}

// What a copy writes, a paste reads back: the same text, runs and sections.
TEST(RichClipboard, RoundTripsThroughHtmlAndRtf)
{
    struct Case {
        const char *name;
        QString text;
        QList<FormatRun> runs;
        QList<qsizetype> sections;
        bool notes; ///< RTF carries notes as italic text in brackets
    };
    // The ampersand and braces are special in HTML and RTF respectively, so the story tests
    // escaping in both directions as well.
    const QString story
        = u"Welcome\n\nGood evening, and thank you.\nTonight: three things.\n\nWhy we started\n\n"
          u"It began in Z\u00fcrich, with a caf\u00e9 & a {question}."_s;
    // Offsets must follow the text if it is edited. In the story "Why we started" covers 62 to 76,
    // and two newlines put the next paragraph at 78, hence sections 62 and 78.
    const Case cases[] = {
        {"bold, italic and both", u"one two three"_s, {run(0, 3, 1), run(4, 7, 2), run(8, 13, 3)}, {}, false},
        {"story with sections",
         story,
         {run(0, 7, 1), run(14, 21, 2), run(47, 52, 3), run(62, 76, 1), run(90, 96, 1)},
         {62, 78},
         false},
        {"line breaks", u"first line\nsecond line\n\nnext paragraph"_s, {run(11, 17, 1)}, {24}, false},
        {"notes", u"say it softly now"_s, {run(7, 13, 6), run(14, 17, 4)}, {}, true},
        {"beyond ASCII",
         u"\u041f\u0440\u0438\u0432\u0435\u0442 \u4e16\u754c \U0001F3A4 \u20ac"_s,
         {run(0, 6, 1)},
         {},
         false},
    };
    for (const Case &c : cases) {
        const ClipboardForms forms = writeRichClipboard({c.text, c.runs, c.sections});
        // Each form is offered alone, so a fault in one can't be hidden by falling back to the
        // other.
        const std::optional<FormattedFragment> fromHtml = readRichClipboard({.html = forms.html});
        ASSERT_TRUE(fromHtml) << c.name;
        const std::optional<FormattedFragment> fromRtf = readRichClipboard({.rtf = forms.rtf.toLatin1()});
        ASSERT_TRUE(fromRtf) << c.name;
        if (c.notes) {
            // Brackets are dropped from HTML, kept as text in RTF.
            EXPECT_EQ(fromHtml->text, c.text) << c.name;
            EXPECT_EQ(fromHtml->runs, c.runs) << c.name;
            EXPECT_EQ(fromRtf->text, u"say it [softly] [now]"_s) << c.name;
            // The added brackets shift later offsets in the RTF text, so the original runs and the
            // comparison below don't apply to notes.
            continue;
        }
        const FormattedFragment expected{.text = c.text, .runs = c.runs, .sections = c.sections};
        EXPECT_EQ(*fromHtml, expected) << c.name << " from HTML";
        EXPECT_EQ(*fromRtf, expected) << c.name << " from RTF";
    }
}

TEST(RichClipboard, ReadsHtmlFirstThenRtf)
{
    const QByteArray rtf = "{\\rtf1\\ansi {\\b From} rtf\\par}";
    EXPECT_EQ(readRichClipboard({.html = u"<p><i>From</i> html</p>"_s, .rtf = rtf})->text, u"From html"_s);
    // HTML of nothing but whitespace counts as absent, so the bold "From" of the RTF is what comes
    // back.
    const std::optional<FormattedFragment> whiteHtml = readRichClipboard({.html = u" \n "_s, .rtf = rtf});
    ASSERT_TRUE(whiteHtml);
    EXPECT_EQ(whiteHtml->text, u"From rtf"_s);
    EXPECT_EQ(whiteHtml->runs, QList<FormatRun>{run(0, 4, 1)});
    EXPECT_EQ(readRichClipboard({.html = u"<img src=x><p> </p>"_s, .rtf = rtf})->text, u"From rtf"_s)
        << "HTML without text falls to RTF";
    // RTF bytes are widened one per byte; the document's code page does the rest.
    EXPECT_EQ(readRichClipboard({.rtf = QByteArray("{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \x93x\x94}")})->text,
              u"caf\u00e9 \u201cx\u201d"_s);
    EXPECT_FALSE(readRichClipboard({}));
    EXPECT_FALSE(readRichClipboard({.plain = u"plain only"_s})) << "the plain form is the caller's";
    // Forms that are present but hold no text give no fragment, so a caller can tell "nothing to
    // paste" from an empty result.
    EXPECT_FALSE(readRichClipboard({.html = u"<p></p>"_s, .rtf = QByteArray()}));
    // The \* mark makes generator a destination to skip when unknown, so its "x" is not document
    // text and nothing is left to return.
    EXPECT_FALSE(readRichClipboard({.html = u""_s, .rtf = QByteArray("{\\rtf1 {\\*\\generator x}}")}));
}
