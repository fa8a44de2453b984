/*
 * Checks how raw script text is split into paragraphs, how the "##>" markers at the top of a
 * paragraph become fields, and how emit writes them back. parse moves valid markers into reader,
 * hint, anchor and optional and leaves the rest as text. A marker that is malformed or out of
 * range is not dropped: its line stays in the text. Reading back what emit wrote restores the
 * fields only within the limits that parse accepts.
 */
#include "kestrovale/domain/script_cue.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace std::chrono_literals;

TEST(ScriptParagraph, SplitRawSeparatesAtBlankLinesOfSpacesAndTabs)
{
    // Two notions of blank are at work. Only spaces and tabs make a separating line, but trimming
    // a paragraph also removes U+3000. Carriage returns count as line ends, so "A\r\rB" holds a
    // blank line and gives two paragraphs.
    const struct {
        QString raw;
        QList<QString> paragraphs;
    } cases[] = {
        {QStringLiteral("A\n\nB"), {QStringLiteral("A"), QStringLiteral("B")}},
        {QStringLiteral("A\n \t \nB"), {QStringLiteral("A"), QStringLiteral("B")}},
        {QStringLiteral("A\nB"), {QStringLiteral("A\nB")}},
        // A line of a no-break space is content, not a separator.
        {QStringLiteral("A\n\u00A0\nB"), {QStringLiteral("A\n\u00A0\nB")}},
        {QStringLiteral("\r\n\r\nA\r\rB"), {QStringLiteral("A"), QStringLiteral("B")}},
        {QStringLiteral("  lead \n\n\n\n trail  \n"), {QStringLiteral("lead"), QStringLiteral("trail")}},
        {QString(), {}},
        {QStringLiteral(" \n\t\n"), {}},
        // A paragraph that trims to nothing (U+3000 only) is dropped.
        {QStringLiteral("\u3000\n\nB"), {QStringLiteral("B")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScriptParagraph::splitRaw(c.raw), c.paragraphs) << c.raw.toStdString();
}

TEST(ScriptParagraph, ParsesEveryMarkerAndEmitsThemBackInOrder)
{
    // The markers stand in the order in which emit writes them: reader, hint, anchor, optional. In
    // any other order the comparison with raw at the end would fail. Note that emit takes optional
    // before anchor, the reverse of what it writes.
    const QString raw = QStringLiteral("##>2\n##>\"Look up\"\n##>@1:30\n##>?\nHello");
    const ScriptParagraph paragraph = ScriptParagraph::parse(raw);
    EXPECT_EQ(paragraph.reader, 2);
    EXPECT_EQ(paragraph.hint, QStringLiteral("Look up"));
    // "@1:30" is minutes and seconds: 1 * 60 + 30 = 90.
    EXPECT_EQ(paragraph.anchor, 90s);
    EXPECT_TRUE(paragraph.optional);
    EXPECT_EQ(paragraph.text, QStringLiteral("Hello"));
    // raw keeps the paragraph with its markers, while text holds only what follows them.
    EXPECT_EQ(paragraph.raw, raw);
    EXPECT_EQ(ScriptParagraph::emit(paragraph.text, paragraph.reader, paragraph.hint, paragraph.optional,
                                    paragraph.anchor),
              raw);
}

TEST(ScriptParagraph, MarkersCountOnlyAtTheTopOfAParagraph)
{
    // Of two reader markers the first wins and the second is still taken out of the text. Once
    // text has begun, a marker line is plain text. Seconds need two digits and end at 59, which
    // rules out "5:7" and "1:75". A CRLF after a marker ends its line, whereas a lone carriage
    // return within the line spoils the match.
    const struct {
        QString raw;
        std::optional<qint64> reader;
        // An empty hint differs from none: the marker with two quotes and nothing between them
        // gives a present but empty string.
        std::optional<QString> hint;
        bool optional;
        QString text;
    } cases[] = {
        {QStringLiteral("##>1 Hello\nworld"), 1, std::nullopt, false, QStringLiteral("Hello\nworld")},
        {QStringLiteral("##>1\n##>3\nHi"), 1, std::nullopt, false, QStringLiteral("Hi")},
        {QStringLiteral("##>1 Hi\n##>2"), 1, std::nullopt, false, QStringLiteral("Hi\n##>2")},
        {QStringLiteral("##>"), std::nullopt, std::nullopt, false, QStringLiteral("##>")},
        {QStringLiteral("##>x"), std::nullopt, std::nullopt, false, QStringLiteral("##>x")},
        {QStringLiteral("##> 2"), std::nullopt, std::nullopt, false, QStringLiteral("##> 2")},
        {QStringLiteral("##>@1:75"), std::nullopt, std::nullopt, false, QStringLiteral("##>@1:75")},
        {QStringLiteral("##>@5:7"), std::nullopt, std::nullopt, false, QStringLiteral("##>@5:7")},
        {QStringLiteral("##>?"), std::nullopt, std::nullopt, true, QString()},
        {QStringLiteral("##>\"\"\nText"), std::nullopt, std::optional<QString>(QString()), false,
         QStringLiteral("Text")},
        // A quote ends the hint; what follows becomes the text.
        {QStringLiteral("##>\"say \"hi\"\""), std::nullopt, QStringLiteral("say "), false,
         QStringLiteral("hi\"\"")},
        // Line terminators inside a marker line keep it from matching.
        {QStringLiteral("##>1\u2028x"), std::nullopt, std::nullopt, false, QStringLiteral("##>1\u2028x")},
        {QStringLiteral("##>?\rx"), std::nullopt, std::nullopt, false, QStringLiteral("##>?\rx")},
        {QStringLiteral("##>2\r\nHi\r\nthere"), 2, std::nullopt, false, QStringLiteral("Hi\nthere")},
        // Too large for 64 bits: the line stays text.
        {QStringLiteral("##>99999999999999999999 x"), std::nullopt, std::nullopt, false,
         QStringLiteral("##>99999999999999999999 x")},
    };
    // A rejected anchor shows in the text, which then still holds the whole marker.
    for (const auto &c : cases) {
        const ScriptParagraph p = ScriptParagraph::parse(c.raw);
        EXPECT_EQ(p.reader, c.reader) << c.raw.toStdString();
        EXPECT_EQ(p.hint, c.hint) << c.raw.toStdString();
        EXPECT_EQ(p.optional, c.optional) << c.raw.toStdString();
        EXPECT_EQ(p.text, c.text) << c.raw.toStdString();
    }
}

TEST(ScriptParagraph, EmitLeavesOutBlankHintsAndWritesLongAnchors)
{
    // A hint of spaces only writes no marker line, and the text is trimmed.
    EXPECT_EQ(ScriptParagraph::emit(QStringLiteral(" Hi "), std::nullopt, QStringLiteral("  "), false,
                                    std::nullopt),
              QStringLiteral("Hi"));
    EXPECT_EQ(ScriptParagraph::emit(QString(), std::nullopt, std::nullopt, false, std::nullopt), QString());
    // Minutes are not padded, seconds have two digits. There is no hour part: 61 minutes and 5
    // seconds stay "61:05".
    EXPECT_EQ(ScriptParagraph::formatAnchor(45s), QStringLiteral("0:45"));
    EXPECT_EQ(ScriptParagraph::formatAnchor(61min + 5s), QStringLiteral("61:05"));

    // 100 minutes is written whole, but reads back as text (two minute digits at most).
    const QString raw = ScriptParagraph::emit(QStringLiteral("Go"), std::nullopt, std::nullopt, false,
                                              100min);
    EXPECT_EQ(raw, QStringLiteral("##>@100:00\nGo"));
    // The round trip loses the anchor: the three minute digits do not match, so the marker line
    // becomes part of the text and would be spoken with it.
    const ScriptParagraph back = ScriptParagraph::parse(raw);
    EXPECT_FALSE(back.anchor);
    EXPECT_EQ(back.text, raw);
}
