// The document editor on a shown window, driven by keys, an input method
// and the pointer as a user drives it.
#include "kestrovale/design/notices/kestrovale_notice.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/block_field.h"
#include "kestrovale/editor/doc_page.h"
#include "kestrovale/editor/keys.h"
#include "kestrovale/editor/script_document_editor.h"
#include "kestrovale/editor_model/doc_model.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

// Opens a script in a shown window, sends key, input method, mouse and wheel events to its
// widgets, and checks the model's blocks, the raw text and format written back, and the caret,
// focus and place of the editing field. The fixture's open() must run first, since the other
// helpers reach everything through the editor it creates. Plain typing reaches the model within
// the event, while splits and focus moves can finish later, so those tests settle or wait before
// they look. PrintTo stands outside the anonymous namespace, beside QString, so that gtest finds
// it and prints strings readably in failures.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace kestrovale;
using kestrovale::testing::waitUntil;
using namespace Qt::StringLiterals;

namespace {

// gtest builds a new fixture for each test, so the recorded writes start empty; the checks for
// exactly four writes and for none at all rely on that.
struct ScriptDocumentEditorTest : ::testing::Test {
    // Owns the whole widget tree. The raw pointers below point into it and are valid only while
    // this window lives.
    std::unique_ptr<QWidget> window;
    ScriptDocumentEditor *editor = nullptr;
    KestrovaleNoticeHost *notices = nullptr;
    // Filled only by onFormatted, in step with `formats`: the entries at one index come from the
    // same write.
    QStringList written;
    QList<ScriptFormat> formats;

    void open(const QString &text, std::optional<ScriptFormat> format = std::nullopt, bool readOnly = false)
    {
        window = std::make_unique<QWidget>();
        // The locale is fixed to English because a test compares the removal notice's words,
        // "Paragraph removed" and "Undo".
        DeskThemeScope::install(window.get(), DeskColors::light());
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        auto *content = new QWidget(window.get());
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        auto *inner = new QVBoxLayout(content);
        inner->setContentsMargins(0, 0, 0, 0);
        // Each write-back is recorded here and not fed back through setInputs, so the blocks a
        // test sees come from the editor's own model.
        editor = new ScriptDocumentEditor({.text = text,
                                           .format = std::move(format),
                                           .readOnly = readOnly,
                                           .onFormatted =
                                               [this](const QString &raw, const ScriptFormat &f) {
                                                   written.append(raw);
                                                   formats.append(f);
                                               }},
                                          {}, content);
        inner->addWidget(editor);
        // A sibling of the editor, outside the layout. Being created later it is stacked above the
        // editor, so a notice can be clicked where it is painted.
        notices = new KestrovaleNoticeHost(content);
        window->resize(800, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Qt gives keyboard focus only inside the active window; without this the hasFocus()
        // checks could not hold.
        QApplication::setActiveWindow(window.get());
        settle();
    }

    /// Until no split and no work after the frame (focus moves) waits.
    void settle()
    {
        ASSERT_TRUE(waitUntil([this] { return page()->settled(); }));
    }

    DocModel &model() const { return editor->model(); }
    DocPage *page() const { return editor->page(); }
    BlockField *field() const { return page()->field(); }
    QStringList blocks() const
    {
        QStringList out;
        for (qsizetype i = 0; i < model().blockCount(); ++i)
            out.append(model().block(i).text());
        return out;
    }
    // The offset counts within the current block's text, not within the raw script. textCursor()
    // returns a copy, so the moved cursor has to be set back, and setPosition drops any selection.
    void caretAt(qsizetype offset)
    {
        QTextCursor cursor = field()->textCursor();
        cursor.setPosition(int(offset));
        field()->setTextCursor(cursor);
    }
    /// A click on the body of the block at the index, `dx` from its left.
    void clickBlock(qsizetype index, int dx)
    {
        // The rectangle is in page coordinates, because the click goes to the page and not to the
        // field. Once settled, field() holds the clicked block if the click moved it.
        const QRect body = page()->bodyRect(index);
        QTest::mouseClick(page(), Qt::LeftButton, {},
                          QPoint(body.left() + dx, body.top() + body.height() / 2));
        settle();
    }
};

TEST_F(ScriptDocumentEditorTest, TheFieldIsFoundByItsKeyOnTheFirstBlock)
{
    open(u"Hello world\n\nSecond"_s);
    EXPECT_EQ(editor->findChild<BlockField *>(EditorKeys::blockField.toString()), field());
    EXPECT_EQ(field()->toPlainText(), u"Hello world"_s);
    // The field's own size is used on both sides, so only its top left corner is compared with the
    // body's.
    EXPECT_EQ(field()->geometry(), QRect(page()->bodyRect(0).topLeft(), field()->size()));
    EXPECT_EQ(editor->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(ScriptDocumentEditorTest, TypingIsWrittenBackAtOnce)
{
    open(u"Hello\n\nSecond"_s);
    field()->setFocus();
    caretAt(5);
    QTest::keyClicks(field(), u" you"_s);
    // No settle() is needed here: each key is in the model by the time its event returns.
    EXPECT_EQ(blocks(), (QStringList{u"Hello you"_s, u"Second"_s}));
    ASSERT_EQ(written.size(), 4) << "one write per keystroke";
    EXPECT_EQ(written.last(), u"Hello you\n\nSecond"_s);
}

TEST_F(ScriptDocumentEditorTest, ReturnSplitsAfterTheEventAndTheNewBlockTakesTheField)
{
    // The bold run covers "world", offsets 6 up to but not including 11, to show how a split
    // shifts formats.
    open(u"Hello world"_s, ScriptFormat({{6, 11, FormatStyle{FormatStyle::bold}}}, {}, u"Hello world"_s));
    field()->setFocus();
    caretAt(5);
    QTest::keyClick(field(), Qt::Key_Return);
    // Checked before any waiting: the key event alone must leave the model with one block, since
    // the split runs later.
    EXPECT_EQ(blocks(), QStringList{u"Hello world"_s}) << "the field takes its old value back first";
    ASSERT_TRUE(waitUntil([&] { return model().blockCount() == 2; }));
    // The caret stood before the blank, yet the blank stays with the first block and the second
    // starts at "world". The written text drops it: "Hello", two line breaks, "world".
    EXPECT_EQ(blocks(), (QStringList{u"Hello "_s, u"world"_s}));
    EXPECT_EQ(written.last(), u"Hello\n\nworld"_s);
    // In the written text "world" starts after 5 letters and 2 line breaks, so the run 6 to 11
    // becomes 7 to 12.
    EXPECT_EQ(formats.last().runs(), (QList<FormatRun>{{7, 12, FormatStyle{FormatStyle::bold}}}));
    ASSERT_TRUE(waitUntil([&] { return field()->hasFocus() && field()->toPlainText() == u"world"_s; }));
    EXPECT_EQ(field()->textCursor().position(), 0);
    EXPECT_EQ(field()->y(), page()->bodyRect(1).top());
}

TEST_F(ScriptDocumentEditorTest, ShiftReturnIsALineBreakInsideTheBlock)
{
    open(u"ab"_s);
    field()->setFocus();
    caretAt(1);
    QTest::keyClick(field(), Qt::Key_Return, Qt::ShiftModifier);
    settle();
    EXPECT_EQ(blocks(), QStringList{u"a\nb"_s});
    EXPECT_EQ(written.last(), u"a\nb"_s);
}

TEST_F(ScriptDocumentEditorTest, ReturnWhileAnInputMethodComposesIsALineBreak)
{
    open(u"ab"_s);
    field()->setFocus();
    caretAt(1);
    // Composing text is shown by the field but is not part of its document, so "ka" must not turn
    // up in the blocks.
    QInputMethodEvent preedit(u"ka"_s, {});
    QCoreApplication::sendEvent(field(), &preedit);
    QTest::keyClick(field(), Qt::Key_Return);
    settle();
    EXPECT_EQ(model().blockCount(), 1);
    EXPECT_EQ(blocks(), QStringList{u"a\nb"_s});
    QInputMethodEvent commit;
    commit.setCommitString(u"か"_s);
    QCoreApplication::sendEvent(field(), &commit);
    // The line break went in at offset 1, which leaves the caret at 2; the committed character
    // lands there, before "b".
    EXPECT_EQ(blocks(), QStringList{u"a\nかb"_s});
}

TEST_F(ScriptDocumentEditorTest, BackspaceAtTheStartJoinsAndCtrlZTakesTheJoinBack)
{
    open(u"Hello\n\nworld"_s);
    clickBlock(1, 1);
    // Matching serials prove that the field now edits the second block, before Backspace is tried
    // at its start.
    ASSERT_EQ(field()->serial(), model().block(1).serial());
    caretAt(0);
    QTest::keyClick(field(), Qt::Key_Backspace);
    settle();
    EXPECT_EQ(blocks(), QStringList{u"Helloworld"_s});
    // The caret must stay at the seam: "Hello" has 5 letters, so it stands at 5 in "Helloworld".
    // Nothing is put between the joined texts.
    ASSERT_TRUE(waitUntil([&] { return field()->textCursor().position() == 5; }));

    QTest::keyClick(field(), Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(blocks(), (QStringList{u"Hello"_s, u"world"_s}));
    EXPECT_EQ(written.last(), u"Hello\n\nworld"_s);
    ASSERT_TRUE(waitUntil([&] { return field()->hasFocus(); }));

    // In the first block Backspace at 0 changes nothing.
    clickBlock(0, 1);
    caretAt(0);
    QTest::keyClick(field(), Qt::Key_Backspace);
    settle();
    EXPECT_EQ(blocks(), (QStringList{u"Hello"_s, u"world"_s}));
}

TEST_F(ScriptDocumentEditorTest, CtrlZFirstUndoesTheBlocksOwnTypingThenTheSplit)
{
    open(u"Hello world"_s);
    field()->setFocus();
    caretAt(5);
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return model().blockCount() == 2 && field()->hasFocus(); }));
    QTest::keyClicks(field(), u"new"_s);
    EXPECT_EQ(blocks(), (QStringList{u"Hello "_s, u"newworld"_s}));
    // One undo takes back all three letters typed since the split. With no typing left in this
    // block, the next undo reaches the split itself.
    QTest::keyClick(field(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(blocks(), (QStringList{u"Hello "_s, u"world"_s}));
    QTest::keyClick(field(), Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(blocks(), QStringList{u"Hello world"_s});
    EXPECT_EQ(written.last(), u"Hello world"_s);
}

TEST_F(ScriptDocumentEditorTest, AClickOnAnotherBlockMovesTheFieldAndPlacesTheCaretWhereItLanded)
{
    open(u"First paragraph\n\nSecond paragraph"_s);
    // Taken before the click, so that the later check compares the field with where the row was
    // while it was not being edited.
    const QRect second = page()->bodyRect(1);
    clickBlock(1, 2);
    EXPECT_EQ(model().currentIndex(), 1);
    EXPECT_EQ(field()->toPlainText(), u"Second paragraph"_s);
    EXPECT_EQ(field()->y(), second.top()) << "the row did not move when the field came";
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_EQ(field()->textCursor().position(), 0);

    // Four pixels short of the body's right edge is far beyond the short text, so the caret goes
    // to its end, offset 15.
    clickBlock(0, page()->bodyRect(0).width() - 4);
    EXPECT_EQ(field()->toPlainText(), u"First paragraph"_s);
    EXPECT_EQ(field()->textCursor().position(), 15) << "a click past the end of the line";
    QTest::keyClicks(field(), u"!"_s);
    EXPECT_EQ(written.last(), u"First paragraph!\n\nSecond paragraph"_s);
}

TEST_F(ScriptDocumentEditorTest, TheTrashRemovesTheCurrentBlockAndItsNoticeBringsItBack)
{
    const QString text = u"Intro\n\n##>2\nBold middle\n\nOutro"_s;
    // Offsets count the raw script: "Intro" and two breaks take 7, "##>2" and its break 5 more, so
    // "Bold middle" starts at 12. That is both the section's offset and the start of the bold run,
    // which ends at 16.
    open(text, ScriptFormat({{12, 16, FormatStyle{FormatStyle::bold}}}, {12}, text));
    clickBlock(1, 2);
    DeskIconButton *trash = page()->findChild<DeskIconButton *>(EditorKeys::blockTrash.toString());
    ASSERT_TRUE(trash);
    ASSERT_TRUE(trash->isVisible());
    QTest::mouseClick(trash, Qt::LeftButton);
    settle();
    EXPECT_EQ(blocks(), (QStringList{u"Intro"_s, u"Outro"_s}));
    EXPECT_EQ(model().currentIndex(), 1) << "the last block becomes current";
    // The "##>2" line is not part of the block's text, yet it leaves the script together with the
    // block. The undo below must bring it back, along with the run and the section.
    EXPECT_EQ(written.last(), u"Intro\n\nOutro"_s);

    const std::optional<NoticeId> notice = notices->model()->current();
    ASSERT_TRUE(notice);
    const std::optional<NoticeEntryInfo> entry = notices->model()->entry(*notice);
    EXPECT_EQ(entry->text, u"Paragraph removed"_s);
    EXPECT_EQ(entry->actionLabel, u"Undo"_s);
    // The notice's own Undo, pressed where it is painted.
    KestrovaleNotice *shown = nullptr;
    // The notice widget and its action area may not exist yet when the block is gone, so both are
    // awaited before the area is read.
    ASSERT_TRUE(waitUntil([&] {
        shown = notices->findChild<KestrovaleNotice *>();
        return shown && shown->isVisible() && shown->capsuleLayout().actionTouch;
    }));
    // The action area is measured from the capsule's corner, so it is moved by that corner to get
    // a point in the notice widget.
    const QRectF undo = shown->capsuleLayout().actionTouch->translated(shown->capsuleRect().topLeft());
    QTest::mouseClick(shown, Qt::LeftButton, {}, undo.center().toPoint());
    ASSERT_TRUE(waitUntil([&] { return model().blockCount() == 3; }));
    settle();
    EXPECT_EQ(blocks(), (QStringList{u"Intro"_s, u"Bold middle"_s, u"Outro"_s}));
    EXPECT_EQ(written.last(), text);
    EXPECT_EQ(formats.last().runs(), (QList<FormatRun>{{12, 16, FormatStyle{FormatStyle::bold}}}));
    EXPECT_EQ(formats.last().sections(), QList<qsizetype>{12});
    EXPECT_EQ(model().currentIndex(), 1);
}

TEST_F(ScriptDocumentEditorTest, ALoneBlockHasNoTrash)
{
    open(u"Only"_s);
    EXPECT_FALSE(page()->trash()->isVisible());
}

TEST_F(ScriptDocumentEditorTest, TheNewParagraphRowAddsABlockThatTakesTheField)
{
    open(u"One"_s);
    const QRect last = page()->bodyRect(0);
    // Aims 30 pixels below the last body, where the row for a new paragraph lies.
    QTest::mouseClick(page(), Qt::LeftButton, {}, QPoint(last.left() + 30, last.bottom() + 30));
    ASSERT_TRUE(waitUntil([&] { return model().blockCount() == 2 && field()->hasFocus(); }));
    EXPECT_EQ(model().currentIndex(), 1);
    // The new block is still empty and adds nothing to the script, not even line breaks.
    EXPECT_EQ(written.last(), u"One"_s);
}

TEST_F(ScriptDocumentEditorTest, ReadOnlyBlocksCanBeSelectedButNotChanged)
{
    open(u"Fixed text\n\nMore"_s, std::nullopt, true);
    EXPECT_FALSE(page()->trash()->isVisible());
    clickBlock(1, 2);
    EXPECT_EQ(field()->toPlainText(), u"More"_s);
    QTest::keyClicks(field(), u"x"_s);
    QTest::keyClick(field(), Qt::Key_Return);
    settle();
    EXPECT_EQ(blocks(), (QStringList{u"Fixed text"_s, u"More"_s}));
    // Not even an unchanged text may be written back from a read-only script.
    EXPECT_EQ(written, QStringList());
}

TEST_F(ScriptDocumentEditorTest, TheWheelOverTheFieldScrollsThePage)
{
    QStringList paragraphs;
    // Eighty paragraphs are far taller than the 600 pixel window, so the page has room to scroll.
    for (int i = 0; i < 80; ++i)
        paragraphs.append(u"Paragraph number %1 with a few words in it"_s.arg(i));
    open(paragraphs.join(u"\n\n"_s));
    const QPoint over = field()->rect().center();
    // The angle delta of -240 is two usual wheel steps of 120, downwards; the pixel delta is left
    // empty.
    QWheelEvent wheel(over, field()->mapToGlobal(over), {}, QPoint(0, -240), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    // As the window system sends it: only such a wheel goes up to the parents.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QCoreApplication::sendEvent(field()->viewport(), &wheel);
    EXPECT_GT(editor->verticalScrollBar()->value(), 0);
}

TEST_F(ScriptDocumentEditorTest, ANewRevisionRebuildsTheBlocksAndTheSameOneKeepsThem)
{
    open(u"A\n\nB"_s);
    clickBlock(1, 1);
    QTest::keyClicks(field(), u"x"_s);
    ScriptDocumentInputs same = editor->inputs();
    same.text = u"Other"_s;
    editor->setInputs(same);
    // The revision decides, not the text: with the same revision "Other" is ignored and the typed
    // "x" survives.
    EXPECT_EQ(blocks(), (QStringList{u"A"_s, u"xB"_s}));
    // The inputs read back already carry "Other" from the call before, so raising the revision is
    // enough to bring it in.
    ScriptDocumentInputs next = editor->inputs();
    next.revision += 1;
    editor->setInputs(next);
    settle();
    EXPECT_EQ(blocks(), QStringList{u"Other"_s});
    EXPECT_EQ(model().currentIndex(), 0);
    EXPECT_EQ(field()->toPlainText(), u"Other"_s);
}

TEST_F(ScriptDocumentEditorTest, ABodyTellsTheTextLineOfAnOffsetAndOfAHeight)
{
    QString longBody;
    for (int i = 0; i < 40; ++i)
        longBody += u"word%1 "_s.arg(i);
    // The trailing line breaks make a third, empty block, used at the end for the case without
    // lines.
    open(u"Short\n\n"_s + longBody.trimmed() + u"\n\n"_s);
    const std::optional<BodyTextLine> first = page()->bodyLineOf(1, 0);
    const std::optional<BodyTextLine> last = page()->bodyLineOf(1, longBody.trimmed().size());
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->span.start, 0);
    EXPECT_GT(last->top, first->top) << "the body wraps";
    EXPECT_GT(first->height, 0);
    EXPECT_EQ(last->span.end, longBody.trimmed().size());
    // Heights inside a line, above the first and below the last find them.
    EXPECT_EQ(page()->bodyLineAt(1, first->top + first->height / 2), first);
    // Heights count from the body's own top, so -10 lies above the first line and is clamped to
    // it.
    EXPECT_EQ(page()->bodyLineAt(1, -10), first);
    EXPECT_EQ(page()->bodyLineAt(1, last->top + 1000), last);
    // 1.8 line heights below the first line's top falls well inside the second line, away from
    // both of its edges.
    const std::optional<BodyTextLine> second = page()->bodyLineAt(1, first->top + first->height * 1.8);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->span.start, first->span.end) << "the next line starts where the first ends";
    // The start offset equals the first line's end and so lies on the border of two lines; one
    // further is clearly in the second.
    EXPECT_EQ(page()->bodyLineOf(1, second->span.start + 1), second);
    EXPECT_EQ(page()->bodyLineOf(2, 0), std::nullopt) << "an empty body has no lines";
}

TEST_F(ScriptDocumentEditorTest, SlackMovesTheRowsAndStandsInForTheBottomInset)
{
    open(u"A\n\nB"_s);
    const int top = page()->bodyRect(0).top();
    const int height = page()->contentHeight();
    page()->setSlack(100, 300);
    EXPECT_EQ(page()->bodyRect(0).top(), top + 100);
    // The upper slack adds its 100 in full, while the lower 300 replaces the bottom inset, so the
    // page grows by 400 less that inset.
    EXPECT_EQ(page()->contentHeight(), height + 100 - DocPage::insetBottom + 300);
    // Zero slack must bring the inset back, so the height returns to exactly its first value.
    page()->setSlack(0, 0);
    EXPECT_EQ(page()->bodyRect(0).top(), top);
    EXPECT_EQ(page()->contentHeight(), height);
}

} // namespace
