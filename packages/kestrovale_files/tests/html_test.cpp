#include "reading_description.h"

#include "kestrovale/files/html.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

ReadingDescription readHtmlText(const QString &html)
{
    const FormattedText read = readHtml(html);
    EXPECT_TRUE(read.format.matches(read.text));
    return describe(DocumentReading{.formatted = read});
}

struct HtmlCase {
    const char *name;
    QString html;
    ReadingDescription expected;
};

void expectCases(std::initializer_list<HtmlCase> cases)
{
    for (const HtmlCase &c : cases)
        EXPECT_EQ(readHtmlText(c.html), c.expected) << c.name << "\n  " << c.html.toStdString();
}

} // namespace

TEST(HtmlReader, ParagraphsBreaksAndSections)
{
    expectCases({
        {"clipboard header",
         u"Version:0.9\r\nStartHTML:0000000105\r\n<html><body><p>Only this</p></body></html>"_s,
         {.text = u"Only this"_s}},
        {"two paragraphs", u"<p>A</p><p>B</p>"_s, {.text = u"A\n\nB"_s}},
        {"empty paragraph between",
         u"<p>A</p><p></p><p>B</p>"_s,
         {.text = u"A\n\nB"_s, .sections = {u"B"_s}}},
        {"br between blocks", u"<p>A</p><br><p>B</p>"_s, {.text = u"A\n\nB"_s, .sections = {u"B"_s}}},
        {"empty paragraph first", u"<p></p><p>A</p>"_s, {.text = u"A"_s}},
        {"one br", u"a<br>b"_s, {.text = u"a\nb"_s}},
        {"two br", u"a<br><br>b"_s, {.text = u"a\n\nb"_s}},
        {"three br", u"a<br><br/><br />b"_s, {.text = u"a\n\nb"_s, .sections = {u"b"_s}}},
        {"br at the end of a block", u"<p>a<br><br></p><p>b</p>"_s, {.text = u"a\n\nb"_s}},
        {"apple newline ignored", u"<p>a<br class=\"Apple-interchange-newline\">b</p>"_s, {.text = u"ab"_s}},
        {"hr", u"<p>a</p><hr><p>b</p>"_s, {.text = u"a\n\nb"_s, .sections = {u"b"_s}}},
        {"heading",
         u"<p>Intro</p><h2>Part <i>two</i></h2><p>text</p>"_s,
         {.text = u"Intro\n\nPart two\n\ntext"_s,
          .runs = {u"1:Part"_s, u"3:two"_s},
          .sections = {u"Part two"_s}}},
        {"heading first", u"<h1>Title</h1>text"_s, {.text = u"Title\n\ntext"_s, .runs = {u"1:Title"_s}}},
        {"title class",
         u"<p>x</p><p class=\"MsoTitle\">Big</p>"_s,
         {.text = u"x\n\nBig"_s, .runs = {u"1:Big"_s}, .sections = {u"Big"_s}}},
        {"white space collapses", u"<p>  a \n\t b  </p>"_s, {.text = u"a b"_s}},
        {"second li ends the first", u"<ul><li>one<li>two</ul>"_s, {.text = u"one\n\ntwo"_s}},
        {"nested list keeps the outer item",
         u"<ul><li>outer<ul><li>inner</li></ul>tail</li></ul>"_s,
         {.text = u"outer\n\ninner\n\ntail"_s}},
        {"bullet removed", u"<p>\u2022 item</p>"_s, {.text = u"item"_s}},
        {"block ends an open p", u"<p>one<div>two</div>"_s, {.text = u"one\n\ntwo"_s}},
        {"stray end tags", u"</b></p>a</span>b"_s, {.text = u"ab"_s}},
        {"unclosed elements",
         u"<b>bold <i>both"_s,
         {.text = u"bold both"_s, .runs = {u"1:bold"_s, u"3:both"_s}}},
    });
}

TEST(HtmlReader, BoldItalicAndUnderline)
{
    expectCases({
        {"b and strong", u"<b>x</b> <strong>y</strong>"_s, {.text = u"x y"_s, .runs = {u"1:x"_s, u"1:y"_s}}},
        {"italic elements",
         u"<i>a</i> <em>b</em> <cite>c</cite> <var>d</var> <dfn>e</dfn>"_s,
         {.text = u"a b c d e"_s, .runs = {u"2:a"_s, u"2:b"_s, u"2:c"_s, u"2:d"_s, u"2:e"_s}}},
        {"normal weight wins", u"<b style=\"font-weight: normal\">x</b>"_s, {.text = u"x"_s}},
        {"weights",
         u"<span style=\"font-weight:700\">a</span> <span style='font-weight: bold'>b</span> "
         u"<span style=\"font-weight:500\">c</span> <span style=\"FONT-WEIGHT:600 !important\">d</span>"_s,
         {.text = u"a b c d"_s, .runs = {u"1:a"_s, u"1:b"_s, u"1:d"_s}}},
        {"font shorthand",
         u"<span style=\"font: italic bold 12pt Arial\">a</span>"
         u"<b style=\"font: 12pt Arial\">b</b><b style=\"font: inherit\">c</b>"_s,
         {.text = u"abc"_s, .runs = {u"3:a"_s, u"1:c"_s}}},
        {"font style",
         u"<span style=\"font-style:oblique 10deg\">a</span><i style=\"font-style:normal\">b</i>"_s,
         {.text = u"ab"_s, .runs = {u"2:a"_s}}},
        {"underline is emphasis",
         u"<u>a</u> <ins>b</ins> <mark>c</mark> <span style=\"text-decoration: underline\">d</span>"_s,
         {.text = u"a b c d"_s, .runs = {u"1:a"_s, u"1:b"_s, u"1:c"_s, u"1:d"_s}}},
        {"highlight",
         u"<span style=\"mso-highlight:yellow\">a</span><span style=\"mso-highlight:none\">b</span>"_s,
         {.text = u"ab"_s, .runs = {u"1:a"_s}}},
        {"but not in links",
         u"<a href=\"x\"><u>a</u></a> <a style=\"text-decoration:underline\">b</a>"_s,
         {.text = u"a b"_s}},
        {"bold in a link stays", u"<a href=\"x\"><b>a</b></a>"_s, {.text = u"a"_s, .runs = {u"1:a"_s}}},
    });
}

TEST(HtmlReader, SkippedContent)
{
    expectCases({
        {"script and style",
         u"a<script>if (x < 3) { y = \"</p>\"; }</script>b<STYLE>p {}</style >c"_s,
         {.text = u"abc"_s}},
        {"raw text without end tag", u"a<title>b"_s, {.text = u"ab"_s}},
        {"self-closing raw text skips too", u"a<svg/>b</svg>c"_s, {.text = u"ac"_s}},
        {"comments and declarations",
         u"<!DOCTYPE html><?xml x?>a<!-- b > c -->d<!-- open"_s,
         {.text = u"ad"_s}},
        {"list labels, comment form",
         u"<p><!--[if !supportLists]-->1.<!--[endif]-->First</p>"_s,
         {.text = u"First"_s}},
        {"list labels, bracket form",
         u"<p><![if !supportLists]><span>\u00b7 </span><![endif]>Item</p>"_s,
         {.text = u"Item"_s}},
        {"list labels, mso-list ignore",
         u"<p><span style=\"mso-list:Ignore\">2.</span>Second</p>"_s,
         {.text = u"Second"_s}},
        {"lone less-than", u"a < b <3 c"_s, {.text = u"a < b <3 c"_s}},
        {"quoted greater-than", u"<span title=\"a>b\">x</span>"_s, {.text = u"x"_s}},
        {"unterminated tag", u"a<span"_s, {.text = u"a"_s}},
    });
}

TEST(HtmlReader, NotesAndBrackets)
{
    expectCases({
        {"italic note",
         u"say <i data-kv-note=\"i\"><span data-kv-bracket=\"\">[</span>softly<span data-kv-bracket=\"\">]</span></i> now"_s,
         {.text = u"say softly now"_s, .runs = {u"6:softly"_s}}},
        {"plain note",
         u"<span data-kv-note=\"\">aside</span>"_s,
         {.text = u"aside"_s, .runs = {u"4:aside"_s}}},
        {"note in italic", u"<i><span data-kv-note>x</span></i>"_s, {.text = u"x"_s, .runs = {u"6:x"_s}}},
        {"bracket alone", u"a<span data-kv-bracket>[b]</span>c"_s, {.text = u"ac"_s}},
    });
}

TEST(HtmlReader, Preformatted)
{
    expectCases({
        {"lines and spaces", u"<pre>one\r\n  two\rthree</pre>"_s, {.text = u"one\ntwo\nthree"_s}},
        {"br in pre", u"<pre>a<br>b</pre>"_s, {.text = u"a\nb"_s}},
        {"leading feed", u"<pre>\nx</pre>"_s, {.text = u"x"_s}},
    });
}

TEST(HtmlReader, CharacterReferences)
{
    expectCases({
        {"amp without semicolon", u"a &amp b"_s, {.text = u"a & b"_s}},
        {"long name needs semicolon", u"&hellip &hellip;"_s, {.text = u"&hellip \u2026"_s}},
        {"numeric 150 is an en dash", u"1&#150;2 &#x2014; &#8364"_s, {.text = u"1\u20132 \u2014 \u20ac"_s}},
        {"capital nbsp", u"a&NBSP;b"_s, {.text = u"a b"_s}},
        {"as written first", u"&Eacute; &eacute; &EACUTE;"_s, {.text = u"\u00c9 \u00e9 \u00e9"_s}},
        {"unknown and malformed stay",
         u"&bogus; &#0; &#x110000; & ; &#;"_s,
         {.text = u"&bogus; &#0; &#x110000; & ; &#;"_s}},
        {"surrogate and undefined C1", u"&#xD800;&#x81;&#128;"_s, {.text = u"\ufffd\u0081\u20ac"_s}},
        {"removed characters", u"co&shy;op&lrm;&rlm;"_s, {.text = u"coop"_s}},
        {"in attributes",
         u"<span style=\"font-weight:&#55;00\">x</span>"_s,
         {.text = u"x"_s, .runs = {u"1:x"_s}}},
        {"astral", u"&#x1F3A4;"_s, {.text = u"\U0001F3A4"_s}},
    });
}

// Clipboards as a word processor and a browser fill them.
TEST(HtmlReader, RealClipboards)
{
    EXPECT_EQ(
        readHtmlText(QString::fromUtf8(fixtureBytes(u"html/word_clipboard.html"_s))),
        (ReadingDescription{.text = u"Opening talk\n\nGood evening, and thank you.\n\nListen first.\n\n"
                                    u"Read aloud.\n\nHighlighted \u2013 the end\u2026"_s,
                            .runs = {u"1:Opening talk"_s, u"1:and"_s, u"1:Highlighted"_s, u"2:the end"_s},
                            .sections = {u"Highlighted \u2013 the end\u2026"_s}}))
        << "header, style sheet, list labels and the empty paragraph";
    EXPECT_EQ(
        readHtmlText(QString::fromUtf8(fixtureBytes(u"html/browser_clipboard.html"_s))),
        (ReadingDescription{.text = u"Why we started\n\nIt began in a small kitchen\nin Z\u00fcrich.\n\n"
                                    u"a link underlined\n\ntwo\nlines\n\none\n\ntwo\n\nnested"_s,
                            .runs = {u"1:Why we started"_s, u"1:small"_s, u"1:underlined"_s},
                            .sections = {u"a link underlined"_s}}));
}
