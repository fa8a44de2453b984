// The selection controller over a document and a stand-in for the editor:
// captures, applies and their undo, previews, highlights and carets, and
// what it keeps while no editor is attached.
#include "doc_fixture.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/editor_model/script_selection_controller.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

/// The editor as the controller sees it, counting what it was asked to show.
struct FakeSurface : SelectionSurface {
    // The document is held by reference, so it must outlive the surface.
    explicit FakeSurface(DocModel &document) : model(document) {}
    DocModel &document() override { return model; }
    bool readOnly() const override { return isReadOnly; }
    std::optional<quint64> focusedBlock() const override { return focused; }
    void showHighlight(std::optional<quint64> serial) override
    {
        // The value is kept and the call counted even when the same block is shown again, so a
        // test can tell a repeated show from one the controller skipped.
        highlight = serial;
        highlightShows += 1;
    }
    void showPreview(const std::optional<EditPreview> &shown) override
    {
        preview = shown;
        previewShows += 1;
    }
    void revealBlock(quint64 serial) override { revealed = serial; }

    DocModel &model;
    bool isReadOnly = false;
    std::optional<quint64> focused;
    std::optional<quint64> highlight;
    std::optional<EditPreview> preview;
    int highlightShows = 0;
    int previewShows = 0;
    std::optional<quint64> revealed;
};

// A loaded document with a controller attached to a fake surface for the length of a test. The
// member order matters: the surface is built from the document in m, and members are destroyed in
// reverse, so the document goes last.
struct Editor {
    explicit Editor(const QString &text)
    {
        m.model.load(text, std::nullopt);
        controller.attach(&surface);
    }
    ~Editor() { controller.detach(&surface); }
    // Puts a selection into a block by writing its own text back with new offsets, so the body
    // stays the same. A start greater than the end makes a backward selection. Rows that expect
    // nothing written rely on this step leaving no text in the recorder.
    void select(qsizetype index, qsizetype start, qsizetype end)
    {
        FormattedTextController &c = m.controller(index);
        c.setValue({.text = c.text(), .selection = {start, end}});
    }

    RecordingModel m;
    FakeSurface surface{m.model};
    ScriptSelectionController controller;
};

struct CaptureRow {
    std::string name;
    QString text;
    // Both the block that gets the selection and the one made current.
    qsizetype block;
    // Base and extent, as offsets into the block's body; the base may be the larger one.
    TextSelection selection;
    bool readOnly = false;
    /// Where the focus is: a block index, or -1 for outside the editor.
    qsizetype focused = -1;
    // The text the target should hold; none when no target should come back at all.
    std::optional<QString> captured;
};

// The offsets count from 0 and the end is exclusive. In "a good day" the word "good" fills 2 to 6,
// so {1, 7} takes in the space on either side, and {6, 2} is the same word selected from right to
// left. In "a good   day" the range {6, 9} covers just the three spaces.
const CaptureRow captureRows[] = {
    {.name = "a collapsed caret gives no target",
     .text = u"a good day"_s,
     .block = 0,
     .selection = TextSelection::collapsed(3),
     .captured = std::nullopt},
    {.name = "a selection of spaces gives no target",
     .text = u"a good   day"_s,
     .block = 0,
     .selection = {6, 9},
     .captured = std::nullopt},
    {.name = "the selected text is taken untrimmed",
     .text = u"a good day"_s,
     .block = 0,
     .selection = {1, 7},
     .captured = u" good "_s},
    {.name = "a backward selection counts from its start",
     .text = u"a good day"_s,
     .block = 0,
     .selection = {6, 2},
     .captured = u"good"_s},
    {.name = "with the focus outside the editor the current block's selection is taken",
     .text = u"First\n\nSecond one"_s,
     .block = 1,
     .selection = {0, 6},
     .focused = -1,
     .captured = u"Second"_s},
    {.name = "a read-only editor gives no target",
     .text = u"a good day"_s,
     .block = 0,
     .selection = {2, 6},
     .readOnly = true,
     .captured = std::nullopt},
};

class Capture : public ::testing::TestWithParam<CaptureRow>
{};

TEST_P(Capture, TakesTheSelection)
{
    const CaptureRow &row = GetParam();
    Editor e(row.text);
    e.select(row.block, row.selection.baseOffset, row.selection.extentOffset);
    // With the surface reporting no focus, the controller has to fall back on the current block,
    // so the selected block is made current first.
    e.m.model.setCurrent(e.m.serial(row.block));
    e.surface.isReadOnly = row.readOnly;
    if (row.focused >= 0)
        e.surface.focused = e.m.serial(row.focused);
    const ScriptEditTargetHandle target = e.controller.captureTarget();
    // A null handle becomes nullopt, so one comparison covers both a refused capture and a wrong
    // text. It is an ASSERT because the checks below make sense only for the expected target.
    ASSERT_EQ(target ? std::optional<QString>(target->text()) : std::nullopt, row.captured);
    if (target) {
        EXPECT_EQ(target->serial(), e.m.serial(row.block));
        // Nothing has touched the body since the capture, so the range still holds its text.
        EXPECT_TRUE(target->stands());
        EXPECT_EQ(AiSelectionCapture::of(target)->text, row.captured);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Capture, ::testing::ValuesIn(captureRows), kestrovale::testing::RowName());

TEST(SelectionController, TheFocusedBlockComesBeforeTheCurrentOne)
{
    Editor e(u"First words\n\nSecond words"_s);
    // Both blocks hold a selection, "First" in block 0 and "Second" in block 1. Block 1 is current
    // and block 0 has the focus, so the captured text tells which of the two the controller asked
    // first.
    e.select(0, 0, 5);
    e.select(1, 0, 6);
    e.m.model.setCurrent(e.m.serial(1));
    e.surface.focused = e.m.serial(0);
    EXPECT_EQ(e.controller.captureTarget()->text(), u"First"_s);
}

TEST(SelectionController, CapturesEveryParagraphThatIsNotBlank)
{
    Editor e(u"One\n\n##>2\nTwo"_s);
    // Adds a blank third block, which must not get a target: two targets come back from three
    // blocks.
    e.m.model.addParagraph();
    const QList<ScriptEditTargetHandle> targets = e.controller.captureParagraphs();
    ASSERT_EQ(targets.size(), 2);
    EXPECT_EQ(targets[0]->text(), u"One"_s);
    EXPECT_EQ(targets[1]->text(), u"Two"_s);
    // Offsets count in the body, without the cue line: "Two" ends at 3, not at 8 as it would if
    // "##>2" and its line break were counted.
    EXPECT_EQ(targets[1]->end(), 3);
    e.surface.isReadOnly = true;
    EXPECT_TRUE(e.controller.captureParagraphs().isEmpty());
}

// ---- apply and undo ---------------------------------------------------------

struct ApplyRow {
    std::string name;
    QString text;
    // Runs on a target captured over the word "good"; what it returns is compared with result.
    std::function<bool(Editor &, ScriptEditTarget &)> act;
    bool result;
    // The first block's body afterwards, without any cue line, whereas written is the raw text
    // with the cue lines in it.
    QString body;
    /// The document's last written text; none when nothing was written.
    std::optional<QString> written;
};

// The replacement is padded with two spaces on each side, so each row that applies it successfully
// also checks the trimming.
bool applyBetter(Editor &e, ScriptEditTarget &target)
{
    return e.controller.applyTarget(target, u"  better  "_s);
}

// In these texts "good" stands at 2 to 6 of the body. Applying "better" turns the 10 characters of
// "a good day" into the 12 of "a better day". A refused step must leave both the body and the last
// written text as they were before it.
const ApplyRow applyRows[] = {
    {.name = "an apply replaces the range with the trimmed text",
     .text = u"##>2\na good day"_s,
     .act = applyBetter,
     .result = true,
     .body = u"a better day"_s,
     .written = u"##>2\na better day"_s},
    {.name = "an apply of the text the range holds changes nothing",
     .text = u"a good day"_s,
     .act = [](Editor &e, ScriptEditTarget &t) { return e.controller.applyTarget(t, u" good\n"_s); },
     .result = true,
     .body = u"a good day"_s,
     .written = std::nullopt},
    {.name = "undo right after an apply gives the old text back",
     .text = u"a good day"_s,
     .act = [](Editor &e, ScriptEditTarget &t) { return applyBetter(e, t) && e.controller.undoTarget(t); },
     .result = true,
     .body = u"a good day"_s,
     .written = u"a good day"_s},
    {.name = "undo after the user typed in the block is refused",
     .text = u"a good day"_s,
     .act =
         [](Editor &e, ScriptEditTarget &t) {
             // The body is 12 characters long after the apply, so typing at 12 appends to it. The
             // typing lies outside the replaced range, yet it is enough to refuse the undo, which
             // would otherwise have to drop or misplace the "!".
             applyBetter(e, t);
             e.m.type(0, 12, u"!"_s);
             return e.controller.undoTarget(t);
         },
     .result = false,
     .body = u"a better day!"_s,
     .written = u"a better day!"_s},
    {.name = "undo of an apply that changed nothing takes back nothing typed before",
     .text = u"a good day"_s,
     .act =
         [](Editor &e, ScriptEditTarget &t) {
             // The "!" is an edit from before the apply. As the apply then writes nothing, an undo
             // that simply took back the latest edit would remove this character instead.
             e.m.type(0, 10, u"!"_s);
             e.controller.applyTarget(t, u"good"_s);
             return e.controller.undoTarget(t);
         },
     .result = false,
     .body = u"a good day!"_s,
     .written = u"a good day!"_s},
    {.name = "undo of a target never applied is refused",
     .text = u"a good day"_s,
     .act = [](Editor &e, ScriptEditTarget &t) { return e.controller.undoTarget(t); },
     .result = false,
     .body = u"a good day"_s,
     .written = std::nullopt},
    {.name = "an apply in a read-only editor is refused",
     .text = u"a good day"_s,
     .act =
         [](Editor &e, ScriptEditTarget &t) {
             // Set after the capture, since a read-only editor gives no target to begin with.
             e.surface.isReadOnly = true;
             return applyBetter(e, t);
         },
     .result = false,
     .body = u"a good day"_s,
     .written = std::nullopt},
    {.name = "undo in a read-only editor is refused",
     .text = u"a good day"_s,
     .act =
         [](Editor &e, ScriptEditTarget &t) {
             // The apply has to go through while the editor can still be written to; only the undo
             // meets the read-only state, and "better" stays.
             applyBetter(e, t);
             e.surface.isReadOnly = true;
             return e.controller.undoTarget(t);
         },
     .result = false,
     .body = u"a better day"_s,
     .written = u"a better day"_s},
    {.name = "an apply whose range runs past a shortened body is refused",
     .text = u"a good day"_s,
     .act =
         [](Editor &e, ScriptEditTarget &t) {
             // Removes everything from 1 to 10 and leaves "a". The target still spans 2 to 6,
             // beyond a body of length 1, so the range must be checked before any text is
             // replaced.
             e.m.replace(0, 1, 10, QString());
             return applyBetter(e, t);
         },
     .result = false,
     .body = u"a"_s,
     .written = u"a"_s},
    {.name = "a target of an old revision is refused",
     .text = u"a good day"_s,
     .act =
         [](Editor &e, ScriptEditTarget &t) {
             // The same text is loaded again, so "good" is still found at 2 to 6. Comparing texts
             // could not tell that the target is old; only the revision does.
             e.m.model.load(u"a good day"_s, std::nullopt);
             return applyBetter(e, t);
         },
     .result = false,
     .body = u"a good day"_s,
     .written = std::nullopt},
    {.name = "an applied target of an old revision cannot be undone",
     .text = u"a good day"_s,
     .act =
         [](Editor &e, ScriptEditTarget &t) {
             applyBetter(e, t);
             // The loaded text equals what the apply left behind, so here too a text comparison
             // alone would let the undo through.
             e.m.model.load(u"a better day"_s, std::nullopt);
             return e.controller.undoTarget(t);
         },
     .result = false,
     .body = u"a better day"_s,
     .written = u"a better day"_s},
    {.name = "without an editor nothing is applied",
     .text = u"a good day"_s,
     .act =
         [](Editor &e, ScriptEditTarget &t) {
             // The Editor destructor detaches this surface a second time, so a repeated detach has
             // to do no harm.
             e.controller.detach(&e.surface);
             return applyBetter(e, t);
         },
     .result = false,
     .body = u"a good day"_s,
     .written = std::nullopt},
};

class Apply : public ::testing::TestWithParam<ApplyRow>
{};

TEST_P(Apply, ReplacesAndTakesBack)
{
    const ApplyRow &row = GetParam();
    Editor e(row.text);
    // The search runs on the body, not the raw text, so the row with a cue line also finds the
    // word at 2. The 4 added below is the length of "good".
    const qsizetype at = e.m.model.block(0).text().indexOf(u"good"_s);
    e.select(0, at, at + 4);
    const ScriptEditTargetHandle target = e.controller.captureTarget();
    ASSERT_TRUE(target);
    // The action has to run before the two checks that follow, which read the state it leaves.
    EXPECT_EQ(row.act(e, *target), row.result);
    EXPECT_EQ(e.m.model.block(0).text(), row.body);
    // The emptiness check comes first because back() needs a list with at least one entry.
    EXPECT_EQ(e.m.texts.isEmpty() ? std::nullopt : std::optional<QString>(e.m.texts.back()), row.written);
}

INSTANTIATE_TEST_SUITE_P(Rows, Apply, ::testing::ValuesIn(applyRows), kestrovale::testing::RowName());

TEST(SelectionController, AnApplyNarrowsTheTargetToTheNewText)
{
    Editor e(u"a good day"_s);
    e.select(0, 2, 6);
    const ScriptEditTargetHandle target = e.controller.captureTarget();
    // The trimmed text has 6 characters, so the range becomes 2 to 2 + 6 = 8. With the padding
    // counted it would end at 12 and run over the rest of the body.
    ASSERT_TRUE(e.controller.applyTarget(*target, u"  better  "_s));
    EXPECT_EQ(target->start(), 2);
    EXPECT_EQ(target->end(), 8);
    EXPECT_EQ(target->text(), u"better"_s);
    // This is the whole body as the apply left it, not just the replaced range, which text()
    // gives.
    EXPECT_EQ(target->appliedText(), u"a better day"_s);
    EXPECT_TRUE(target->stands());
    EXPECT_EQ(e.m.texts, QStringList{u"a better day"_s}) << "written once";
    // The caret stands after the new text.
    EXPECT_EQ(e.m.model.block(0).controller().selection(), TextSelection::collapsed(8));
}

TEST(SelectionController, ARefusedApplyLeavesTheTargetAsItWas)
{
    Editor e(u"a good day"_s);
    e.select(0, 2, 6);
    const ScriptEditTargetHandle target = e.controller.captureTarget();
    // The target is captured first and the editor locked afterwards, so that the refusal comes
    // from the apply. An end of 8 or a filled applied text would mean the target was changed
    // before the refusal.
    e.surface.isReadOnly = true;
    ASSERT_FALSE(e.controller.applyTarget(*target, u"better"_s));
    EXPECT_EQ(target->end(), 6);
    EXPECT_EQ(target->appliedText(), std::nullopt);
}

TEST(SelectionController, AStaleTargetComparesWithWhatItsBlockLastHeld)
{
    Editor e(u"a good day\n\nNext"_s);
    e.select(0, 2, 6);
    const ScriptEditTargetHandle target = e.controller.captureTarget();
    // Typing at the front pushes "good" from 2 to 6 on to 3 to 7. The target keeps its old
    // offsets, which now cover " goo", so it no longer stands.
    e.m.type(0, 0, u"X"_s);
    EXPECT_FALSE(target->stands()) << "the range moved under the typing";
    // With the block gone, the target answers with the last body it had, including the "X" typed
    // after the capture, and not with the body from the time of the capture.
    e.m.model.removeParagraph(target->serial());
    EXPECT_EQ(target->bodyText(), u"Xa good day"_s);
    EXPECT_FALSE(e.controller.applyTarget(*target, u"bad"_s));
    // The refused apply must not land in the paragraph that is left.
    EXPECT_EQ(e.m.model.rawText(), u"Next"_s);
}

// ---- previews and highlights -------------------------------------------------

TEST(SelectionController, TheSamePreviewSetTwiceIsShownOnce)
{
    Editor e(u"a good day\n\nNext"_s);
    e.select(0, 2, 6);
    const ScriptEditTargetHandle target = e.controller.captureTarget();
    e.controller.previewTarget(*target, u"good"_s, u"better"_s);
    // An equal preview is not passed on, so the count stays at 1. A new replacement text makes it
    // 2, the first clear 3, and the second clear finds nothing left to take away.
    e.controller.previewTarget(*target, u"good"_s, u"better"_s);
    EXPECT_EQ(e.surface.previewShows, 1);
    e.controller.previewTarget(*target, u"good"_s, u"fine"_s);
    EXPECT_EQ(e.surface.previewShows, 2);
    e.controller.clearPreview();
    e.controller.clearPreview();
    EXPECT_EQ(e.surface.previewShows, 3);
    EXPECT_EQ(e.surface.preview, std::nullopt);
}

TEST(SelectionController, PreviewsTheFirstBlockContainingTheParagraph)
{
    Editor e(u"Other\n\nTwo good days\n\ngood days"_s);
    // The text is trimmed to "good days" before the search. Block 1 merely contains it and block 2
    // equals it, but the earlier block wins.
    e.controller.previewContaining(u"  good days \n"_s, u"good"_s, u"bad"_s);
    ASSERT_TRUE(e.surface.preview);
    EXPECT_EQ(e.surface.preview->serial, e.m.serial(1));
    // A search that finds nothing also takes away the preview set before it.
    e.controller.previewContaining(u"Good days"_s, u"good"_s, u"bad"_s);
    EXPECT_EQ(e.surface.preview, std::nullopt) << "case counts";
    // Puts a preview in place first, so that the empty result below shows the blank search
    // clearing it. An empty string is contained in any text, so blank input must be handled before
    // the search or it would match the first block.
    e.controller.previewTarget(*e.controller.captureParagraphs()[0], u"Other"_s, u"New"_s);
    e.controller.previewContaining(u"  "_s, u"good"_s, u"bad"_s);
    EXPECT_EQ(e.surface.preview, std::nullopt) << "an empty paragraph text finds nothing";
}

TEST(EditPreview, ShowsTheDifferenceInsideTheBodyAndNothingOnceItsTextHasGone)
{
    const EditPreview preview{.serial = 1, .before = u"good day"_s, .after = u"fine day"_s};
    // The body around the matched text comes as equal spans of its own: "A " in front and " to
    // you" behind. The latter is not merged with the equal " day" from the comparison, and the
    // added word comes before the removed one.
    const QList<ScriptDiffSpan> expected = {{ScriptDiffKind::equal, u"A "_s},
                                            {ScriptDiffKind::added, u"fine"_s},
                                            {ScriptDiffKind::removed, u"good"_s},
                                            {ScriptDiffKind::equal, u" day"_s},
                                            {ScriptDiffKind::equal, u" to you"_s}};
    EXPECT_EQ(preview.spansIn(u"A good day to you"_s), expected);
    // "good day" is not in this body, so there is no place to show the change and no spans come
    // back.
    EXPECT_EQ(preview.spansIn(u"A bad day to you"_s), std::nullopt);
}

TEST(SelectionController, KeepsTheHighlightAndPreviewForTheNextEditor)
{
    // Built by hand instead of with Editor, because this test detaches the surface midway and
    // attaches another one.
    RecordingModel m;
    m.model.load(u"One\n\nTwo"_s, std::nullopt);
    ScriptSelectionController controller;
    FakeSurface surface(m.model);
    controller.attach(&surface);
    // Captured while a surface is attached; the handle stays usable after the detach, and its
    // serial names the block for both surfaces.
    const ScriptEditTargetHandle two = controller.captureParagraphs()[1];
    controller.detach(&surface);

    controller.previewTarget(*two, u"Two"_s, u"Three"_s);
    controller.highlightTarget(two.get());
    EXPECT_EQ(controller.preview()->serial, two->serial());
    EXPECT_EQ(controller.highlighted(), two->serial());
    // Without an editor, a search finds no block and keeps none.
    controller.highlightContaining(u"One"_s);
    EXPECT_EQ(controller.highlighted(), std::nullopt);
    EXPECT_EQ(controller.raw(), std::nullopt);
    EXPECT_EQ(controller.caretInRaw(), std::nullopt);
    EXPECT_EQ(controller.captureTarget(), nullptr);

    // A second surface over the same document, so the kept serial still means the same block.
    FakeSurface next(m.model);
    controller.attach(&next);
    EXPECT_EQ(next.previewShows, 0) << "the editor takes them as its own, without a rebuild";
    EXPECT_EQ(controller.preview()->serial, two->serial());
    // Another editor going does not detach this one.
    controller.detach(&surface);
    EXPECT_EQ(controller.attached(), &next);
    controller.highlightContaining(u" Two "_s);
    // The search text was trimmed to "Two". The highlight had been dropped by the earlier search
    // without an editor, so this is the first one the new surface is asked to show.
    EXPECT_EQ(next.highlight, two->serial());
    controller.highlightContaining(u"Two"_s);
    EXPECT_EQ(next.highlightShows, 1) << "the same block is framed once";
    // Blank text matches no block and takes the frame away.
    controller.highlightContaining(u"  "_s);
    EXPECT_EQ(next.highlight, std::nullopt);
    controller.detach(&next);
}

TEST(SelectionController, ReachesTheCaretAndRevealsBlocksCountingOnlyThoseWithText)
{
    Editor e(u"A\n\nB\n\nC"_s);
    // Splitting "A" behind its only character leaves an empty block at index 1, which pushes "B"
    // to index 2.
    e.m.model.split(e.m.serial(0), 1, 1);
    // Blocks: «A», «», «B», «C».
    e.controller.revealBlock(1);
    // Blank blocks are skipped in the count: 0 is "A" and 1 is "B", the block at index 2 of the
    // document.
    EXPECT_EQ(e.surface.revealed, e.m.serial(2));
    // Three blocks have text, so 7 is out of range and the surface keeps the serial it was given
    // before.
    e.controller.revealBlock(7);
    EXPECT_EQ(e.surface.revealed, e.m.serial(2)) << "past the end nothing is revealed";

    // In the raw text "B" is at offset 3, so 4 is the place right behind it. The empty block adds
    // nothing to the raw text and so does not shift the offset.
    e.controller.placeCaret(4);
    EXPECT_EQ(e.m.model.currentSerial(), e.m.serial(2));
    // The fake's focus does not follow the caret, so it is set by hand before the caret is read
    // back.
    e.surface.focused = e.m.serial(2);
    const std::optional<RawCaret> caret = e.controller.caretInRaw();
    ASSERT_TRUE(caret);
    EXPECT_EQ(caret->offset, 4);
    EXPECT_EQ(caret->raw, u"A\n\nB\n\nC"_s);
    EXPECT_EQ(e.controller.raw(), u"A\n\nB\n\nC"_s);
}

} // namespace
