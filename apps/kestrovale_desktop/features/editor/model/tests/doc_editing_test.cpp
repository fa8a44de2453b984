// Splits, joins, added and removed blocks, and carets between the blocks and
// the raw text; every structural change taken back and done again.
#include "doc_fixture.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// One case of Editing: what to load, the edit, and the state expected after it. A field left out
// keeps its default and is mostly still compared: without writtenRuns the row claims that no runs
// are left. blockRuns is the exception, as leaving it out checks nothing.
struct EditRow {
    std::string name;
    QString text;
    QList<FormatRun> runs;
    // Carries its own expectation of whether the model accepts the edit.
    std::function<void(RecordingModel &)> edit;
    QStringList blocks;
    /// The runs of each block's controller, by block.
    QList<QList<FormatRun>> blockRuns;
    qsizetype current = 0;
    TextSelection caret;
    QString written;
    QList<FormatRun> writtenRuns;
};

// The block texts and the written text differ on purpose. White space at the ends of a body and
// empty unmarked blocks stay in the model but are not written, so "Hello " and "world" are written
// as "Hello\n\nworld". Runs differ in the same way: a block's runs count from its own start and
// the written ones from the start of the raw text, so 0 to 5 in "world" is 7 to 12 there.
const EditRow editRows[] = {
    {.name = "return after Hello keeps the space above and puts the caret at the start below",
     .text = u"Hello world"_s,
     .edit = [](RecordingModel &m) { EXPECT_TRUE(m.model.split(m.serial(0), 5, 5)); },
     .blocks = {u"Hello "_s, u"world"_s},
     .current = 1,
     .caret = TextSelection::collapsed(0),
     .written = u"Hello\n\nworld"_s},
    {.name = "return over a selection drops the selected text",
     .text = u"Hello world"_s,
     .edit = [](RecordingModel &m) { EXPECT_TRUE(m.model.split(m.serial(0), 3, 8)); },
     .blocks = {u"Hel"_s, u"rld"_s},
     .current = 1,
     .caret = TextSelection::collapsed(0),
     .written = u"Hel\n\nrld"_s},
    {.name = "spaces and tabs after the caret stay at the end of the first block",
     .text = u"ab \t cd"_s,
     .edit = [](RecordingModel &m) { EXPECT_TRUE(m.model.split(m.serial(0), 2, 2)); },
     .blocks = {u"ab \t "_s, u"cd"_s},
     .current = 1,
     .caret = TextSelection::collapsed(0),
     .written = u"ab\n\ncd"_s},
    {.name = "return at the start of a marked paragraph pushes the text down with its markers",
     .text = u"##>\"Look up\"\nGo"_s,
     .edit =
         [](RecordingModel &m) {
             EXPECT_TRUE(m.model.split(m.serial(0), 0, 0));
             // The block texts show no markers, so their move is checked here: the empty block
             // above keeps none and the one below has the hint.
             EXPECT_FALSE(m.model.block(0).markers().any());
             EXPECT_EQ(m.model.block(1).markers().hint, u"Look up"_s);
         },
     .blocks = {u""_s, u"Go"_s},
     .current = 1,
     .caret = TextSelection::collapsed(0),
     .written = u"##>\"Look up\"\nGo"_s},
    {.name = "a bold run after the cut moves to the start of the new block",
     .text = u"Hello world"_s,
     .runs = {run(6, 11, FormatStyle::bold)},
     .edit = [](RecordingModel &m) { EXPECT_TRUE(m.model.split(m.serial(0), 6, 6)); },
     .blocks = {u"Hello "_s, u"world"_s},
     .blockRuns = {{}, {run(0, 5, FormatStyle::bold)}},
     .current = 1,
     .caret = TextSelection::collapsed(0),
     .written = u"Hello\n\nworld"_s,
     .writtenRuns = {run(7, 12, FormatStyle::bold)}},
    {.name = "a run across the cut is cut in two",
     .text = u"Hello world"_s,
     .runs = {run(2, 9, FormatStyle::italic)},
     .edit = [](RecordingModel &m) { EXPECT_TRUE(m.model.split(m.serial(0), 5, 5)); },
     .blocks = {u"Hello "_s, u"world"_s},
     .blockRuns = {{run(2, 5, FormatStyle::italic)}, {run(0, 3, FormatStyle::italic)}},
     .current = 1,
     .caret = TextSelection::collapsed(0),
     .written = u"Hello\n\nworld"_s,
     .writtenRuns = {run(2, 5, FormatStyle::italic), run(7, 10, FormatStyle::italic)}},
    {.name = "a split beyond the text does nothing",
     .text = u"Hi"_s,
     .edit =
         [](RecordingModel &m) {
             // The end, 3, lies past the two characters of "Hi".
             EXPECT_FALSE(m.model.split(m.serial(0), 1, 3));
             // Both ends lie inside the text, but the range runs backwards.
             EXPECT_FALSE(m.model.split(m.serial(0), 2, 1));
         },
     .blocks = {u"Hi"_s},
     .current = 0,
     .caret = TextSelection::collapsed(2),
     .written = u"Hi"_s},
    {.name = "backspace at the start of the first block changes nothing",
     .text = u"A\n\nB"_s,
     .edit = [](RecordingModel &m) { EXPECT_FALSE(m.model.joinWithPrevious(m.serial(0))); },
     .blocks = {u"A"_s, u"B"_s},
     .current = 0,
     .caret = TextSelection::collapsed(1),
     .written = u"A\n\nB"_s},
    {.name = "a join puts the texts together and the caret between them",
     .text = u"Hello\n\nworld"_s,
     .runs = {run(7, 12, FormatStyle::bold)},
     .edit = [](RecordingModel &m) { EXPECT_TRUE(m.model.joinWithPrevious(m.serial(1))); },
     .blocks = {u"Helloworld"_s},
     .blockRuns = {{run(5, 10, FormatStyle::bold)}},
     .current = 0,
     .caret = TextSelection::collapsed(5),
     .written = u"Helloworld"_s,
     .writtenRuns = {run(5, 10, FormatStyle::bold)}},
    {.name = "a blank block before gives no white space to a join",
     .text = u"A\n\nB"_s,
     .edit =
         [](RecordingModel &m) {
             // Leaves two spaces as the whole first block. Had the join kept them, the result
             // would be "  B" with the caret at 2.
             m.replace(0, 0, 1, u"  "_s);
             EXPECT_TRUE(m.model.joinWithPrevious(m.serial(1)));
         },
     .blocks = {u"B"_s},
     .current = 0,
     .caret = TextSelection::collapsed(0),
     .written = u"B"_s},
    {.name = "a marked block does not join a paragraph that has text",
     .text = u"Hello\n\n##>@1:00\nworld"_s,
     .edit = [](RecordingModel &m) { EXPECT_FALSE(m.model.joinWithPrevious(m.serial(1))); },
     .blocks = {u"Hello"_s, u"world"_s},
     .current = 0,
     .caret = TextSelection::collapsed(5),
     .written = u"Hello\n\n##>@1:00\nworld"_s},
    {.name = "a marked block does not join a marked blank paragraph",
     .text = u"##>1\n\n##>@1:00\nworld"_s,
     .edit = [](RecordingModel &m) { EXPECT_FALSE(m.model.joinWithPrevious(m.serial(1))); },
     .blocks = {u""_s, u"world"_s},
     .current = 0,
     .caret = TextSelection::collapsed(0),
     .written = u"##>1\n\n##>@1:00\nworld"_s},
    {.name = "a marked block joins a blank unmarked one and takes its markers up",
     .text = u"A\n\n##>@1:00\nworld"_s,
     .edit =
         [](RecordingModel &m) {
             // A marked block is refused while the paragraph before it has text, so that text goes
             // first. The emptied block stays in the model, and the marked one is still at index
             // 1.
             m.replace(0, 0, 1, QString());
             EXPECT_TRUE(m.model.joinWithPrevious(m.serial(1)));
         },
     .blocks = {u"world"_s},
     .current = 0,
     .caret = TextSelection::collapsed(0),
     .written = u"##>@1:00\nworld"_s},
    {.name = "the trash of a lone block does nothing",
     .text = u"Only"_s,
     .edit = [](RecordingModel &m) { EXPECT_FALSE(m.model.removeParagraph(m.serial(0))); },
     .blocks = {u"Only"_s},
     .current = 0,
     .caret = TextSelection::collapsed(4),
     .written = u"Only"_s},
    {.name = "removing the current block makes the last block current",
     .text = u"A\n\nB\n\nC"_s,
     .edit = [](RecordingModel &m) { EXPECT_TRUE(m.model.removeParagraph(m.serial(0))); },
     .blocks = {u"B"_s, u"C"_s},
     .current = 1,
     .caret = TextSelection::collapsed(1),
     .written = u"B\n\nC"_s},
    {.name = "removing another block leaves the current one current",
     .text = u"A\n\nB\n\nC"_s,
     .edit = [](RecordingModel &m) { EXPECT_TRUE(m.model.removeParagraph(m.serial(2))); },
     .blocks = {u"A"_s, u"B"_s},
     .current = 0,
     .caret = TextSelection::collapsed(1),
     .written = u"A\n\nB"_s},
    {.name = "the caret on the blank line between paragraphs goes to the start of the next",
     .text = u"One\n\nTwo"_s,
     .edit = [](RecordingModel &m) { EXPECT_TRUE(m.model.placeCaret(4)); },
     .blocks = {u"One"_s, u"Two"_s},
     .current = 1,
     .caret = TextSelection::collapsed(0),
     .written = u"One\n\nTwo"_s},
    {.name = "the caret at the end of a block's text stays in that block",
     .text = u"One\n\nTwo"_s,
     .edit = [](RecordingModel &m) { EXPECT_TRUE(m.model.placeCaret(3)); },
     .blocks = {u"One"_s, u"Two"_s},
     .current = 0,
     .caret = TextSelection::collapsed(3),
     .written = u"One\n\nTwo"_s},
    {.name = "the caret inside marker lines goes to the start of that block's text",
     .text = u"One\n\n##>2\nTwo"_s,
     .edit = [](RecordingModel &m) { EXPECT_TRUE(m.model.placeCaret(6)); },
     .blocks = {u"One"_s, u"Two"_s},
     .current = 1,
     .caret = TextSelection::collapsed(0),
     .written = u"One\n\n##>2\nTwo"_s},
    {.name = "the caret past the end goes to the end of the last block, after its lead",
     .text = u"One\n\nTwo"_s,
     .edit =
         [](RecordingModel &m) {
             // The lead counts in the block but is missing from the raw text, so the end of the
             // block is 5: two spaces and three letters.
             m.type(1, 0, u"  "_s);
             // The raw text has just 8 characters.
             EXPECT_TRUE(m.model.placeCaret(99));
         },
     .blocks = {u"One"_s, u"  Two"_s},
     .current = 1,
     .caret = TextSelection::collapsed(5),
     .written = u"One\n\nTwo"_s},
};

struct Editing : ::testing::TestWithParam<EditRow> {};

// Runs one row: load, put the carets in a known place, edit, then compare blocks, caret and
// written text.
TEST_P(Editing, GivesTheBlocksTheCaretAndTheWrittenText)
{
    const EditRow &row = GetParam();
    RecordingModel m;
    m.model.load(row.text, ScriptFormat(row.runs, {}, row.text));
    for (qsizetype i = 0; i < m.model.blockCount(); ++i) {
        FormattedTextController &c = m.controller(i);
        // Sets the same text again, so just the selection moves. With each caret at the end of its
        // text, a refused edit has a known caret to expect: 2 for "Hi".
        c.setValue({.text = c.text(), .selection = TextSelection::collapsed(c.text().size())});
    }
    row.edit(m);
    EXPECT_EQ(m.blockTexts(), row.blocks);
    // Walks the row's list and not the model's blocks, which is why an empty blockRuns passes.
    for (qsizetype i = 0; i < row.blockRuns.size(); ++i)
        EXPECT_EQ(m.controller(i).runs(), row.blockRuns[i]) << "block " << i;
    EXPECT_EQ(m.model.currentIndex(), row.current);
    EXPECT_EQ(m.model.block(m.model.currentIndex()).controller().selection(), row.caret);
    // A refused edit, or one that moves just the caret, may write nothing back; the raw text is
    // compared then.
    const QString written = m.texts.isEmpty() ? m.model.rawText() : m.texts.last();
    EXPECT_EQ(written, row.written);
    // Runs are offsets into one particular text, so they are asked for the very string compared
    // above.
    EXPECT_EQ(m.model.formatOf(written).runs(), row.writtenRuns);
}

INSTANTIATE_TEST_SUITE_P(Rows, Editing, ::testing::ValuesIn(editRows), kestrovale::testing::RowName());

// One case of CaretInRaw: an edit that sets up blocks and caret, the block in focus, and the caret
// expected in the raw text.
struct CaretRow {
    std::string name;
    QString text;
    std::function<void(RecordingModel &)> edit;
    qsizetype focused; ///< block index, -1 for none
    // Empty when no caret is expected; raw is not compared then.
    std::optional<qsizetype> offset;
    QString raw;
};

// Offsets include the blank line between paragraphs: in "One\n\nTwo" the second paragraph starts
// at 5, so a caret after two of its letters is at 7. An empty block has no text of its own in the
// raw text, and its caret is given as a place beside its neighbours.
const CaretRow caretRows[] = {
    {.name = "inside the second paragraph",
     .text = u"One\n\nTwo"_s,
     .edit = [](RecordingModel &m) { m.type(1, 2, QString()); },
     .focused = 1,
     .offset = 7,
     .raw = u"One\n\nTwo"_s},
    {.name = "an empty block between two paragraphs stands after the first's blank line",
     .text = u"A\n\nB"_s,
     .edit = [](RecordingModel &m) { m.model.split(m.serial(0), 1, 1); },
     .focused = 1,
     .offset = 2,
     .raw = u"A\n\nB"_s},
    {.name = "an empty first block is at 0",
     .text = u"A"_s,
     .edit = [](RecordingModel &m) { m.model.split(m.serial(0), 0, 0); },
     .focused = 0,
     .offset = 0,
     .raw = u"A"_s},
    {.name = "the lead of a body is not counted",
     .text = u"A"_s,
     .edit = [](RecordingModel &m) { m.type(0, 0, u"  "_s); },
     .focused = 0,
     .offset = 0,
     .raw = u"A"_s},
    {.name = "a selection counts at its end",
     .text = u"One two"_s,
     .edit =
         [](RecordingModel &m) {
             FormattedTextController &c = m.controller(0);
             // The larger number comes first, so the expected 5 shows that the greater edge
             // counts, and not whichever number is given second.
             c.setValue({.text = c.text(), .selection = {5, 2}});
         },
     .focused = 0,
     .offset = 5,
     .raw = u"One two"_s},
    {.name = "nothing without a focused block",
     .text = u"One"_s,
     .edit = [](RecordingModel &) {},
     .focused = -1,
     .offset = std::nullopt},
};

struct CaretInRaw : ::testing::TestWithParam<CaretRow> {};

TEST_P(CaretInRaw, IsCountedInTheRawText)
{
    const CaretRow &row = GetParam();
    RecordingModel m;
    // No format is given, since these rows look at positions alone.
    m.model.load(row.text, std::nullopt);
    row.edit(m);
    // The serial is read after the edit, because the focused block may be one that the edit made.
    const std::optional<quint64> focused = row.focused < 0 ? std::nullopt
                                                           : std::optional(m.serial(row.focused));
    const std::optional<RawCaret> caret = m.model.caretInRaw(focused);
    // Stops the test when just one side has a value, so that neither is read while empty below.
    ASSERT_EQ(caret.has_value(), row.offset.has_value());
    if (!caret)
        return;
    EXPECT_EQ(caret->offset, *row.offset);
    // An offset means something just in the text it was counted in, so the two are checked
    // together.
    EXPECT_EQ(caret->raw, row.raw);
}

INSTANTIATE_TEST_SUITE_P(Rows, CaretInRaw, ::testing::ValuesIn(caretRows), kestrovale::testing::RowName());

// ---- taking back ------------------------------------------------------------------

struct Snapshot {
    // Snapshots are compared by value, field by field. Serials, carets and the current block are
    // not part of them, so the tests below check those on their own.
    QStringList blocks;
    QString written;
    QList<FormatRun> runs;
    QList<qsizetype> sections;
    friend bool operator==(const Snapshot &, const Snapshot &) = default;
};

Snapshot snapshotOf(const RecordingModel &m)
{
    const QString raw = m.model.rawText();
    // Asked for the raw text read just above, so runs and sections share its offsets.
    const ScriptFormat format = m.model.formatOf(raw);
    return {m.blockTexts(), raw, format.runs(), format.sections()};
}

const QString marked = u"Intro\n\n##>2\n##>\"Slow\"\nBold words here\n\nOutro"_s;
// Offsets count the marker lines too: the paragraph starts at 7 and its two marker lines take 5
// and 10 characters, so "Bold" stands at 22 to 26. The section some tests load at 7 is the start
// of that same paragraph.
const QList<FormatRun> markedRuns = {run(22, 26, FormatStyle::bold)};

// Undo in a block uses the block's own typing first and turns to structural changes when none is
// left. The lower half of a fresh split has no typing, so the split itself is taken back.
TEST(TakingBack, CtrlZInABlockWithNoStepsLeftTakesBackTheSplitThatMadeIt)
{
    RecordingModel m;
    m.model.load(marked, ScriptFormat(markedRuns, {7}, marked));
    // Position 15 is the end of "Bold words here". This gives the block a step older than the
    // split, which must still be there after the split is undone.
    m.type(1, 15, u" now"_s);
    const Snapshot before = snapshotOf(m);
    ASSERT_TRUE(m.model.split(m.serial(1), 5, 5));
    ASSERT_EQ(m.model.blockCount(), 4);
    // Kept so that the redo at the end can be shown to bring back this block and not a new one
    // with equal text.
    const quint64 below = m.serial(2);

    // Without this the undo below might be taking back typing and prove nothing about the split.
    EXPECT_FALSE(m.controller(2).canUndo());
    ASSERT_TRUE(m.model.undoIn(below));
    EXPECT_EQ(snapshotOf(m), before);
    EXPECT_EQ(m.texts.last(), before.written);
    EXPECT_EQ(m.formats.last().sections(), QList<qsizetype>{7});
    EXPECT_EQ(m.model.block(1).markers().reader, 2);
    // The new block was current after the split; its undo has to move back to the block that was
    // split.
    EXPECT_EQ(m.model.currentIndex(), 1);

    // The block's own typing from before the split is its undo again.
    ASSERT_TRUE(m.model.undoIn(m.serial(1)));
    EXPECT_EQ(m.model.block(1).text(), u"Bold words here"_s);
    // Redo goes in the opposite order: the first call brings back the typing, the second the
    // split.
    ASSERT_TRUE(m.model.redoIn(m.serial(1)));
    ASSERT_TRUE(m.model.redoIn(m.serial(1)));
    EXPECT_EQ(m.model.blockCount(), 4);
    EXPECT_EQ(m.model.block(2).serial(), below) << "the block that comes back is the very block";
    EXPECT_EQ(m.model.currentIndex(), 2);
}

// A join ends two blocks' separate lives, so its undo has to restore both, along with the typing
// made before it.
TEST(TakingBack, CtrlZTakesBackAJoinWithBothBlocksAsTheyWere)
{
    RecordingModel m;
    m.model.load(marked, ScriptFormat(markedRuns, {}, marked));
    const Snapshot before = snapshotOf(m);
    // Empties "Intro" so that the marked block may join it, and leaves a typing step that is older
    // than the join.
    m.replace(0, 0, 5, QString());
    // The state between the two steps: the first undo has to stop here and not run on to the
    // loaded text.
    const Snapshot emptied = snapshotOf(m);
    ASSERT_TRUE(m.model.joinWithPrevious(m.serial(1)));
    ASSERT_EQ(m.model.blockCount(), 2);
    // The joined block took over the markers from the block below.
    EXPECT_EQ(m.model.block(0).markers().reader, 2);

    ASSERT_TRUE(m.model.undoIn(m.serial(0)));
    EXPECT_EQ(snapshotOf(m), emptied);
    ASSERT_TRUE(m.model.undoIn(m.serial(0))) << "then the deletion typed before the join";
    EXPECT_EQ(snapshotOf(m), before);
}

TEST(TakingBack, CtrlZInABlockTheLatestChangeDidNotTouchDoesNothing)
{
    RecordingModel m;
    m.model.load(u"A\n\nB\n\nC"_s, std::nullopt);
    ASSERT_TRUE(m.model.split(m.serial(0), 1, 1));
    // The split put an empty block at index 1, so index 3 is "C", which took no part in it.
    EXPECT_FALSE(m.model.undoIn(m.serial(3)));
    EXPECT_EQ(m.model.blockCount(), 4);
}

// A split is shared by its two halves. Typing in one of them blocks the split's undo from the
// other until that typing has been undone.
TEST(TakingBack, CtrlZLeavesASplitAloneWhileTheOtherHalfHoldsLaterTyping)
{
    RecordingModel m;
    m.model.load(u"Hello world"_s, std::nullopt);
    ASSERT_TRUE(m.model.split(m.serial(0), 6, 6));
    const quint64 above = m.serial(0);
    const quint64 below = m.serial(1);
    // Position 6 is the end of "Hello ", so the typing is in the upper half alone and the lower
    // one has no later step.
    m.type(0, 6, u"there "_s);

    EXPECT_FALSE(m.model.undoIn(below)) << "taking the split back would take the typing with it";
    EXPECT_EQ(m.blockTexts(), (QStringList{u"Hello there "_s, u"world"_s}));

    // Undoes until the block has nothing left, so the test does not depend on how many steps the
    // typing made.
    while (m.controller(0).canUndo())
        ASSERT_TRUE(m.model.undoIn(above));
    ASSERT_TRUE(m.model.undoIn(below)) << "with the typing undone the split is the latest change again";
    EXPECT_EQ(m.blockTexts(), QStringList{u"Hello world"_s});
}

// The redo of a split would bring back both halves as they were at the split and so lose anything
// typed since its undo.
TEST(TakingBack, RedoLeavesASplitUndoneOverTypingAfterTheUndo)
{
    RecordingModel m;
    m.model.load(u"Hello world"_s, std::nullopt);
    ASSERT_TRUE(m.model.split(m.serial(0), 6, 6));
    ASSERT_TRUE(m.model.undoIn(m.serial(1)));
    // With the split undone, the one block has 11 characters again, so this types at its end.
    m.type(0, 11, u"!"_s);

    EXPECT_FALSE(m.model.redoIn(m.serial(0)));
    EXPECT_EQ(m.blockTexts(), QStringList{u"Hello world!"_s});
    // The refused redo must not write anything over the typed text either.
    EXPECT_EQ(m.texts.last(), u"Hello world!"_s);
}

TEST(TakingBack, TheTrashsUndoPutsTheBlockBackWithMarkersRunsAndPlaceAfterLaterChanges)
{
    RecordingModel m;
    m.model.load(marked, ScriptFormat(markedRuns, {7}, marked));
    const quint64 removed = m.serial(1);
    // The id names this one removal, so takeBack can reach it under later changes, where undo
    // takes the latest.
    const std::optional<quint64> id = m.model.removeParagraph(removed);
    ASSERT_TRUE(id);
    EXPECT_EQ(m.texts.last(), u"Intro\n\nOutro"_s);
    // Later changes elsewhere stay.
    ASSERT_TRUE(m.model.split(m.serial(1), 3, 3));
    // One more character ahead of the removed paragraph moves its place in the raw text by one,
    // which the run and the section below have to follow.
    m.type(0, 5, u"!"_s);

    ASSERT_TRUE(m.model.takeBack(*id));
    EXPECT_EQ(m.blockTexts(), (QStringList{u"Intro!"_s, u"Bold words here"_s, u"Out"_s, u"ro"_s}));
    // The same block returns under its old serial, so whatever refers to it by serial finds it
    // again.
    EXPECT_EQ(m.serial(1), removed);
    EXPECT_EQ(m.model.currentIndex(), 1);
    EXPECT_EQ(m.texts.last(), u"Intro!\n\n##>2\n##>\"Slow\"\nBold words here\n\nOut\n\nro"_s);
    // The run was at 22 to 26 and the section at 7; both moved by the "!" typed in "Intro". The
    // split behind them has no effect.
    EXPECT_EQ(m.formats.last().runs(), (QList<FormatRun>{run(23, 27, FormatStyle::bold)}));
    EXPECT_EQ(m.formats.last().sections(), QList<qsizetype>{8});
    EXPECT_FALSE(m.model.takeBack(*id)) << "once";

    // The later split is still the latest change and is taken back as such.
    ASSERT_TRUE(m.model.undo());
    // "Out" and "ro" are one block again, while the "!" stays: it was typed in a block, and this
    // undo took back the structural change.
    EXPECT_EQ(m.blockTexts(), (QStringList{u"Intro!"_s, u"Bold words here"_s, u"Outro"_s}));
}

// Taking back the latest change by its id has to leave it open to redo, just as an undo would.
TEST(TakingBack, TheLatestRemovalIsTakenBackAndCanBeDoneAgain)
{
    RecordingModel m;
    m.model.load(marked, ScriptFormat(markedRuns, {}, marked));
    const std::optional<quint64> id = m.model.removeParagraph(m.serial(2));
    ASSERT_TRUE(m.model.takeBack(*id));
    // The removed paragraph was the last one, so the written text must equal the loaded text
    // exactly.
    EXPECT_EQ(m.texts.last(), marked);
    ASSERT_TRUE(m.model.redo());
    EXPECT_EQ(m.blockTexts(), (QStringList{u"Intro"_s, u"Bold words here"_s}));
}

// Checks two changes of the model's own history, undone in reverse order: the marker change first,
// then the added paragraph.
TEST(TakingBack, AnAddedParagraphAndAMarkerChangeAreTakenBack)
{
    RecordingModel m;
    m.model.load(u"A"_s, std::nullopt);
    m.model.addParagraph();
    EXPECT_EQ(m.model.currentIndex(), 1);
    ASSERT_TRUE(m.model.setMarkers(m.serial(0), {.optional = true}));
    // The added paragraph is empty and leaves nothing in the written text; just the marker line
    // shows.
    EXPECT_EQ(m.texts.last(), u"##>?\nA"_s);
    ASSERT_TRUE(m.model.undo());
    EXPECT_EQ(m.texts.last(), u"A"_s);
    ASSERT_TRUE(m.model.undo());
    // The written text was already "A" before this undo, so the count of blocks is what shows that
    // the paragraph is gone.
    EXPECT_EQ(m.model.blockCount(), 1);
    // Loading the text is not a step, so nothing is left to take back.
    EXPECT_FALSE(m.model.undo());
}

} // namespace
