/*
 * Follows a pasted text from the card to the stored version. The card splits it into paragraphs,
 * and the editor lays them on the script's blocks; when the numbers differ it starts an alignment,
 * with a seam row where texts can be joined, split or moved and a list for texts that found no
 * block. Done or closing keeps what was placed, while Cancel brings back the version from before
 * the paste. The tests press the real buttons and compare the alignment, the cells and the script
 * handed to the opener.
 */
#include "versions_editor_fixture.h"

#include "kestrovale/ai/versions_editing.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/editor_versions/versions_keys.h"
#include "kestrovale/editor_versions/versions_paste_card.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>

using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

class VersionsPasteView : public VersionsEditorTest
{
protected:
    /// Four blocks and an empty German version, selected.
    static Script withEmptyScript()
    {
        return ScriptVersions::withVersion(scriptOf(fourParagraphs), ScriptVersion{.lang = de});
    }
    QString textOf(QStringView key)
    {
        auto *label = qobject_cast<QLabel *>(find(key));
        return label ? label->text() : QStringLiteral("<none>");
    }
    QString textOf(const QString &key)
    {
        auto *label = qobject_cast<QLabel *>(find(key));
        return label ? label->text() : QStringLiteral("<none>");
    }
    /// Opens the paste card, puts `text` in its field and presses "Add".
    void pasteThroughCard(const QString &text)
    {
        press(VersionsKeys::paste);
        auto *field = find<QPlainTextEdit>(VersionsKeys::pasteField);
        // A fatal check in a helper leaves just the helper; the calling test goes on.
        ASSERT_NE(field, nullptr);
        field->setPlainText(text);
        // Add is disabled while the field holds no paragraph, so the new text has to be taken in
        // before the button is pressed.
        drain();
        press(VersionsKeys::pasteGo);
        drain();
    }
    QString alignCell(qsizetype index)
    {
        auto *field = find<QTextEdit>(VersionsKeys::alignCell(index));
        return field ? field->toPlainText() : QStringLiteral("<no cell>");
    }
    // Gives one entry per block of the original, empty where no German is stored. Comparing the
    // whole list therefore checks order and gaps together.
    QStringList cellsOf(const Script &script)
    {
        QStringList cells;
        for (const ScriptBlock &block : ScriptVersions::blocks(script)) {
            const std::optional<VersionBlock> stored = blockOf(script, de, block.id);
            cells.append(stored ? stored->text : QString());
        }
        return cells;
    }
    // Unlike a direct isVisible call this accepts a widget that does not exist and counts it as
    // not visible.
    bool visible(QStringView key)
    {
        QWidget *widget = find(key);
        return widget && widget->isVisible();
    }
};

// The report compares the number of blocks with the number of pasted paragraphs. The warning
// concerns blocks typed by hand: with one paragraph, blocks 1 and 2 get nothing either, but they
// hold machine text and raise no warning.
TEST_F(VersionsPasteView, TypingIntoTheCardUpdatesItsReportWarningAndAdd)
{
    open(germanScript());
    press(VersionsKeys::paste);
    auto *card = find<VersionsPasteCard>(VersionsKeys::pasteCard);
    ASSERT_NE(card, nullptr);
    auto *go = find<DeskButton>(VersionsKeys::pasteGo);
    EXPECT_TRUE(go->isDisabledState());
    EXPECT_FALSE(card->reportLine()->isVisible());
    QPlainTextEdit *field = card->field();
    // The card moves the focus to its field by itself, some turns of the event loop after it
    // opens.
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("Eins."));
    drain();
    EXPECT_EQ(card->reportLine()->text(), QStringLiteral("EN 4 · DE 1"));
    EXPECT_FALSE(go->isDisabledState());
    // One paragraph lands on the first block: the typed block 0 is replaced,
    // nothing typed is emptied yet.
    EXPECT_FALSE(card->emptiesLine()->isVisible());
    // The markers place these on the second and third block, so the typed first block is left
    // without a paragraph.
    field->setPlainText(QStringLiteral("2. Zwei.\n\n3. Drei."));
    drain();
    EXPECT_EQ(card->reportLine()->text(), QStringLiteral("EN 4 · DE 2"));
    EXPECT_TRUE(card->emptiesLine()->isVisible());
    EXPECT_EQ(card->emptiesLine()->text(),
              QStringLiteral("1 block typed by hand gets no paragraph and is emptied."));
    // Blank lines and spaces make no paragraph, which brings the card back to its opening state.
    field->setPlainText(QStringLiteral("\n\n   \n"));
    drain();
    EXPECT_TRUE(go->isDisabledState());
    EXPECT_FALSE(card->reportLine()->isVisible());
}

// Aligning starts when the number of paragraphs differs from the four blocks: four fit at once,
// three or two do not. The paragraphs are placed in the version either way, and blocks without one
// stay empty. Markers remain part of the stored text, and a marker used twice no longer decides
// the place.
TEST_F(VersionsPasteView, PastesThatLineUpOrNotAreShownAsTheyArePlaced)
{
    struct Case {
        const char *name;
        QString text;
        bool aligning;
        QStringList cells; ///< the rows' cells after the paste
    };
    const QList<Case> cases = {
        {"as many paragraphs as blocks, in order",
         QStringLiteral("Eins.\n\nZwei.\n\nDrei.\n\nVier."),
         false,
         {QStringLiteral("Eins."), QStringLiteral("Zwei."), QStringLiteral("Drei."),
          QStringLiteral("Vier.")}},
        {"numbered paragraphs go by position with their markers",
         QStringLiteral("1. Eins.\n\n2. Zwei.\n\n3. Drei."),
         true,
         {QStringLiteral("1. Eins."), QStringLiteral("2. Zwei."), QStringLiteral("3. Drei."), QString()}},
        {"a repeated marker places in order",
         QStringLiteral("§3 Drei.\n\n§3 Noch drei."),
         true,
         {QStringLiteral("§3 Drei."), QStringLiteral("§3 Noch drei."), QString(), QString()}},
    };
    for (const Case &c : cases) {
        VersionsEditor *editor = open(withEmptyScript());
        pasteThroughCard(c.text);
        EXPECT_EQ(visible(VersionsKeys::align), c.aligning) << c.name;
        EXPECT_EQ(cellsOf(lastHanded()), c.cells) << c.name;
        EXPECT_EQ(textOf(VersionsKeys::mark(0)), QString()) << c.name << ": pasted blocks carry no mark";
        closeAndWait(editor);
    }
}

TEST_F(VersionsPasteView, OneParagraphTooManyIsUnplacedUntilJoined)
{
    open(withEmptyScript());
    pasteThroughCard(QStringLiteral("Eins.\n\nZwei.\n\nDrei.\n\nVier.\n\nFünf."));
    ASSERT_TRUE(visible(VersionsKeys::align));
    ASSERT_TRUE(visible(VersionsKeys::unplaced));
    // The editor picks the first seam itself, so the expected note is built from it. Rows count
    // from 0 and the note from 1: seam 1 reads "§2".
    const VersionAlignment alignment = *root->findChild<VersionsEditor *>()->editing()->alignment();
    const QString note
        = QStringLiteral("The blocks do not line up one to one — check from §%1").arg(alignment.seam + 1);
    EXPECT_TRUE(visible(VersionsKeys::align));
    EXPECT_NE(find(VersionsKeys::align)->findChildren<QLabel *>().size(), 0);
    bool noted = false;
    // The note is searched by its text among all labels of the bar.
    for (QLabel *label : find(VersionsKeys::align)->findChildren<QLabel *>())
        noted = noted || label->text() == note;
    EXPECT_TRUE(noted);
    ASSERT_TRUE(visible(VersionsKeys::seam));
    // Wherever the seam is, one join turns five paragraphs into four, so the unplaced one moves
    // into the last row.
    press(VersionsKeys::join);
    EXPECT_FALSE(visible(VersionsKeys::unplaced));
    EXPECT_EQ(alignCell(3), QStringLiteral("Fünf."));
    press(VersionsKeys::done);
    EXPECT_FALSE(visible(VersionsKeys::align));
    EXPECT_EQ(cellsOf(lastHanded()).size(), 4);
}

TEST_F(VersionsPasteView, MoveDownPushesTheLastTextIntoTheUnplacedListAndMoveUpPullsItBack)
{
    VersionsEditor *editor = open(withEmptyScript());
    pasteThroughCard(QStringLiteral("Eins.\n\nZwei.\n\nDrei.\n\nVier.\n\nFünf."));
    ASSERT_TRUE(visible(VersionsKeys::seam));
    QWidget *number = find(VersionsKeys::number(1));
    QTest::mouseClick(number, Qt::LeftButton, {}, number->rect().center());
    drain();
    // Fixes the seam for the steps below, whose results depend on it.
    ASSERT_EQ(editor->editing()->alignment()->seam, 1);
    // Opens a gap under the seam: row 2 becomes empty, "Drei." slides to row 3, and "Vier." falls
    // off the end to the front of the unplaced list, ahead of "Fünf.".
    press(VersionsKeys::moveDown);
    const VersionAlignment down = *editor->editing()->alignment();
    EXPECT_EQ(down.unplaced, (QStringList{QStringLiteral("Vier."), QStringLiteral("Fünf.")}));
    EXPECT_EQ(alignCell(2), QString());
    EXPECT_EQ(alignCell(3), QStringLiteral("Drei."));
    // Pulling up is offered at the gap and not at the filled row below it.
    ASSERT_TRUE(visible(VersionsKeys::moveUp(2)));
    EXPECT_FALSE(visible(VersionsKeys::moveUp(3)));
    // The reverse step: "Drei." returns to row 2, and row 3 is refilled from the front of the
    // unplaced list.
    press(VersionsKeys::moveUp(2));
    EXPECT_EQ(alignCell(2), QStringLiteral("Drei."));
    EXPECT_EQ(alignCell(3), QStringLiteral("Vier."));
    EXPECT_EQ(editor->editing()->alignment()->unplaced, QStringList{QStringLiteral("Fünf.")});
}

// A cut at position 0 or 11 of "Eins. Zwei." would leave one half empty, so the split goes to the
// gap near the middle instead. "Drei." moves down a row to make room for the second half.
TEST_F(VersionsPasteView, SplitAtTheVeryStartOrEndSplitsNearTheMiddle)
{
    for (const bool atEnd : {false, true}) {
        VersionsEditor *editor = open(withEmptyScript());
        pasteThroughCard(QStringLiteral("Eins. Zwei.\n\nDrei."));
        ASSERT_TRUE(editor->editing()->alignment());
        // The split works on the seam row, so the seam is put on the row whose text holds two
        // sentences.
        editor->editing()->seamAt(0);
        drain();
        auto *field = find<QTextEdit>(VersionsKeys::alignCell(0));
        ASSERT_NE(field, nullptr);
        field->moveCursor(atEnd ? QTextCursor::End : QTextCursor::Start);
        press(VersionsKeys::split);
        EXPECT_EQ(alignCell(0), QStringLiteral("Eins.")) << atEnd;
        EXPECT_EQ(alignCell(1), QStringLiteral("Zwei.")) << atEnd;
        EXPECT_EQ(alignCell(2), QStringLiteral("Drei.")) << atEnd;
        closeAndWait(editor);
    }
}

// A single word has no gap to split at, so the button is off for the seam row "Eins".
TEST_F(VersionsPasteView, SplitIsDisabledForASingleWord)
{
    VersionsEditor *editor = open(withEmptyScript());
    pasteThroughCard(QStringLiteral("Eins\n\nZwei."));
    editor->editing()->seamAt(0);
    drain();
    auto *split = find<DeskButton>(VersionsKeys::split);
    ASSERT_NE(split, nullptr);
    EXPECT_TRUE(split->isDisabledState());
}

TEST_F(VersionsPasteView, SplitTakesTheCursorOfTheSeamCell)
{
    VersionsEditor *editor = open(withEmptyScript());
    pasteThroughCard(QStringLiteral("Eins zwei drei vier.\n\nFünf."));
    editor->editing()->seamAt(0);
    drain();
    auto *field = find<QTextEdit>(VersionsKeys::alignCell(0));
    QTextCursor cursor = field->textCursor();
    // Position 4 lies right after "Eins". The space that follows is dropped at the cut, and the
    // second half starts with "zwei".
    cursor.setPosition(4);
    // textCursor returns a copy, so the moved cursor must be set back on the field to have an
    // effect.
    field->setTextCursor(cursor);
    press(VersionsKeys::split);
    EXPECT_EQ(alignCell(0), QStringLiteral("Eins"));
    EXPECT_EQ(alignCell(1), QStringLiteral("zwei drei vier."));
}

// Six paragraphs on four blocks leave two over, and two joins use them up. Cancel has to undo the
// joins and the paste together, back to the version as it was before the card.
TEST_F(VersionsPasteView, CancelPasteAfterJoinsRestoresTheFormerVersionWithItsEngine)
{
    const Script script = germanScript();
    VersionsEditor *editor = open(script);
    pasteThroughCard(QStringLiteral("A.\n\nB.\n\nC.\n\nD.\n\nE.\n\nF."));
    ASSERT_TRUE(editor->editing()->alignment());
    press(VersionsKeys::join);
    press(VersionsKeys::join);
    press(VersionsKeys::cancelPaste);
    EXPECT_FALSE(editor->editing()->alignment());
    // Compares the whole version, so marks of origin and state must return along with the texts.
    EXPECT_EQ(ScriptVersions::versionOf(lastHanded(), de), ScriptVersions::versionOf(script, de));
    EXPECT_EQ(blockOf(lastHanded(), de, idOf(script, 1))->engine, QStringLiteral("device:m"));
}

// Cancel goes back to the moment before the paste and not before the language was picked: the
// German version stays, without blocks.
TEST_F(VersionsPasteView, CancelPasteIntoAJustAddedVersionLeavesItEmpty)
{
    VersionsEditor *editor = open(scriptOf(fourParagraphs));
    // No version is selected: the paste asks for the language first.
    press(VersionsKeys::paste);
    ASSERT_NE(find(VersionsKeys::picker), nullptr);
    press(versionLanguageKey(de));
    drain();
    // After the pick the paste card opens without a second press.
    auto *field = find<QPlainTextEdit>(VersionsKeys::pasteField);
    ASSERT_NE(field, nullptr);
    field->setPlainText(QStringLiteral("Eins.\n\nZwei."));
    drain();
    press(VersionsKeys::pasteGo);
    ASSERT_TRUE(editor->editing()->alignment());
    press(VersionsKeys::cancelPaste);
    const std::optional<ScriptVersion> version = ScriptVersions::versionOf(lastHanded(), de);
    ASSERT_TRUE(version);
    EXPECT_TRUE(version->blocks.isEmpty());
}

// The seam pairs a row with the one below it, so it can be row 2 at most here: a click on the last
// row, 3, puts it on 2.
TEST_F(VersionsPasteView, ClickingARowNumberMovesTheSeam)
{
    VersionsEditor *editor = open(withEmptyScript());
    pasteThroughCard(QStringLiteral("Eins.\n\nZwei."));
    ASSERT_TRUE(editor->editing()->alignment());
    struct Case {
        qsizetype clicked;
        qsizetype seam;
    };
    // The seam stays on a row that a row follows.
    for (const Case c : {Case{1, 1}, Case{3, 2}, Case{0, 0}}) {
        QWidget *number = find(VersionsKeys::number(c.clicked));
        ASSERT_NE(number, nullptr);
        QTest::mouseClick(number, Qt::LeftButton, {}, number->rect().center());
        drain();
        EXPECT_EQ(editor->editing()->alignment()->seam, c.seam) << c.clicked;
    }
}

// Closing needs no Done first: the two placed texts stay in the script and the other two blocks
// stay empty.
TEST_F(VersionsPasteView, ClosingWhileAligningEndsAsDoneWithWhatWasPlaced)
{
    VersionsEditor *editor = open(withEmptyScript());
    pasteThroughCard(QStringLiteral("Eins.\n\nZwei."));
    ASSERT_TRUE(editor->editing()->alignment());
    press(VersionsKeys::close);
    QTRY_VERIFY(closed());
    EXPECT_EQ(cellsOf(lastHanded()),
              (QStringList{QStringLiteral("Eins."), QStringLiteral("Zwei."), QString(), QString()}));
}

} // namespace
