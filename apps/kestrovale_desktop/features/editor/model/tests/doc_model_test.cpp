// A script's raw text and format in, blocks out, and every change written
// back as one raw text and one format.
#include "doc_fixture.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// Fields a row leaves out keep their defaults: no runs, no sections, and a format made for the
// row's own text. Each row has to set `edit`, because calling an empty std::function throws.
struct WriteBackRow {
    std::string name;
    QString text;
    // Offsets count units of the raw text, markers and separators included, and the end is
    // exclusive: (5, 8) in "One\n\nTwo" is the whole of "Two".
    QList<FormatRun> runs;
    QList<qsizetype> sections;
    /// The text the format was made for, when not `text`.
    std::optional<QString> formatFor;
    /// The edits, made after loading.
    std::function<void(RecordingModel &)> edit;
    // The texts as the fields hold them, without markers: "##>2 Hello" gives "Hello".
    QStringList blocks;
    QString written;
    QList<FormatRun> writtenRuns;
    QList<qsizetype> writtenSections;
};

// A small change that makes the model write, since loading alone does not. The new block is blank
// and unmarked, so it appears in `blocks` but adds nothing to the written text.
void addEmpty(RecordingModel &m)
{
    m.model.addParagraph();
}

// The row with white space before the body, in numbers: in "##>1\nbold tail" the body starts at 5
// and the run (5, 9) covers "bold". The two typed spaces stay in the block but are left out of the
// raw text, so the body still starts at 5 and the run is again (5, 9), not (7, 11).
const WriteBackRow writeBackRows[] = {
    {.name = "an empty text is one empty block and adding to it writes the empty text",
     .text = u""_s,
     .edit = addEmpty,
     .blocks = {u""_s, u""_s},
     .written = u""_s},
    {.name = "any number of blank lines become one",
     .text = u"A\n\n\n\nB"_s,
     .edit = addEmpty,
     .blocks = {u"A"_s, u"B"_s, u""_s},
     .written = u"A\n\nB"_s},
    {.name = "an untouched marker line that holds the text is written as it was",
     .text = u"##>2 Hello\n\nNext"_s,
     .edit = [](RecordingModel &m) { m.type(1, 4, u"!"_s); },
     .blocks = {u"Hello"_s, u"Next!"_s},
     .written = u"##>2 Hello\n\nNext!"_s},
    {.name = "an edited marked paragraph is written with its marker on a line of its own",
     .text = u"##>2 Hello"_s,
     .edit = [](RecordingModel &m) { m.type(0, 5, u"!"_s); },
     .blocks = {u"Hello!"_s},
     .written = u"##>2\nHello!"_s},
    {.name = "untouched marker lines keep their order and layout",
     .text = u"##>?\n##>\"Breathe\"  \n##>3\nGo\n\nB"_s,
     .edit = [](RecordingModel &m) { m.type(1, 1, u"!"_s); },
     .blocks = {u"Go"_s, u"B!"_s},
     .written = u"##>?\n##>\"Breathe\"  \n##>3\nGo\n\nB!"_s},
    {.name = "a blank unmarked block adds neither text nor separator",
     .text = u"A\n\nB"_s,
     .edit =
         [](RecordingModel &m) {
             m.model.addParagraph();
             m.type(2, 0, u"  "_s);
         },
     .blocks = {u"A"_s, u"B"_s, u"  "_s},
     .written = u"A\n\nB"_s},
    {.name = "a run of the second paragraph is written at its place in the raw text",
     .text = u"One\n\nTwo"_s,
     .runs = {run(5, 8, FormatStyle::bold)},
     .edit = addEmpty,
     .blocks = {u"One"_s, u"Two"_s, u""_s},
     .written = u"One\n\nTwo"_s,
     .writtenRuns = {run(5, 8, FormatStyle::bold)}},
    {.name = "a run over white space typed before the body stops at the body",
     .text = u"##>1\nbold tail"_s,
     .runs = {run(5, 9, FormatStyle::bold)},
     .edit = [](RecordingModel &m) { m.type(0, 0, u"  "_s); },
     .blocks = {u"  bold tail"_s},
     .written = u"##>1\nbold tail"_s,
     .writtenRuns = {run(5, 9, FormatStyle::bold)}},
    {.name = "a format for another text is dropped",
     .text = u"Plain"_s,
     .runs = {run(0, 2, FormatStyle::bold)},
     .formatFor = u"Other"_s,
     .edit = addEmpty,
     .blocks = {u"Plain"_s, u""_s},
     .written = u"Plain"_s},
    {.name = "section marks ride along every write while the text before them changes",
     .text = u"One\n\nTwo\n\nThree"_s,
     .sections = {5, 10},
     .edit =
         [](RecordingModel &m) {
             // These edits put five units before the third paragraph's mark and then one more, so
             // 10 becomes 16. The second mark moves from 5 to 10 only: the "X" typed at the very
             // start of its paragraph belongs behind the mark.
             m.type(0, 3, u" more"_s);
             m.type(1, 0, u"X"_s);
         },
     .blocks = {u"One more"_s, u"XTwo"_s, u"Three"_s},
     .written = u"One more\n\nXTwo\n\nThree"_s,
     .writtenSections = {10, 16}},
    {.name = "a section stays with its paragraph while its text is deleted and typed again",
     .text = u"One\n\n##>1\nTwo"_s,
     .sections = {5},
     .edit =
         [](RecordingModel &m) {
             // Leaves the block empty but still marked until the next edit. The section offset 5
             // is where its marker line starts, after "One" and the separator, so it has to come
             // through the empty state unchanged.
             m.replace(1, 0, 3, QString());
             m.type(1, 0, u"New"_s);
         },
     .blocks = {u"One"_s, u"New"_s},
     .written = u"One\n\n##>1\nNew"_s,
     .writtenSections = {5}},
    {.name = "a pasted blank line stays in its block and is written as a blank line",
     .text = u"AB"_s,
     .edit = [](RecordingModel &m) { m.replace(0, 1, 1, u"X\n\nY"_s); },
     .blocks = {u"AX\n\nYB"_s},
     .written = u"AX\n\nYB"_s},
    {.name = "line ends of the text are normalised in the blocks",
     .text = u"a\r\nb\r\n\r\nc"_s,
     .edit = addEmpty,
     .blocks = {u"a\nb"_s, u"c"_s, u""_s},
     .written = u"a\nb\n\nc"_s},
};

struct WriteBack : ::testing::TestWithParam<WriteBackRow> {};

TEST_P(WriteBack, GivesTheRawTextAndFormat)
{
    const WriteBackRow &row = GetParam();
    RecordingModel m;
    // A format carries the text it was made for. Only the row that sets `formatFor` makes the two
    // differ, and it expects no runs to be written.
    m.model.load(row.text, ScriptFormat(row.runs, row.sections, row.formatFor.value_or(row.text)));
    row.edit(m);
    EXPECT_EQ(m.blockTexts(), row.blocks);
    // Stops the test here if nothing was written, because last() must not be called on an empty
    // list.
    ASSERT_FALSE(m.texts.isEmpty());
    EXPECT_EQ(m.texts.last(), row.written);
    const ScriptFormat &format = m.formats.last();
    // Ties the format to the text written with it: one made for an earlier text could still have
    // the right runs and would fail here.
    EXPECT_TRUE(format.matches(row.written));
    EXPECT_EQ(format.runs(), row.writtenRuns);
    EXPECT_EQ(format.sections(), row.writtenSections);
    EXPECT_EQ(m.model.lastText(), row.written);
}

INSTANTIATE_TEST_SUITE_P(Rows, WriteBack, ::testing::ValuesIn(writeBackRows), kestrovale::testing::RowName());

TEST(DocModel, WritesOncePerChangeAndNothingForACaretMove)
{
    RecordingModel m;
    m.model.load(u"Hello"_s, std::nullopt);
    // type() first places the caret, which must not write, and then sends two keystrokes, hence
    // exactly two texts.
    m.type(0, 5, u"ab"_s);
    EXPECT_EQ(m.texts, (QStringList{u"Helloa"_s, u"Helloab"_s}));
    FormattedTextController &c = m.controller(0);
    c.setValue({.text = c.text(), .selection = TextSelection::collapsed(1)});
    EXPECT_EQ(m.texts.size(), 2);
    c.setValue({.text = c.text(), .selection = {0, 5}});
    ASSERT_TRUE(c.toggle(FormatStyle::italic));
    ASSERT_EQ(m.texts.size(), 3) << "a formatting change is written even though the text is the same";
    EXPECT_EQ(m.formats.last().runs(), (QList<FormatRun>{run(0, 5, FormatStyle::italic)}));
}

TEST(DocModel, WithoutFormattingOnlyTheTextIsWrittenAndTheLastTextStays)
{
    RecordingModel m(false);
    // The run over "One" is there to be ignored: with formatting off the block must end up with no
    // runs.
    m.model.load(u"One\n\n##>2 Two"_s, ScriptFormat({run(0, 3, 1)}, {}, u"One\n\n##>2 Two"_s));
    EXPECT_TRUE(m.controller(0).runs().isEmpty());
    m.type(0, 3, u"!"_s);
    m.model.addParagraph();
    EXPECT_TRUE(m.formats.isEmpty());
    // One write for the single typed unit and one for the added paragraph, both through the plain
    // signal.
    EXPECT_EQ(m.plainWrites, 2);
    EXPECT_EQ(m.texts.last(), u"One!\n\n##>2 Two"_s);
    // Still the loaded text, without the "!", because plain writes do not update it.
    EXPECT_EQ(m.model.lastText(), u"One\n\n##>2 Two"_s);
}

TEST(DocModel, LoadingAgainBuildsEveryBlockAnewWithTheFirstCurrent)
{
    RecordingModel m;
    m.model.load(u"A\n\nB"_s, std::nullopt);
    m.model.setCurrent(m.serial(1));
    m.type(1, 1, u"x"_s);
    // By now the first document has a moved current block, a typing step in a block and a
    // structural step, so the second load has something of each kind to clear.
    m.model.split(m.serial(1), 1, 1);
    const quint64 before = m.serial(0);
    m.model.load(u"C\n\nD\n\nE"_s, std::nullopt);
    EXPECT_EQ(m.blockTexts(), (QStringList{u"C"_s, u"D"_s, u"E"_s}));
    EXPECT_EQ(m.model.currentIndex(), 0);
    EXPECT_NE(m.serial(0), before) << "serials are never reused";
    EXPECT_FALSE(m.model.history().canUndo());
    // Index 1 is where the typing was done before, so a controller carried over by position would
    // still offer an undo here.
    EXPECT_FALSE(m.controller(1).canUndo());
}

TEST(DocModel, WordCountsFollowEditsAndSkipWordsInsideNotes)
{
    RecordingModel m;
    const QString text = u"one two aside three\n\nfour"_s;
    // (8, 13) is exactly "aside", so four of the five words count.
    m.model.load(text, ScriptFormat({run(8, 13, FormatStyle::note)}, {}, text));
    EXPECT_EQ(m.model.wordCount(), 4);
    m.type(1, 4, u" five six"_s);
    EXPECT_EQ(m.model.wordCount(), 6);
    // Cuts the first block in front of "two", which moves the note into a new block at other
    // offsets. Its word must still be left out, so the count stays at 6.
    m.model.split(m.serial(0), 4, 4);
    EXPECT_EQ(m.model.wordCount(), 6);
}

} // namespace
