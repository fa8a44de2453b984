// Writing an edited spoken text back into its source.
#include "kestrovale/domain/source_projection.h"

#include "markdown_sources.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using kestrovale::testing::projectionCases;

namespace {

constexpr auto md = SourceTextFormat::markdown;
constexpr auto plain = SourceTextFormat::plain;

// A source may end lines with CR LF or a lone CR, so both units count, unlike in the spoken text,
// where linesOf looks for line feeds alone.
bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Accepts offsets from 0 up to the size of the source, since it reads the unit before the offset.
// In "a\r\nb", offset 4 gives 3.
qsizetype lineStartIn(const QString &source, qsizetype offset)
{
    while (offset > 0 && !isBreak(source[offset - 1]))
        --offset;
    return offset;
}

// Stops on the break itself, not after it. In "a\r\nb", offset 0 gives 1, the CR; a last line
// without a break gives the size of the source.
qsizetype lineEndIn(const QString &source, qsizetype offset)
{
    while (offset < source.size() && !isBreak(source[offset]))
        ++offset;
    return offset;
}

// One edit of the spoken text: the spoken units [start, end) replaced.
struct SpokenEdit {
    std::string what;
    // With start equal to end nothing is removed and the edit is a pure insertion; an empty
    // insertion makes it a pure removal.
    qsizetype start;
    qsizetype end;
    QString insertion;
};

QString applied(const QString &spoken, const SpokenEdit &edit)
{
    return spoken.first(edit.start) + edit.insertion + QStringView(spoken).sliced(edit.end);
}

// Runs of ASCII letters: edits inside them cannot make or break markup.
QList<TextSpan> lettersIn(const QString &text)
{
    QList<TextSpan> words;
    for (qsizetype i = 0; i < text.size();) {
        const auto isLetter = [&](qsizetype k) {
            return (text[k] >= u'a' && text[k] <= u'z') || (text[k] >= u'A' && text[k] <= u'Z');
        };
        if (!isLetter(i)) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && isLetter(i))
            ++i;
        // Single letters are left out because the rewrite in editsOf keeps a word's first letter
        // and needs at least one more to replace.
        if (i - start >= 2)
            words.append(TextSpan{start, i});
    }
    return words;
}

struct Line {
    qsizetype start;
    qsizetype end; ///< at the line feed, or the end of the text
};

// Line feeds belong to no line, and blank lines are kept as empty ranges: "a\n\nb" gives [0, 1),
// [2, 2) and [3, 4). An empty text has no lines at all.
QList<Line> linesOf(const QString &text)
{
    QList<Line> lines;
    if (text.isEmpty())
        return lines;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = text.indexOf(u'\n', start);
        lines.append(Line{start, end < 0 ? text.size() : end});
        if (end < 0)
            break;
        start = end + 1;
    }
    return lines;
}

// The edits a reader makes while reading a linked file: words rewritten,
// words added and removed, lines added and removed.
std::vector<SpokenEdit> editsOf(const QString &spoken)
{
    std::vector<SpokenEdit> edits;
    for (const TextSpan word : lettersIn(spoken)) {
        const std::string at = " at " + std::to_string(word.start);
        // The first letter stays, so "Hello" becomes "HZq" and the edit starts strictly inside the
        // word.
        edits.push_back({"rewrite word" + at, word.start + 1, word.end, QStringLiteral("Zq")});
        edits.push_back({"add a word after" + at, word.end, word.end, QStringLiteral(" new")});
        // The space before the word goes with it. Left behind, it would form a run or a trailing
        // space, which the projection collapses or trims, and the text could not come back as
        // edited.
        if (word.start > 0 && spoken[word.start - 1] == u' ')
            edits.push_back({"remove word" + at, word.start - 1, word.end, QString()});
    }
    const QList<Line> lines = linesOf(spoken);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line line = lines[i];
        if (line.start == line.end)
            continue;
        const std::string at = " at " + std::to_string(line.start);
        edits.push_back({"add a line before" + at, line.start, line.start, QStringLiteral("Added\n")});
        // The line is removed with its line feed, so it needs a line after it, and that line must
        // not be blank. Removing "a" from "a\n\nb" would leave a leading line feed that no
        // projection keeps.
        if (i + 1 < lines.size() && lines[i + 1].start != lines[i + 1].end)
            edits.push_back({"remove line" + at, line.start, line.end + 1, QString()});
    }
    return edits;
}

} // namespace

// sourceFor receives the whole edited text and has to find the difference itself. Where an
// insertion touches markup, its shape decides the side: "Big " goes after the "# " of a heading,
// but "Intro\n" goes before it. Old line ends stay as they were, while added ones go in as plain
// line feeds. The surrogate rows matter because the two emoji share their first UTF-16 unit, so a
// comparison unit by unit would split a pair.
TEST(SourceWriteBack, WritesEditsBackKeepingTheMarkup)
{
    const struct {
        const char *name;
        SourceTextFormat format;
        QString source;
        QString edited;
        QString expected;
    } cases[] = {
        {"append after closing markup", md, QStringLiteral("**Hello**"), QStringLiteral("Hello!"),
         QStringLiteral("**Hello**!")},
        {"rewrite inside markup", md, QStringLiteral("**Hello**"), QStringLiteral("Hi"),
         QStringLiteral("**Hi**")},
        {"new line before a heading", md, QStringLiteral("# Title"), QStringLiteral("Intro\nTitle"),
         QStringLiteral("Intro\n# Title")},
        {"words before a heading's text", md, QStringLiteral("# Title"), QStringLiteral("Big Title"),
         QStringLiteral("# Big Title")},
        {"delete a middle list item", md, QStringLiteral("- a\n- b\n- c"), QStringLiteral("a\nc"),
         QStringLiteral("- a\n- c")},
        {"delete the first list item", md, QStringLiteral("- a\n- b\n- c"), QStringLiteral("b\nc"),
         QStringLiteral("- b\n- c")},
        {"delete the last list item", md, QStringLiteral("- a\n- b\n- c"), QStringLiteral("a\nb"),
         QStringLiteral("- a\n- b")},
        {"a replaced space takes its run", plain, QStringLiteral("one  two"), QStringLiteral("three"),
         QStringLiteral("three")},
        {"a replaced paragraph break takes its blank lines", plain, QStringLiteral("a\n\n \n\nb"),
         QStringLiteral("a b"), QStringLiteral("a b")},
        {"new paragraph between paragraphs", md, QStringLiteral("# A\n\n- b"),
         QStringLiteral("A\n\nNew\n\nb"), QStringLiteral("# A\n\nNew\n\n- b")},
        {"new paragraph at the end", md, QStringLiteral("# T\r\n"), QStringLiteral("T\n\nMore"),
         QStringLiteral("# T\n\nMore\r\n")},
        {"crlf line ends stay", plain, QStringLiteral("a\r\nb\r\nc"), QStringLiteral("a\nB\nc"),
         QStringLiteral("a\r\nB\r\nc")},
        {"crlf line removed whole", plain, QStringLiteral("a\r\nb\r\nc"), QStringLiteral("a\nc"),
         QStringLiteral("a\r\nc")},
        {"cue prefix keeps its spacing", plain, QStringLiteral("##>1  Hello"), QStringLiteral("##>1 Hi"),
         QStringLiteral("##>1  Hi")},
        {"text added to an empty projection", plain, QStringLiteral("   "), QStringLiteral("Hi"),
         QStringLiteral("   \nHi")},
        {"after a source that ends a line", md, QStringLiteral("**\n"), QStringLiteral("Hi"),
         QStringLiteral("**\nHi")},
        {"into an empty source", plain, QString(), QStringLiteral("Hi"), QStringLiteral("Hi")},
        {"edit ending inside a surrogate pair", md, QStringLiteral("**x\U0001F600**"),
         QStringLiteral("x\U0001F603"), QStringLiteral("**x\U0001F603**")},
        {"edit starting inside a surrogate pair", plain, QStringLiteral("a\U0001F600b"),
         QStringLiteral("a\U0001F600\U0001F600b"), QStringLiteral("a\U0001F600\U0001F600b")},
        // Trailing white space the projection trimmed (here U+3000) stays at
        // the end of the line, after the added words.
        {"append before trailing wide space", plain, QStringLiteral("Hello\u3000\nNext"),
         QStringLiteral("Hello new\nNext"), QStringLiteral("Hello new\u3000\nNext")},
        {"append before a trailing line separator", md, QStringLiteral("**Hi**\u2028"),
         QStringLiteral("Hi there"), QStringLiteral("**Hi** there\u2028")},
    };
    for (const auto &c : cases) {
        const SourceProjection projection = SourceProjection::of(c.source, c.format);
        EXPECT_EQ(projection.sourceFor(c.edited), c.expected) << c.name;
    }
}

// The projection drops markup, extra spaces and carriage returns, so the source has to be returned
// from what was kept, not rebuilt from the spoken text.
TEST(SourceWriteBack, AnUnchangedTextGivesTheSourceBackAsItWas)
{
    for (const auto &c : projectionCases()) {
        const SourceProjection projection = SourceProjection::of(c.source, c.format);
        EXPECT_EQ(projection.sourceFor(projection.text()), c.source) << c.name;
    }
}

// For every source of the table and every edit of its spoken text: the
// source changes only on the lines that hold the edited units, and
// projecting the written-back source shows exactly the edited text.
TEST(SourceWriteBack, EditsChangeOnlyTheirLinesAndProjectBackToTheEditedText)
{
    for (const auto &c : projectionCases()) {
        const SourceProjection projection = SourceProjection::of(c.source, c.format);
        const QString &spoken = projection.text();
        const QString &source = c.source;
        for (const SpokenEdit &edit : editsOf(spoken)) {
            const std::string label = std::string(c.name) + ": " + edit.what;
            const QString edited = applied(spoken, edit);
            const QString written = projection.sourceFor(edited);

            // From just after the last unit kept before the edit.
            const qsizetype low = edit.start > 0 ? projection.sourceOffsetOf(edit.start - 1) + 1
                                                 : projection.sourceOffsetOf(0);
            // The source place of the last replaced unit; an insertion replaces none, so its
            // window is the single line around low.
            const qsizetype high = edit.end > edit.start ? projection.sourceOffsetOf(edit.end - 1) : low;
            // Widened to whole lines, because markup on the line may go along with the edit.
            // Removing "b\n" from the spoken form of "- a\n- b\n- c" gives low 4 and high 7, so
            // the window is [4, 8), and "- a\n" and "- c" must survive untouched.
            const qsizetype windowStart = lineStartIn(source, low);
            // One more unit takes in the break that ends the line; the last line may have none,
            // hence the limit.
            const qsizetype windowEnd = std::min(lineEndIn(source, high) + 1, source.size());
            EXPECT_TRUE(written.startsWith(source.first(windowStart))) << label;
            EXPECT_TRUE(written.endsWith(QStringView(source).sliced(windowEnd))) << label;
            // The two checks above could both be met by overlapping text: with "x\n" before and
            // after the window, a lone "x\n" would pass them. The length rules that out.
            EXPECT_GE(written.size(), windowStart + (source.size() - windowEnd)) << label;

            // Untouched neighbours are not enough: the edited line must also still read as
            // intended, with no markup broken or newly formed.
            EXPECT_EQ(SourceProjection::of(written, c.format).text(), edited)
                << label << "\nwritten back: " << written.toStdString();
        }
    }
}
