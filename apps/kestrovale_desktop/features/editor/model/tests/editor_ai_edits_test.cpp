// The AI's answers written into a document: one passage kept one block,
// several paragraphs rewritten piece by piece and taken back last to first,
// and the whole text replaced as one step that gives the old blocks back.
#include "doc_fixture.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/editor_model/editor_ai_edits.h"
#include "kestrovale/editor_model/script_selection_controller.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// Drives EditorAiEdits and DocModel::replaceText against a document without widgets, and compares
// the text, the outcome and the undo steps that result. An Editor loads the text into a DocModel,
// wraps that in a WritableSurface and attaches the surface to a ScriptSelectionController, through
// which the paragraph edits are made. Those tests capture handles first, may then type or lock the
// surface, and pass the same handles to rewriteParagraphs; its applied list is what undoParagraphs
// takes later. The surface holds a plain reference to the model, so the model has to outlive it.
struct WritableSurface : SelectionSurface {
    explicit WritableSurface(DocModel &document) : model(document) {}
    DocModel &document() override { return model; }
    bool readOnly() const override { return isReadOnly; }
    std::optional<quint64> focusedBlock() const override { return model.currentSerial(); }
    void showHighlight(std::optional<quint64>) override {}
    void showPreview(const std::optional<EditPreview> &) override {}
    void revealBlock(quint64) override {}
    DocModel &model;
    bool isReadOnly = false;
};

const QString threeParagraphs = u"First one here\n\nSecond one here\n\nThird one here"_s;

struct Editor {
    explicit Editor(const QString &text, const std::optional<ScriptFormat> &format = std::nullopt)
    {
        m.model.load(text, format);
        selection.attach(&surface);
    }
    // The destructor body runs before the members are destroyed, so the surface and the controller
    // are both still alive when they are parted.
    ~Editor() { selection.detach(&surface); }

    // The order of these members matters: the surface binds to m.model when it is built, so m has
    // to come first, and it is destroyed last for the same reason.
    RecordingModel m;
    WritableSurface surface{m.model};
    ScriptSelectionController selection;
};

struct OneBlockRow {
    std::string name;
    QString answer;
    QString block;
};

// A blank line separates paragraphs in the documents here, so an answer meant for one block must
// not keep any: "One.\n\nTwo." becomes "One.\nTwo.", two lines of a single block.
const OneBlockRow oneBlockRows[] = {
    {"trimmed", u"  Better words. \n"_s, u"Better words."_s},
    {"a blank line becomes a line break", u"One.\n\nTwo."_s, u"One.\nTwo."_s},
    {"white space inside the blank line counts", u"One.\n \t \nTwo."_s, u"One.\nTwo."_s},
    {"a single line break stays", u"One.\nTwo."_s, u"One.\nTwo."_s},
    {"a blank answer is empty", u" \n\n "_s, u""_s},
};

class AsOneBlock : public ::testing::TestWithParam<OneBlockRow>
{};

TEST_P(AsOneBlock, KeepsTheAnswerOneParagraph)
{
    EXPECT_EQ(EditorAiEdits::asOneBlock(GetParam().answer), GetParam().block);
}

INSTANTIATE_TEST_SUITE_P(Answers, AsOneBlock, ::testing::ValuesIn(oneBlockRows),
                         kestrovale::testing::RowName());

struct RewriteRow {
    std::string name;
    QString answer;
    EditorAiEdits::RewriteOutcome outcome;
    QString after;
};

// The pieces are what stands between blank lines, and their number has to equal the number of
// captured paragraphs: two or four against three are refused. Pieces are compared without their
// outer white space, so "Second one here " counts as the paragraph's own text. A separator line
// that holds a space still splits, which gives Alpha, Beta and Gamma. One piece equal to its
// paragraph does not stop the others from being applied.
const RewriteRow rewriteRows[] = {
    {"two pieces for three paragraphs change nothing", u"Alpha\n\nBeta"_s,
     EditorAiEdits::RewriteOutcome::refused, threeParagraphs},
    {"four pieces for three paragraphs change nothing", u"A\n\nB\n\nC\n\nD"_s,
     EditorAiEdits::RewriteOutcome::refused, threeParagraphs},
    {"every piece the paragraph's own text", u"  First one here\n\nSecond one here \n\nThird one here"_s,
     EditorAiEdits::RewriteOutcome::unchanged, threeParagraphs},
    {"an empty piece keeps its paragraph", u"Alpha\n \nBeta\n\nGamma"_s,
     EditorAiEdits::RewriteOutcome::applied, u"Alpha\n\nBeta\n\nGamma"_s},
    {"three pieces rewrite three paragraphs", u"Alpha\n\nSecond one here\n\nGamma"_s,
     EditorAiEdits::RewriteOutcome::applied, u"Alpha\n\nSecond one here\n\nGamma"_s},
};

class RewriteParagraphs : public ::testing::TestWithParam<RewriteRow>
{};

TEST_P(RewriteParagraphs, WritesOnlyWhenThePiecesMatchTheParagraphs)
{
    Editor editor(threeParagraphs);
    const QList<ScriptEditTargetHandle> paragraphs = editor.selection.captureParagraphs();
    // An assertion rather than an expectation, since the outcomes in the rows make sense only
    // against exactly three handles.
    ASSERT_EQ(paragraphs.size(), 3);
    const QString answer = GetParam().answer;
    const EditorAiEdits::ParagraphsRewrite rewrite = EditorAiEdits::rewriteParagraphs(editor.selection,
                                                                                      paragraphs, answer);
    EXPECT_EQ(rewrite.outcome, GetParam().outcome);
    EXPECT_EQ(editor.m.model.rawText(), GetParam().after);
    // A refused or unchanged rewrite must leave nothing to take back, or a later undo would act on
    // paragraphs that were never written.
    if (rewrite.outcome != EditorAiEdits::RewriteOutcome::applied) {
        EXPECT_TRUE(rewrite.applied.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, RewriteParagraphs, ::testing::ValuesIn(rewriteRows),
                         kestrovale::testing::RowName());

TEST(RewriteParagraphs, AParagraphTypedIntoSinceTheCaptureStopsEveryWrite)
{
    Editor editor(threeParagraphs);
    const QList<ScriptEditTargetHandle> paragraphs = editor.selection.captureParagraphs();
    // Typing after the capture makes the third handle stale. The first two still match, yet they
    // must stay as they are too, because the handles are checked before the first write and not
    // one by one along the way.
    editor.m.type(2, 0, u"Now "_s);
    const auto rewrite = EditorAiEdits::rewriteParagraphs(editor.selection, paragraphs, u"A\n\nB\n\nC"_s);
    EXPECT_EQ(rewrite.outcome, EditorAiEdits::RewriteOutcome::refused);
    EXPECT_EQ(editor.m.model.rawText(), u"First one here\n\nSecond one here\n\nNow Third one here"_s);
}

TEST(RewriteParagraphs, AReadOnlyEditorIsNeverWritten)
{
    Editor editor(threeParagraphs);
    const QList<ScriptEditTargetHandle> paragraphs = editor.selection.captureParagraphs();
    // Locked only after the capture, so the handles exist and the refusal has to come from the
    // attempt to write.
    editor.surface.isReadOnly = true;
    const auto rewrite = EditorAiEdits::rewriteParagraphs(editor.selection, paragraphs, u"A\n\nB\n\nC"_s);
    EXPECT_EQ(rewrite.outcome, EditorAiEdits::RewriteOutcome::refused);
    EXPECT_EQ(editor.m.model.rawText(), threeParagraphs);
}

TEST(UndoParagraphs, PutsTheParagraphsBackFromTheLastToTheFirst)
{
    Editor editor(threeParagraphs);
    const QList<ScriptEditTargetHandle> paragraphs = editor.selection.captureParagraphs();
    const auto rewrite = EditorAiEdits::rewriteParagraphs(editor.selection, paragraphs, u"A\n\nB\n\nC"_s);
    ASSERT_EQ(rewrite.outcome, EditorAiEdits::RewriteOutcome::applied);
    ASSERT_EQ(rewrite.applied.size(), 3);
    // texts gains an entry with each write of the document, so cutting it at this size leaves just
    // the writes made by the undo.
    const qsizetype before = editor.m.texts.size();
    EXPECT_EQ(EditorAiEdits::undoParagraphs(editor.selection, rewrite.applied), 3);
    // Each take-back writes the document once: the third paragraph goes back first.
    const QStringList written = editor.m.texts.mid(before);
    EXPECT_EQ(written,
              (QStringList{u"A\n\nB\n\nThird one here"_s, u"A\n\nSecond one here\n\nThird one here"_s,
                           threeParagraphs}));
    EXPECT_EQ(editor.m.model.rawText(), threeParagraphs);
}

TEST(UndoParagraphs, AParagraphTypedIntoAfterTheRewriteKeepsTheTyping)
{
    Editor editor(threeParagraphs);
    const QList<ScriptEditTargetHandle> paragraphs = editor.selection.captureParagraphs();
    const auto rewrite = EditorAiEdits::rewriteParagraphs(editor.selection, paragraphs, u"A\n\nB\n\nC"_s);
    // Puts "!" after the "B" that the rewrite wrote, so the middle block no longer holds what the
    // rewrite left there. The undo skips it and still takes back its two neighbours, hence a count
    // of 2.
    editor.m.type(1, 1, u"!"_s);
    EXPECT_EQ(EditorAiEdits::undoParagraphs(editor.selection, rewrite.applied), 2);
    EXPECT_EQ(editor.m.model.rawText(), u"First one here\n\nB!\n\nThird one here"_s);
}

TEST(ReplaceText, TakenBackGivesTheOldTextFormatAndHistoriesBack)
{
    const QString text = u"Bold start\n\nItalic middle"_s;
    // Positions count through the whole text: "Bold" is 0 to 4, "Bold start" ends at 10, the two
    // line breaks take 10 and 11, and "Italic" runs from 12 to 18.
    const ScriptFormat format({run(0, 4, FormatStyle::bold), run(12, 18, FormatStyle::italic)}, {}, text);
    Editor editor(text, format);
    // An edit of the block's own before the replacement. Text and format are read after it,
    // because taking the replacement back must lead to this state and not to the one first loaded.
    editor.m.replace(1, 0, 0, u"An "_s);
    const QString typed = editor.m.model.lastText();
    const ScriptFormat typedFormat = editor.m.model.lastFormat();
    ASSERT_FALSE(typedFormat.runs().isEmpty());

    // The returned id names this one step for takeBack. No format is passed, so the new text has
    // no runs.
    const std::optional<quint64> id = editor.m.model.replaceText(u"A new text\n\nfrom the AI"_s,
                                                                 std::nullopt);
    ASSERT_TRUE(id);
    EXPECT_EQ(editor.m.model.lastText(), u"A new text\n\nfrom the AI"_s);
    EXPECT_TRUE(editor.m.model.lastFormat().runs().isEmpty());
    EXPECT_EQ(editor.m.blockTexts(), (QStringList{u"A new text"_s, u"from the AI"_s}));

    ASSERT_TRUE(editor.m.model.takeBack(*id));
    EXPECT_EQ(editor.m.model.lastText(), typed);
    EXPECT_EQ(editor.m.model.lastFormat().runs(), typedFormat.runs());
    // The typing before the replacement is still the block's own to undo.
    ASSERT_TRUE(editor.m.model.undoIn(editor.m.serial(1)));
    editor.m.model.emitChange();
    // Undoing in the second block removes "An " and so reaches the loaded text, which shows that
    // the block came back together with its history and not just its words.
    EXPECT_EQ(editor.m.model.lastText(), text);
}

TEST(ReplaceText, TheDocumentsOwnTextIsNoChange)
{
    Editor editor(threeParagraphs);
    const qsizetype writes = editor.m.texts.size();
    // An equal text gives no id, writes nothing and leaves no step, so an undo has nothing empty
    // to go through.
    EXPECT_FALSE(editor.m.model.replaceText(threeParagraphs, std::nullopt));
    EXPECT_EQ(editor.m.texts.size(), writes);
    EXPECT_FALSE(editor.m.model.history().canUndo());
}

} // namespace
