/*
 * Checks which stretches of a projected Markdown text come out bold or italic and where its
 * sections begin. The table tests project a source with SourceProjection::of, then flatten the
 * resulting format into string lists through two helpers, so that a failure shows text instead of
 * offsets. The last test calls markdownFormat directly with offsets of its own. Run and section
 * positions count units of the projected text, from which the markup is already gone, not units of
 * the source.
 */
#include "kestrovale/domain/markdown_format.h"

#include "kestrovale/domain/source_projection.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

// The line of the projection at each section start, and the formatted pieces of a Markdown source's projection, as "bits:text".
QStringList styledPieces(const SourceProjection &projection)
{
    // Run bounds are half-open offsets into the projected text. In the bits, 1 is bold and 2 is
    // what a single "*" or "_" gives; both together make 3, so "***x***" becomes "3:x".
    QStringList pieces;
    for (const FormatRun &run : projection.format().runs())
        pieces.append(QString::number(run.style.bits) + u':'
                      + projection.text().sliced(run.start, run.end - run.start));
    return pieces;
}

QStringList sectionTexts(const SourceProjection &projection)
{
    // A section is held as a start offset only, so its text is read from there to the end of the
    // line. "Intro\n\n## Part two" projects to "Intro\n\nPart two", and its one section starts at
    // 7.
    QStringList texts;
    const QString &text = projection.text();
    for (const qsizetype s : projection.format().sections()) {
        const qsizetype end = text.indexOf(u'\n', s);
        // indexOf gives -1 when the section's line is the last one; the text size then serves as
        // the end. For start 7 in a text of 15 units that takes 15 - 7 = 8 units, "Part two".
        texts.append(text.sliced(s, (end < 0 ? text.size() : end) - s));
    }
    return texts;
}

} // namespace

TEST(MarkdownFormat, EmphasisFollowsTheFlankingRules)
{
    // An empty list means that no run is expected, even where the projection drops the markers. In
    // "*a **b** c*" the spaces beside b belong to no run, whereas "**one* two*" keeps its inner
    // space, since the style does not change across it. The star inside the destination of
    // "[x](a*b) c*" opens nothing, which leaves the last star without a partner.
    const struct {
        QString source;
        QStringList pieces;
    } cases[] = {
        {QStringLiteral("**bold**"), {QStringLiteral("1:bold")}},
        {QStringLiteral("***x***"), {QStringLiteral("3:x")}},
        {QStringLiteral("*a **b** c*"),
         {QStringLiteral("2:a"), QStringLiteral("3:b"), QStringLiteral("2:c")}},
        {QStringLiteral("_a_ and __b__"), {QStringLiteral("2:a"), QStringLiteral("1:b")}},
        // An underscore between letters neither opens nor closes; "*" does.
        {QStringLiteral("snake_case_name"), {}},
        {QStringLiteral("a*b*c"), {QStringLiteral("2:b")}},
        {QStringLiteral("(_x_) and \"*y*\""), {QStringLiteral("2:x"), QStringLiteral("2:y")}},
        {QStringLiteral("a * b * c"), {}},
        {QStringLiteral("*not closed"), {}},
        {QStringLiteral("*first line\nsecond line*"), {}},
        {QStringLiteral("*mixed_"), {}},
        {QStringLiteral("**one* two*"), {QStringLiteral("2:one two")}},
        // Code spans and link destinations are not scanned.
        {QStringLiteral("`*not*` and *yes*"), {QStringLiteral("2:yes")}},
        {QStringLiteral("``a ` *b*`` *c*"), {QStringLiteral("2:c")}},
        {QStringLiteral("[x](a*b) c*"), {}},
        {QStringLiteral("[*x*](u)"), {QStringLiteral("2:x")}},
    };
    for (const auto &c : cases) {
        const SourceProjection projection = SourceProjection::of(c.source, SourceTextFormat::markdown);
        EXPECT_EQ(styledPieces(projection), c.pieces) << c.source.toStdString();
        // The format must also fit the text it came with, even when it has no runs.
        EXPECT_TRUE(projection.format().matches(projection.text()));
        EXPECT_FALSE(projection.format().italicAsNotes());
    }
}

TEST(MarkdownFormat, HeadingsAreBoldAndStartSectionsAfterABlankLine)
{
    // Bold and section are decided separately: a heading on the first line or right below a
    // paragraph is bold but starts no section. In "many headings" the projected text is
    // "One\n\ntext\n\nTwo\n\nThree", so the sections start at 11 and 16.
    const struct {
        const char *name;
        QString source;
        QStringList pieces;
        QStringList sections;
    } cases[] = {
        {"no heading without a space", QStringLiteral("#hashtag"), {}, {}},
        {"first line: bold, no section", QStringLiteral("# Title"), {QStringLiteral("1:Title")}, {}},
        {"after a blank line",
         QStringLiteral("Intro\n\n## Part two"),
         {QStringLiteral("1:Part two")},
         {QStringLiteral("Part two")}},
        {"right after a paragraph", QStringLiteral("Intro\n## Part two"), {QStringLiteral("1:Part two")}, {}},
        {"many headings",
         QStringLiteral("# One\n\ntext\n\n\n### Two\n\n   # Three"),
         {QStringLiteral("1:One"), QStringLiteral("1:Two"), QStringLiteral("1:Three")},
         {QStringLiteral("Two"), QStringLiteral("Three")}},
        {"emphasis inside a heading",
         QStringLiteral("# A *b*"),
         {QStringLiteral("1:A"), QStringLiteral("3:b")},
         {}},
        // The heading's first unit is markup that the projection removes.
        {"heading opened by markup", QStringLiteral("x\n\n# **Big**"), {QStringLiteral("1:Big")}, {}},
        {"seven hashes", QStringLiteral("x\n\n####### no"), {}, {}},
        {"cue mark is never a heading",
         QStringLiteral("x\n\n##>2 **cue** text"),
         {QStringLiteral("1:cue")},
         {}},
        {"cue label is not scanned", QStringLiteral("##>\"*a*\" *b*"), {QStringLiteral("2:b")}, {}},
        {"crlf lines", QStringLiteral("x\r\n\r\n# A\r\nb"), {QStringLiteral("1:A")}, {QStringLiteral("A")}},
        // A lone carriage return does not end a line here: the heading's
        // bold runs on through the next projected line.
        {"cr lines are one line", QStringLiteral("# A\rb"), {QStringLiteral("1:A\nb")}, {}},
    };
    for (const auto &c : cases) {
        const SourceProjection projection = SourceProjection::of(c.source, SourceTextFormat::markdown);
        EXPECT_EQ(styledPieces(projection), c.pieces) << c.name;
        EXPECT_EQ(sectionTexts(projection), c.sections) << c.name;
    }
}

TEST(MarkdownFormat, CodeFencesFormatNothingBetweenThem)
{
    // The first two fences make a pair, the third stays open. b and c still lose their markup in
    // the projection but get no style bits.
    const SourceProjection projection = SourceProjection::of(
        QStringLiteral("**a**\n```\n**b**\n# c\n```\n**d**\n```\n**e**"), SourceTextFormat::markdown);
    // Run offsets mean something only for this exact text, so a different projection ends the test
    // before the pieces are compared. Each fence line leaves an empty line behind.
    ASSERT_EQ(projection.text(), QStringLiteral("a\n\nb\nc\n\nd\n\ne"));
    // An unclosed fence runs to the end.
    EXPECT_EQ(styledPieces(projection), (QStringList{QStringLiteral("1:a"), QStringLiteral("1:d")}));
}

TEST(MarkdownFormat, ReadsTheSourceThroughTheGivenOffsets)
{
    // Called directly: each projected unit takes the bits of its source unit.
    const QString source = QStringLiteral("**ab** c");
    // Unit 0, "c", comes from source offset 7 and unit 1, "a", from offset 2, between the double
    // stars. Only unit 1 is bold, hence the run [1, 2). The offsets descend here, so the result
    // cannot rely on the projection keeping the source's order.
    const ScriptFormat format = markdownFormat(source, QStringLiteral("ca"), {7, 2});
    EXPECT_EQ(format.runs(), (QList<FormatRun>{FormatRun{1, 2, FormatStyle{FormatStyle::bold}}}));
    EXPECT_TRUE(format.matches(QStringLiteral("ca")));
}
