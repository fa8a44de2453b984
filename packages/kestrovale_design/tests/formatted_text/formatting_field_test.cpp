// The formatting field driven by keys, menus and the clipboard as a user
// drives it, on the offscreen platform.
#include "kestrovale/design/formatted_text/formatting_field.h"

#include "design_log_capture.h"
#include "fake_rich_clipboard.h"
#include "keyboard.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

using Runs = QList<FormatRun>;

// Drives a formatting field the way a user would and checks that the controller's text and runs,
// the field's own document and the clipboards agree afterwards. A test first calls make(), which
// joins a fresh controller and field, then sets a selection and sends keys, menu triggers or input
// method events. The fake rich clipboard and the reader answer are set up before a paste, while
// the writer keeps each fragment it is given so that a copy can be inspected. Offsets are
// half-open, and the run bits are 1 for bold, 2 for italic and 4 for a note, combined by adding.
struct FormattingFieldTest : testing::Test {
    std::shared_ptr<FakeRichClipboard> rich = std::make_shared<FakeRichClipboard>();
    QList<FormattedFragment> written;
    // While this is empty the reader reports that it could make nothing of the clipboard's forms,
    // which sends a paste on to the plain text.
    std::optional<FormattedFragment> readerAnswer;
    int readerCalls = 0;
    // Declared before the field because members are destroyed in reverse order: the field is given
    // a bare pointer to the controller and has to go first.
    std::unique_ptr<FormattedTextController> controller;
    std::unique_ptr<FormattingField> field;
    // Counts what the field reports through setOnChanged. Undo, redo and format toggles are
    // counted, but typed text is not, so tests can type first and still expect small exact
    // numbers.
    int changes = 0;
    // make() does not set this back to zero, so a test that wants an exact count clears it just
    // before the step it measures.
    int historyChanges = 0;

    // The callbacks capture the fixture itself, which works because the field holding them is one
    // of its members. The writer also returns an RTF form, so that the copy test can show that
    // only HTML and plain text reach the rich clipboard.
    FormattedClipboard clipboard()
    {
        return {.clipboard = rich,
                .reader =
                    [this](const ClipboardContent &) {
                        ++readerCalls;
                        return readerAnswer;
                    },
                .writer =
                    [this](const FormattedFragment &fragment) {
                        written.append(fragment);
                        return ClipboardForms{.html = u"<b>"_s + fragment.text + u"</b>"_s,
                                              .plain = fragment.text,
                                              .rtf = u"{\\rtf1}"_s};
                    }};
    }

    // Can be called with no arguments for an empty field. With formatting false the controller
    // holds plain text only and the field's format keys have nothing to change.
    void make(const QString &text = {}, const Runs &runs = {}, bool formatting = true)
    {
        // The old field must go before the next line replaces the controller it points to.
        field.reset();
        controller = std::make_unique<FormattedTextController>(formatting, FormattedFragment{text, runs, {}});
        controller->setOnHistoryChanged([this] { ++historyChanges; });
        field = std::make_unique<FormattingField>(controller.get(), clipboard());
        // Attached after the field is built, so that laying out the initial text cannot count as a
        // change.
        field->setOnChanged([this] { ++changes; });
        field->resize(400, 200);
    }

    // The anchor goes to `from` and the caret to `to`. Equal values give a bare caret, as in
    // select(4, 4).
    void select(int from, int to)
    {
        QTextCursor cursor = field->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        field->setTextCursor(cursor);
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(field.get(), key, modifiers);
    }

    // Reads the raw text because toPlainText turns no-break spaces into ordinary ones. Only the
    // paragraph separators are mapped to line feeds, so the result compares character by character
    // with the controller's text.
    QString documentText() const
    {
        QString text = field->document()->toRawText();
        text.replace(QChar::ParagraphSeparator, u'\n');
        return text;
    }

    // A cursor's charFormat describes the character before it, hence the step of one: for offset 4
    // the cursor stands at 5 and reads character 4.
    bool boldInDocument(int offset) const
    {
        QTextCursor cursor(field->document());
        cursor.setPosition(offset + 1);
        return cursor.charFormat().fontWeight() >= QFont::Bold;
    }

    // Looks items up by object name because their texts can be changed with setLabels. Gives null
    // when the menu has no such item, which tests use to show that an item is left out.
    QAction *menuAction(QMenu *menu, const QString &name) const
    {
        for (QAction *action : menu->actions()) {
            if (action->objectName() == name)
                return action;
        }
        return nullptr;
    }
};

TEST_F(FormattingFieldTest, UndoAndRedoGoWordByWordThroughTheController)
{
    make();
    QTest::keyClicks(field.get(), u"one two"_s);
    ASSERT_EQ(controller->text(), u"one two"_s);
    // The document's own undo stack must stay empty, otherwise Qt and the controller would each
    // keep a history of the same typing.
    EXPECT_FALSE(field->document()->isUndoAvailable());

    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->toPlainText(), u"one"_s);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->toPlainText(), u""_s);
    press(Qt::Key_Z, Qt::ControlModifier);
    // Two of the three undos had something to take back, and the typing before them is not
    // counted, which leaves 2.
    EXPECT_EQ(changes, 2) << "an undo with nothing left tells nothing";

    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(field->toPlainText(), u"one"_s);
    press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(field->toPlainText(), u"one two"_s);
    EXPECT_EQ(controller->text(), u"one two"_s);
    EXPECT_EQ(field->textCursor().position(), 7);
    // The two undos and the two redos that changed something.
    EXPECT_EQ(changes, 4);
}

// Characters 0 to 3 are already bold and 3 to 10 are not. A mixed selection is filled rather than
// cleared, giving one run from 0 to 10, and a single undo brings back the run that ended at 3.
TEST_F(FormattingFieldTest, CtrlBOverAPartlyBoldSelectionMakesAllOfItBoldAsOneStep)
{
    make(u"alpha beta"_s, {run(0, 3, 1)});
    select(0, 10);
    historyChanges = 0;
    press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(controller->runs(), (Runs{run(0, 10, 1)}));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(boldInDocument(4));
    EXPECT_TRUE(boldInDocument(8));
    // Re-applying the formats changes the document; none of that may reach
    // the controller as an edit of its own.
    EXPECT_EQ(historyChanges, 1);

    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(controller->runs(), (Runs{run(0, 3, 1)}));
    EXPECT_EQ(controller->text(), u"alpha beta"_s);
    EXPECT_TRUE(boldInDocument(2));
    EXPECT_FALSE(boldInDocument(4));
}

// The caret stands at the end of a bold run, so typing there would continue the bold. The toggle
// only turns the pending bits to 0: the existing run stays 0 to 4, and the typed x at offset 4
// falls outside it.
TEST_F(FormattingFieldTest, CtrlBAtACaretOnlyChangesTheNextTypedText)
{
    make(u"bold"_s, {run(0, 4, 1)});
    select(4, 4);
    press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(controller->pendingBits(), 0);
    QTest::keyClicks(field.get(), u"x"_s);
    EXPECT_EQ(controller->runs(), (Runs{run(0, 4, 1)}));
    EXPECT_FALSE(boldInDocument(4));
}

TEST_F(FormattingFieldTest, ItalicAndNoteShortcutsToggleTheirBits)
{
    make(u"a note"_s);
    select(2, 6);
    press(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(controller->runs(), (Runs{run(2, 6, 2)}));
    press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    // The note bit joins the italic bit on the same range, 2 + 4 = 6, instead of replacing it or
    // making a second run.
    EXPECT_EQ(controller->runs(), (Runs{run(2, 6, 6)}));
}

TEST_F(FormattingFieldTest, WithoutRichEditingTheFieldBindsNoneOfItsKeys)
{
    make(u"some text"_s);
    field->setRichEditing(false);
    // The system and the rich clipboard hold different words, so the resulting text shows which of
    // them a paste took.
    QGuiApplication::clipboard()->setText(u"clip"_s);
    rich->readAnswer = {.content = ClipboardContent{.plain = u"rich"_s}};
    select(0, 4);
    for (const QKeyCombination key : {Qt::ControlModifier | Qt::Key_B, Qt::ControlModifier | Qt::Key_I,
                                      Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_N,
                                      Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_V}) {
        // Four characters stay selected throughout, so a shortcut that was still bound would show
        // up as a run or as replaced text.
        press(key.key(), key.keyboardModifiers());
        EXPECT_TRUE(controller->runs().isEmpty());
        EXPECT_EQ(controller->text(), u"some text"_s);
    }
    // Undo is the text field's own (which keeps no stack here), not the controller's.
    QTest::keyClicks(field.get(), u"x"_s);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(controller->text(), u"x text"_s);
    // Paste is the text field's own plain paste: the rich clipboard is not read.
    press(Qt::Key_V, Qt::ControlModifier);
    // The typed x replaced the selected "some" and left the caret at 1, so the system clipboard's
    // "clip" lands right after it.
    EXPECT_EQ(controller->text(), u"xclip text"_s);
    EXPECT_FALSE(rich->calls.contains(u"read"_s));
    // Copy still goes through the rich clipboard.
    select(0, 5);
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(rich->calls, QStringList{u"write"_s});
    EXPECT_EQ(changes, 0);
}

// The insertion point lies inside a bold run of two characters, so the five pasted ones lengthen
// it to 0 to 7. The italic fragment prepared for the reader must not show up anywhere.
TEST_F(FormattingFieldTest, PlainPasteInsertsTheClipboardTextWithoutReadingTheRichClipboard)
{
    make(u"ab"_s, {run(0, 2, 1)});
    rich->readAnswer = {.content = ClipboardContent{.html = u"<i>rich</i>"_s}};
    readerAnswer = FormattedFragment{u"rich"_s, {run(0, 4, 2)}, {}};
    QGuiApplication::clipboard()->setText(u"plain"_s);
    select(1, 1);
    press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(controller->text(), u"aplainb"_s);
    EXPECT_TRUE(rich->calls.isEmpty());
    EXPECT_EQ(readerCalls, 0);
    EXPECT_EQ(controller->runs(), (Runs{run(0, 7, 1)})) << "plain text takes the bits where it lands";
}

// The five pasted characters replace "two" at offset 4. The fragment's run 0 to 3 therefore moves
// to 4 to 7 and the caret ends at 4 + 5 = 9. Removing the selection and inserting the fragment
// have to undo together.
TEST_F(FormattingFieldTest, RichPasteInsertsTheFragmentWithItsFormattingAsOneStep)
{
    make(u"one two"_s);
    rich->readAnswer = {.content = ClipboardContent{.html = u"<b>BIG</b> x"_s, .plain = u"ignored"_s}};
    readerAnswer = FormattedFragment{u"BIG x"_s, {run(0, 3, 1)}, {}};
    select(4, 7);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(controller->text(), u"one BIG x"_s);
    EXPECT_EQ(controller->runs(), (Runs{run(4, 7, 1)}));
    EXPECT_TRUE(boldInDocument(5));
    EXPECT_EQ(field->textCursor().position(), 9);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(controller->text(), u"one two"_s);
    EXPECT_TRUE(controller->runs().isEmpty());
}

// One clipboard situation: what the rich clipboard answers, what the reader makes of it, the text
// that should follow "bold ", and whether a line is logged. The name becomes part of the test's
// name, so it may hold only letters, digits and underscores.
struct FallbackCase {
    const char *name;
    ClipboardRead read;
    std::optional<FormattedFragment> fragment;
    QString expected;
    bool logged;
};

// Adds the parameter to the ordinary fixture, so these cases share its helpers.
class FormattingFieldFallback : public FormattingFieldTest, public testing::WithParamInterface<FallbackCase>
{};

TEST_P(FormattingFieldFallback, PastesWhatTheClipboardCanGive)
{
    make(u"bold "_s, {run(0, 5, 1)});
    rich->readAnswer = GetParam().read;
    readerAnswer = GetParam().fragment;
    QGuiApplication::clipboard()->setText(u"system"_s);
    select(5, 5);
    DesignLogCapture log;
    // Starts empty so that a callback that never runs can be told from one that reports false.
    std::optional<bool> pasted;
    field->pasteClipboard(SelectionChangeCause::keyboard, false, [&pasted](bool p) { pasted = p; });
    EXPECT_EQ(pasted, true);
    EXPECT_EQ(controller->text(), u"bold "_s + GetParam().expected);
    // The caret sits at the end of a bold run, so the inserted text extends it: with "system" the
    // text is 5 + 6 = 11 characters long and the run goes from 0 to 11.
    if (!GetParam().fragment) {
        // Plain text takes the typing bits of the insertion point.
        EXPECT_EQ(controller->runs(), (Runs{run(0, controller->text().size(), 1)}));
    }
    // Only an error from the rich clipboard is logged. Falling back because it has nothing usable
    // is ordinary and stays silent.
    EXPECT_EQ(log.lines().size(), GetParam().logged ? 1 : 0);
    if (GetParam().logged) {
        EXPECT_TRUE(log.lines().value(0).contains(u"while reading the rich clipboard"_s))
            << log.lines().value(0).toStdString();
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Clipboards, FormattingFieldFallback, testing::Values(
    FallbackCase{"NothingToGive", {}, std::nullopt, u"system"_s, false},
    FallbackCase{"NoForms", {.content = ClipboardContent{}}, std::nullopt, u"system"_s, false},
    FallbackCase{"ErrorIsReported", {.error = u"broken codec"_s}, std::nullopt, u"system"_s, true},
    FallbackCase{"OnlyPlainText", {.content = ClipboardContent{.plain = u"host"_s}}, std::nullopt, u"host"_s, false},
    FallbackCase{"UnreadableHtml", {.content = ClipboardContent{.html = u"<p></p>"_s, .plain = u"host"_s}},
                 std::nullopt, u"host"_s, false},
    FallbackCase{"WithoutHtmlOrRtfTheReaderIsNotAsked", {.content = ClipboardContent{.plain = u"host"_s}},
                 FormattedFragment{u"never"_s, {}, {}}, u"host"_s, false}),
    [](const auto &test) { return std::string(test.param.name); });
// clang-format on

TEST_F(FormattingFieldTest, NothingIsPastedIntoAReadOnlyFieldOrWithoutText)
{
    make(u"text"_s);
    // There is HTML, but the reader answer is empty and no plain form comes with it, so nothing
    // can be inserted.
    rich->readAnswer = {.content = ClipboardContent{.html = u"<p>x</p>"_s}};
    std::optional<bool> pasted;
    const auto done = [&pasted](bool p) { pasted = p; };
    field->pasteClipboard(SelectionChangeCause::keyboard, false, done);
    EXPECT_EQ(pasted, false) << "neither a fragment nor plain text";
    field->setReadOnly(true);
    // Plain text that could be pasted is now on offer, which leaves the read-only state as the
    // only obstacle.
    rich->readAnswer = {.content = ClipboardContent{.plain = u"x"_s}};
    field->pasteClipboard(SelectionChangeCause::keyboard, false, done);
    EXPECT_EQ(pasted, false);
    EXPECT_EQ(controller->text(), u"text"_s);
}

// The fake holds its reply back until the test runs it, so the field can be destroyed between the
// request and the answer. The callback must still be told false, and the controller, which
// outlives the field, must keep its text.
TEST_F(FormattingFieldTest, AnAnswerArrivingAfterTheFieldIsGoneInsertsNothing)
{
    make(u"text"_s);
    rich->holdReplies = true;
    rich->readAnswer = {.content = ClipboardContent{.plain = u"late"_s}};
    std::optional<bool> pasted;
    field->pasteClipboard(SelectionChangeCause::keyboard, false, [&pasted](bool p) { pasted = p; });
    // Still empty: the paste has reported neither success nor failure while the reply is held.
    EXPECT_FALSE(pasted);
    field.reset();
    ASSERT_EQ(rich->heldReplies.size(), 1);
    rich->heldReplies[0]();
    EXPECT_EQ(pasted, false);
    EXPECT_EQ(controller->text(), u"text"_s);
}

TEST_F(FormattingFieldTest, CopyOnAnUnservedClipboardLeavesExactlyThePlainText)
{
    make(u"a bold word"_s, {run(2, 6, 1)});
    select(2, 6);
    press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(written.size(), 1);
    // Runs in a copied fragment count from its own start, so 2 to 6 in the text becomes 0 to 4.
    EXPECT_EQ(written[0], (FormattedFragment{u"bold"_s, {run(0, 4, 1)}, {}}));
    ASSERT_EQ(rich->writes.size(), 1);
    EXPECT_EQ(rich->writes[0], (FakeRichClipboard::Write{.html = u"<b>bold</b>"_s, .plain = u"bold"_s}))
        << "HTML and plain text, never the RTF";
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(mime->text(), u"bold"_s);
    EXPECT_FALSE(mime->hasHtml());

    // Pasting it back inserts plain text with the bits where it lands.
    select(0, 0);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(controller->text(), u"bolda bold word"_s);
    // The four pasted characters land at 0, before the bold run and outside it. They stay plain
    // and push the run from 2 to 6 along to 6 to 10.
    EXPECT_EQ(controller->runs(), (Runs{run(6, 10, 1)}));
}

TEST_F(FormattingFieldTest, AFailedWriteIsReportedAndLeavesTheClipboardAsItWas)
{
    make(u"text"_s);
    // A known text to find again: the failed write must not replace it, not even with the plain
    // form.
    QGuiApplication::clipboard()->setText(u"before"_s);
    rich->writeError = u"host crashed"_s;
    DesignLogCapture log;
    select(0, 4);
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before"_s);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].contains(u"while writing the rich clipboard"_s));
    EXPECT_TRUE(log.lines()[0].contains(u"host crashed"_s));
}

TEST_F(FormattingFieldTest, QtsOwnRichPasteIsReplacedByPlainText)
{
    make();
    auto *mime = new QMimeData;
    mime->setHtml(u"<b>bold</b>"_s);
    mime->setText(u"bold"_s);
    // The clipboard takes ownership of the mime data, so the test does not delete it.
    QGuiApplication::clipboard()->setMimeData(mime);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(controller->text(), u"bold"_s);
    EXPECT_TRUE(controller->runs().isEmpty());
    EXPECT_FALSE(boldInDocument(1));
    // Qt's own copy (and a drag, which makes the same data) carries plain text only.
    field->selectAll();
    // Emptied first, so that the text found below can only come from the copy that follows.
    QGuiApplication::clipboard()->clear();
    // The qualified call goes past the field's own copy handling and reaches Qt's, which asks the
    // widget for its mime data.
    field->QTextEdit::copy();
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasHtml());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"bold"_s);
}

TEST_F(FormattingFieldTest, CutFromTheMenuRemovesTheSelectionAndCopyKeepsIt)
{
    make(u"keep cut"_s, {run(5, 8, 2)});
    select(0, 4);
    {
        std::unique_ptr<QMenu> menu(field->createFormattingMenu({1, 1}));
        menuAction(menu.get(), u"edit-copy"_s)->trigger();
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"keep"_s);
    EXPECT_EQ(field->textCursor().selectedText(), u"keep"_s);
    select(5, 8);
    {
        std::unique_ptr<QMenu> menu(field->createFormattingMenu({1, 1}));
        menuAction(menu.get(), u"edit-cut"_s)->trigger();
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"cut"_s);
    EXPECT_EQ(controller->text(), u"keep "_s);
    // The italic run covered exactly the cut text and goes with it, leaving no empty run behind.
    EXPECT_TRUE(controller->runs().isEmpty());
    ASSERT_EQ(written.size(), 2);
    // The cut fragment's run 5 to 8 is counted from the start of the selection, giving 0 to 3.
    EXPECT_EQ(written[1].runs, (Runs{run(0, 3, 2)}));
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(controller->text(), u"keep cut"_s);
}

TEST_F(FormattingFieldTest, TheMenuOffersFormattingOnlyWithASelectionAfterSelectAll)
{
    make(u"two words"_s);
    field->setLabels({.bold = u"Fett"_s, .italic = u"Kursiv"_s, .note = u"Notiz"_s});
    // A bare caret, for which the menu must leave the format items out altogether.
    select(3, 3);
    std::unique_ptr<QMenu> plain(field->createFormattingMenu({1, 1}));
    EXPECT_EQ(menuAction(plain.get(), u"format-bold"_s), nullptr);

    select(0, 3);
    std::unique_ptr<QMenu> menu(field->createFormattingMenu({1, 1}));
    QStringList names;
    QStringList texts;
    for (QAction *action : menu->actions()) {
        names.append(action->objectName());
        texts.append(action->text());
    }
    // The format items are checked relative to this one, so Qt may place other items before or
    // after them.
    const qsizetype selectAll = names.indexOf(u"select-all"_s);
    ASSERT_GE(selectAll, 0);
    EXPECT_EQ(names.mid(selectAll + 1, 3),
              (QStringList{u"format-bold"_s, u"format-italic"_s, u"format-note"_s}));
    EXPECT_EQ(texts.mid(selectAll + 1, 3), (QStringList{u"Fett"_s, u"Kursiv"_s, u"Notiz"_s}));
    menuAction(menu.get(), u"format-note"_s)->trigger();
    EXPECT_EQ(controller->runs(), (Runs{run(0, 3, 4)}));
    EXPECT_EQ(changes, 1);

    field->setRichEditing(false);
    std::unique_ptr<QMenu> withoutRich(field->createFormattingMenu({1, 1}));
    EXPECT_EQ(menuAction(withoutRich.get(), u"format-bold"_s), nullptr);
}

TEST_F(FormattingFieldTest, TheMenusUndoAndRedoAreTheControllersSteps)
{
    make();
    // Builds a new menu for each call so that the enabled state reflects the history at that
    // moment. It triggers the item only if enabled and returns whether it was. The name must be
    // one the menu has, since the action is used without a null check.
    const auto item = [this](const QString &name) {
        std::unique_ptr<QMenu> menu(field->createFormattingMenu({1, 1}));
        QAction *action = menuAction(menu.get(), name);
        const bool enabled = action->isEnabled();
        if (enabled)
            action->trigger();
        return enabled;
    };
    EXPECT_FALSE(item(u"edit-undo"_s));
    QTest::keyClicks(field.get(), u"one two"_s);
    EXPECT_FALSE(item(u"edit-redo"_s));
    EXPECT_TRUE(item(u"edit-undo"_s));
    EXPECT_EQ(controller->text(), u"one"_s);
    EXPECT_TRUE(item(u"edit-redo"_s));
    EXPECT_EQ(controller->text(), u"one two"_s);
    EXPECT_EQ(changes, 2);
}

TEST_F(FormattingFieldTest, PasteFromTheMenuReadsTheRichClipboard)
{
    make(u"x"_s);
    rich->readAnswer = {.content = ClipboardContent{.plain = u"menu "_s}};
    // Qt offers Paste only when the system clipboard holds text.
    QGuiApplication::clipboard()->setText(u"system"_s);
    select(0, 0);
    std::unique_ptr<QMenu> menu(field->createFormattingMenu({1, 1}));
    menuAction(menu.get(), u"edit-paste"_s)->trigger();
    // The system clipboard's text was needed only to enable the item. The paste itself asks the
    // rich clipboard and inserts its "menu " at the caret.
    EXPECT_EQ(rich->calls, QStringList{u"read"_s});
    EXPECT_EQ(controller->text(), u"menu x"_s);
}

// Controller offsets are used directly as document positions, which holds only if every character
// takes exactly one position. A no-break space must not become a space, and each line feed must
// become one paragraph break, also in a run of them.
TEST_F(FormattingFieldTest, OffsetsMatchTheDocumentAcrossNoBreakSpacesTabsAndBlankLines)
{
    make();
    const QString text = u"a\u00A0b\tc\n\n\nd\u00A0e"_s;
    field->insertPlainText(text);
    EXPECT_EQ(controller->text(), text);
    // Three line feeds separate four blocks, the two in the middle being empty.
    EXPECT_EQ(field->document()->blockCount(), 4);
    // The d is at offset 8, after five characters and three line feeds, so the selection 8 to 11
    // covers the whole last block with its no-break space.
    const int d = int(text.indexOf(u'd'));
    select(d, d + 3);
    press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(controller->runs(), (Runs{run(d, d + 3, 1)}));
    EXPECT_TRUE(boldInDocument(d));
    EXPECT_TRUE(boldInDocument(d + 2));
    EXPECT_FALSE(boldInDocument(int(text.indexOf(u'c'))));
    EXPECT_EQ(field->document()->findBlock(d).text(), u"d\u00A0e"_s);
    EXPECT_EQ(documentText(), text);
}

TEST_F(FormattingFieldTest, ShiftEnterIsAPlainEnter)
{
    make(u"ab"_s);
    select(1, 1);
    press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(controller->text(), u"a\nb"_s);
    EXPECT_EQ(field->document()->blockCount(), 2);
    // QTextEdit's own Shift+Enter puts a line separator inside the block, a character that the
    // controller's text, with its line feeds, would not match.
    EXPECT_FALSE(field->document()->toRawText().contains(QChar::LineSeparator));
}

// A pre-edit is shown by the layout but is not part of the document, so the controller neither
// sees its text nor gets a composing range. The commit then arrives as a single insertion, and one
// undo removes both characters.
TEST_F(FormattingFieldTest, APreEditIsNotInTheTextAndItsCommitIsOneInsertion)
{
    make(u"x"_s);
    select(1, 1);
    QInputMethodEvent preedit(u"ab"_s, {});
    QCoreApplication::sendEvent(field.get(), &preedit);
    EXPECT_EQ(controller->text(), u"x"_s);
    EXPECT_EQ(controller->composing(), TextRange::none());
    QInputMethodEvent commit;
    commit.setCommitString(u"ab"_s);
    QCoreApplication::sendEvent(field.get(), &commit);
    EXPECT_EQ(controller->text(), u"xab"_s);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(controller->text(), u"x"_s);
}

TEST_F(FormattingFieldTest, ACallerChangingTheControllerIsShown)
{
    make(u"old"_s);
    // The run 4 to 8 covers "text", so offset 5 must be bold in the document and offset 2, inside
    // "new", must not.
    controller->setFormatted({.text = u"new text"_s, .selection = TextSelection::collapsed(3)},
                             {run(4, 8, 1)}, {});
    EXPECT_EQ(field->toPlainText(), u"new text"_s);
    EXPECT_EQ(field->textCursor().position(), 3);
    EXPECT_TRUE(boldInDocument(5));
    EXPECT_FALSE(boldInDocument(2));
}

TEST_F(FormattingFieldTest, WithoutFormattingTheControllerIsAPlainHolder)
{
    make(u"plain"_s, {}, false);
    select(0, 5);
    press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(controller->runs().isEmpty());
    press(Qt::Key_C, Qt::ControlModifier);
    // Without formatting the writer is never asked, although the selected text still reaches the
    // system clipboard.
    EXPECT_TRUE(written.isEmpty()) << "Qt's own copy of plain text";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"plain"_s);
}

TEST_F(FormattingFieldTest, MovedOntoAnotherControllerItShowsThatTextAndLeavesTheOldOneAlone)
{
    make(u"first"_s);
    FormattedTextController other(true, {u"bold second"_s, {run(0, 4, 1)}, {}});
    // Puts the other controller's caret at 2, so the field has to take over the selection along
    // with the text. The x typed later lands between "bo" and "ld".
    other.setValue({.text = u"bold second"_s, .selection = TextSelection::collapsed(2)});
    field->setController(&other);
    EXPECT_EQ(field->toPlainText(), u"bold second"_s);
    EXPECT_EQ(field->textCursor().position(), 2);
    EXPECT_TRUE(boldInDocument(1));
    EXPECT_FALSE(boldInDocument(6));

    QTest::keyClicks(field.get(), u"x"_s);
    EXPECT_EQ(other.text(), u"boxld second"_s);
    EXPECT_EQ(controller->text(), u"first"_s) << "the controller left behind keeps its value";

    controller->setFormatted({.text = u"changed"_s}, {}, {});
    EXPECT_EQ(field->toPlainText(), u"boxld second"_s) << "the old controller no longer reaches the field";
}

TEST_F(FormattingFieldTest, ARefusedChangeLeavesTheTextAsItWasAndSelectionMovesAreNotAsked)
{
    make(u"ab"_s);
    QList<std::pair<QString, QString>> asked;
    // The filter sees the whole value before and after a proposed edit, and returning false
    // refuses it. Here everything but a line feed passes.
    field->setChangeFilter([&](const TextEditingValue &before, const TextEditingValue &after) {
        asked.append({before.text, after.text});
        return !after.text.contains(u'\n');
    });
    select(1, 1);
    EXPECT_TRUE(asked.isEmpty());
    press(Qt::Key_Return);
    EXPECT_EQ(controller->text(), u"ab"_s);
    EXPECT_EQ(documentText(), u"ab"_s);
    EXPECT_EQ(field->textCursor().position(), 1);
    // A refused edit must leave no undo step either, or the next undo would appear to do nothing.
    EXPECT_FALSE(controller->canUndo());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], std::pair(u"ab"_s, u"a\nb"_s));

    QTest::keyClicks(field.get(), u"c"_s);
    EXPECT_EQ(controller->text(), u"acb"_s);
}

TEST_F(FormattingFieldTest, APreEditIsComposingUntilItIsCommitted)
{
    // The field reports composing from the first pre-edit until the commit, even though the
    // controller's own composing range stays empty meanwhile.
    make(u"x"_s);
    EXPECT_FALSE(field->isComposing());
    QInputMethodEvent preedit(u"ka"_s, {});
    QCoreApplication::sendEvent(field.get(), &preedit);
    EXPECT_TRUE(field->isComposing());
    QInputMethodEvent commit;
    commit.setCommitString(u"か"_s);
    QCoreApplication::sendEvent(field.get(), &commit);
    EXPECT_FALSE(field->isComposing());
}

TEST_F(FormattingFieldTest, ADocumentLaidOutsideTheFieldHasTheFieldsFormatsAndMargin)
{
    make(u"say [this] now"_s, {run(0, 3, 1), run(4, 10, 4)});
    controller->setNoteColor(QColor(0xFF336699));
    field->setFont(QFont(field->font().family(), 15));
    // The same font and text colour that the field itself shows, because the formats are compared
    // whole and any difference in the base would fail at every offset.
    QTextCharFormat base;
    base.setFont(field->font());
    base.setForeground(field->palette().color(QPalette::Text));
    QTextDocument elsewhere;
    layFormattedText(elsewhere, *controller, base);
    EXPECT_EQ(elsewhere.toRawText(), field->document()->toRawText());
    EXPECT_EQ(elsewhere.documentMargin(), field->document()->documentMargin());
    // Starts at 1 and includes the text's length because a cursor reads the character before it:
    // positions 1 to 14 cover characters 0 to 13.
    for (int offset = 1; offset <= int(controller->text().size()); ++offset) {
        QTextCursor inField(field->document());
        inField.setPosition(offset);
        QTextCursor inOther(&elsewhere);
        inOther.setPosition(offset);
        EXPECT_EQ(inOther.charFormat(), inField.charFormat()) << "at " << offset;
    }
}

TEST_F(FormattingFieldTest, AGivenDocumentBuilderBuildsTheFieldsDocument)
{
    make(u"one"_s);
    int built = 0;
    // Setting a builder runs it at once, hence the count of 1 before any typing. The builder is
    // responsible for laying the text itself, so this one calls the standard layout first and then
    // adds its line height to all blocks.
    field->setDocumentBuilder([&](QTextDocument &document, const FormattedTextController &source,
                                  const QTextCharFormat &base) {
        ++built;
        layFormattedText(document, source, base);
        QTextCursor all(&document);
        all.select(QTextCursor::Document);
        QTextBlockFormat block;
        block.setLineHeight(170, QTextBlockFormat::ProportionalHeight);
        all.mergeBlockFormat(block);
    });
    EXPECT_EQ(built, 1);
    QTest::keyClicks(field.get(), u"s"_s);
    // One typed character makes the field build its document again, so whatever a builder adds has
    // to be applied on each run, as the line height is here.
    EXPECT_EQ(built, 2);
    EXPECT_EQ(field->document()->firstBlock().blockFormat().lineHeight(), 170);
}

} // namespace
