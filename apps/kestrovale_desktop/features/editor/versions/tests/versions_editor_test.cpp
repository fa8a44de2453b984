/*
 * Drives the versions editor as a person would and checks two sides of each step: what the rows,
 * tabs and buttons show, and which script the opener is handed. A test builds a script, opens the
 * editor on it, finds widgets by their keys, presses or types, and lets the event loop drain
 * before it looks. Most tests use the fixture's German sample, whose four blocks are in turn fine,
 * machine-made, stale and missing. Block ids come from the script the test built, so they stay
 * usable after the editor has handed out changed ones.
 */
#include "versions_editor_fixture.h"

#include "kestrovale/ai/versions_editing.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/editor_versions/versions_keys.h"
#include "kestrovale/editor_versions/versions_row_list.h"

#include <QLabel>
#include <QTextEdit>

using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

// Adds a version that has a language but no blocks, so the editor has a version to show while each
// paragraph still lacks its text.
Script withEmptyVersion(const Script &script, const QString &language)
{
    return ScriptVersions::withVersion(script, ScriptVersion{.lang = language});
}

// Reads labels and text fields alike. A null pointer or another kind of widget gives an empty
// string, the same as a blank label.
QString textOf(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *edit = qobject_cast<QTextEdit *>(widget))
        return edit->toPlainText();
    return {};
}

// Adds helpers that work on the German version; the open editor, its root and the list of handed
// scripts come from the base fixture.
class VersionsEditorView : public VersionsEditorTest
{
protected:
    // Looks the cell up by block id and not by row, which keeps paragraphs with equal text apart.
    // Rows far from the viewport are not made, so the result can be null for them.
    QTextEdit *cell(const Script &script, qsizetype index)
    {
        return find<QTextEdit>(VersionsKeys::cell(de, idOf(script, index)));
    }
    // Focuses the field as a click would and drains first, so that the edit has begun before the
    // first key arrives. The keys go in at the present cursor, and the second drain lets the
    // change reach the opener.
    void typeInto(QTextEdit *field, const QString &text)
    {
        field->setFocus(Qt::MouseFocusReason);
        drain();
        QTest::keyClicks(field, text);
        drain();
    }
    QString tabText() { return find<QWidget>(VersionsKeys::tab(de))->findChild<QLabel *>()->text(); }
    // The desk buttons carry a disabled state of their own, so they are asked for that; other
    // widgets answer through isEnabled. The key must belong to a widget that exists.
    bool disabled(QStringView key)
    {
        QWidget *widget = find(key);
        if (auto *button = qobject_cast<DeskButton *>(widget))
            return button->isDisabledState();
        if (auto *icon = qobject_cast<DeskIconButton *>(widget))
            return icon->options().disabled;
        return !widget->isEnabled();
    }
};

// Neither a paragraph of spaces nor an empty one becomes a block, so there is nothing to translate
// and the tally reads 0/0 rather than 0/2.
TEST_F(VersionsEditorView, BlankParagraphsShowNoRowsAndAZeroTally)
{
    VersionsEditor *editor = open(withEmptyVersion(scriptOf({QStringLiteral("   "), QString()}), de));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->rowList()->shownRows().size(), 0);
    EXPECT_TRUE(textOf(find(VersionsKeys::madeBy)).endsWith(QStringLiteral(" · 0/0")))
        << textOf(find(VersionsKeys::madeBy)).toStdString();
}

TEST_F(VersionsEditorView, EqualParagraphsAreTwoRowsWithTheirOwnCells)
{
    const Script script = withEmptyVersion(scriptOf({QStringLiteral("Again."), QStringLiteral("Again.")}),
                                           de);
    open(script);
    // Fatal on purpose: with equal ids the checks below would look at the same block twice.
    ASSERT_NE(idOf(script, 0), idOf(script, 1));
    for (qsizetype i = 0; i < 2; ++i) {
        EXPECT_NE(find(VersionsKeys::row(idOf(script, i))), nullptr);
        ASSERT_NE(cell(script, i), nullptr);
    }
    typeInto(cell(script, 1), QStringLiteral("Nochmal."));
    ASSERT_FALSE(handed.isEmpty());
    // The first block has no entry at all, although its paragraph reads the same as the one just
    // translated.
    EXPECT_FALSE(blockOf(lastHanded(), de, idOf(script, 0)));
    EXPECT_EQ(blockOf(lastHanded(), de, idOf(script, 1))->text, QStringLiteral("Nochmal."));
}

// A row shows a single mark, while the tab counts by property. Block 2 is both stale and
// machine-made, so the sample gives one stale, one missing and two machine blocks out of four.
TEST_F(VersionsEditorView, MarksActionsAndTabCountsFollowEachBlocksState)
{
    open(germanScript());
    // Stale is told before machine, yet the stale machine block counts in both.
    EXPECT_EQ(tabText().count(QStringLiteral("◐1")), 1) << tabText().toStdString();
    EXPECT_EQ(tabText().count(QStringLiteral("○1")), 1);
    EXPECT_EQ(tabText().count(QStringLiteral("✦2")), 1);
    EXPECT_EQ(find(VersionsKeys::tab(de))->toolTip(), QStringLiteral("Deutsch"));
    struct Row {
        QString mark;
        bool keep;
        bool accept;
    };
    // One entry per block. A stale block offers Keep and not Accept, even when its text came from
    // a machine; a fine or a missing block offers neither.
    const QList<Row> rows = {{QString(), false, false},
                             {QStringLiteral("✦"), false, true},
                             {QStringLiteral("◐"), true, false},
                             {QStringLiteral("○"), false, false}};
    const DeskColors &colors = desk(root.get());
    // The expected colours pass through the ink of the theme in force at the root, so the
    // comparison is with the themed colour and not the raw value.
    EXPECT_EQ(find<QLabel>(VersionsKeys::mark(1))->palette().color(QPalette::WindowText).rgba(),
              colors.ink(0xFFBF5AF2));
    EXPECT_EQ(find<QLabel>(VersionsKeys::mark(2))->palette().color(QPalette::WindowText).rgba(),
              colors.ink(0xFFFF9F0A));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(textOf(find(VersionsKeys::mark(i))), rows[i].mark) << i;
        EXPECT_EQ(find(VersionsKeys::keep(i))->isVisible(), rows[i].keep) << i;
        EXPECT_EQ(find(VersionsKeys::accept(i))->isVisible(), rows[i].accept) << i;
    }
}

// Accept marks the block as touched but leaves its text and engine as they were, so where the text
// came from is not lost.
TEST_F(VersionsEditorView, AcceptKeepsTheTextAndTheEngineAndKeepTurnsStaleFine)
{
    const Script script = germanScript();
    open(script);
    press(VersionsKeys::accept(1));
    const std::optional<VersionBlock> accepted = blockOf(lastHanded(), de, idOf(script, 1));
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(accepted->touched);
    EXPECT_EQ(accepted->engine, QStringLiteral("device:m"));
    EXPECT_EQ(accepted->text, QStringLiteral("Wir gingen zum Hafen."));
    EXPECT_TRUE(textOf(find(VersionsKeys::madeBy)).contains(QStringLiteral("✦ AI")))
        << textOf(find(VersionsKeys::madeBy)).toStdString();
    press(VersionsKeys::keep(2));
    // Block 2 was machine-made as well as stale. An empty mark means that Keep settles both: the
    // row does not fall back to the machine mark.
    EXPECT_EQ(textOf(find(VersionsKeys::mark(2))), QString());
    EXPECT_EQ(blockOf(lastHanded(), de, idOf(script, 2))->text, QStringLiteral("Die Boote waren weg."));
}

// An emptied cell is not stored as an empty text: its block leaves the version and counts as
// missing.
TEST_F(VersionsEditorView, DeletingEveryCharacterRemovesTheBlockAndRaisesMissing)
{
    const Script script = germanScript();
    open(script);
    QTextEdit *field = cell(script, 0);
    field->setFocus(Qt::MouseFocusReason);
    field->moveCursor(QTextCursor::End);
    drain();
    // "Der Morgen war kalt." has exactly 20 characters, and the cursor was put at the end, so 20
    // backspaces leave nothing.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(field, Qt::Key_Backspace);
    drain();
    EXPECT_FALSE(blockOf(lastHanded(), de, idOf(script, 0)));
    EXPECT_EQ(textOf(find(VersionsKeys::mark(0))), QStringLiteral("○"));
    // Block 3 was missing from the start, and block 0 now joins it.
    EXPECT_TRUE(tabText().contains(QStringLiteral("○2"))) << tabText().toStdString();
}

// The trimmed text must not be written back into the field while someone types. Otherwise the
// space after "Niemand" would vanish and the next word would give "Niemandwartete.".
TEST_F(VersionsEditorView, TypingKeepsATrailingSpaceWhileTheStoredTextIsTrimmed)
{
    const Script script = germanScript();
    open(script);
    QTextEdit *field = cell(script, 3);
    typeInto(field, QStringLiteral("Niemand "));
    EXPECT_EQ(field->toPlainText(), QStringLiteral("Niemand "));
    EXPECT_EQ(blockOf(lastHanded(), de, idOf(script, 3))->text, QStringLiteral("Niemand"));
    // Typed on at the same cursor without a new focus; the space between the words is now inside
    // the text and so is stored.
    QTest::keyClicks(field, QStringLiteral("wartete."));
    drain();
    EXPECT_EQ(blockOf(lastHanded(), de, idOf(script, 3))->text, QStringLiteral("Niemand wartete."));
}

// Eight new lines have to add more than 100 pixels, about 12.5 each, so the row must really grow
// with its text and not scroll inside.
TEST_F(VersionsEditorView, ACellGrowsWithItsLinesAndTheRowsBelowMakeRoom)
{
    const Script script = germanScript();
    open(script);
    QWidget *row = find(VersionsKeys::row(idOf(script, 0)));
    QWidget *below = find(VersionsKeys::row(idOf(script, 1)));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(below, nullptr);
    const int before = row->height();
    QTextEdit *field = cell(script, 0);
    field->setFocus(Qt::MouseFocusReason);
    field->moveCursor(QTextCursor::End);
    drain();
    for (int line = 0; line < 8; ++line) {
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, QStringLiteral("Zeile"));
    }
    drain();
    EXPECT_GT(row->height(), before + 100);
    // The document's height is fractional and the widget's is whole, hence the one pixel of slack.
    EXPECT_GE(field->height(), field->document()->size().height() - 1);
    // QRect::bottom() is the last pixel row inside the rectangle, so rows that touch without
    // overlapping still pass.
    EXPECT_GT(below->geometry().top(), row->geometry().bottom());
    // Line breaks within a block are stored as typed: eight returns, eight newlines.
    EXPECT_EQ(blockOf(lastHanded(), de, idOf(script, 0))->text.count(u'\n'), 8);
}

// Both cases make the same edit and differ in the button that ends it. Typing is handed to the
// opener as it happens, so Cancel has to hand out the former text once more and not just reset the
// field.
TEST_F(VersionsEditorView, SaveKeepsAndCancelRestoresTheEditedBlock)
{
    struct Case {
        QStringView button;
        QString stored;
    };
    const QList<Case> cases = {{VersionsKeys::saveEdit, QStringLiteral("Der Morgen war kalt. Sehr.")},
                               {VersionsKeys::cancelEdit, QStringLiteral("Der Morgen war kalt.")}};
    for (const Case &c : cases) {
        const Script script = germanScript();
        VersionsEditor *editor = open(script);
        QTextEdit *field = cell(script, 0);
        field->setFocus(Qt::MouseFocusReason);
        field->moveCursor(QTextCursor::End);
        drain();
        QTest::keyClicks(field, QStringLiteral(" Sehr."));
        drain();
        // Leaving a changed block keeps the edit open with its two buttons.
        field->clearFocus();
        drain();
        ASSERT_TRUE(find(VersionsKeys::saveEdit)->isVisible());
        ASSERT_TRUE(find(VersionsKeys::cancelEdit)->isVisible());
        press(c.button);
        EXPECT_EQ(blockOf(lastHanded(), de, idOf(script, 0))->text, c.stored);
        EXPECT_EQ(field->toPlainText(), c.stored);
        EXPECT_FALSE(find(VersionsKeys::saveEdit)->isVisible());
        EXPECT_FALSE(editor->editing()->editing());
        // Closed before the next case opens its own editor, since widgets are found by key.
        closeAndWait(editor);
    }
}

// The changed paragraph keeps its block id: the cell is still found through the id from the old
// script, with its German text unchanged. Only the mark moves, from none to stale.
TEST_F(VersionsEditorView, AnOutsideChangeOfTheOriginalTurnsItsBlockStaleAndKeepsTheTexts)
{
    const Script script = germanScript();
    VersionsEditor *editor = open(script);
    QStringList changed = fourParagraphs;
    changed[0] = QStringLiteral("The morning was warm.");
    Script outside = script.copyWith({.text = changed.join(QStringLiteral("\n\n"))});
    updates->push(outside);
    drain();
    EXPECT_EQ(textOf(find(VersionsKeys::mark(0))), QStringLiteral("◐"));
    EXPECT_EQ(cell(script, 0)->toPlainText(), QStringLiteral("Der Morgen war kalt."));
    EXPECT_EQ(editor->editing()->script().text(), outside.text());
}

TEST_F(VersionsEditorView, OwnTextsKeptOverAnUpdateAreNoticed)
{
    VersionsEditor *editor = open(germanScript());
    EXPECT_FALSE(find(VersionsKeys::keptOwnNotice)->isVisible());
    // The signal is raised by hand, so this covers how the view reacts to it and not how the model
    // detects a conflict.
    Q_EMIT editor->editing()->keptOwnOverOutside({QStringLiteral("de/b1")});
    drain();
    EXPECT_TRUE(find(VersionsKeys::keptOwnNotice)->isVisible());
    EXPECT_EQ(find(VersionsKeys::keptOwnNotice)->findChild<QLabel *>()->text(),
              QStringLiteral("Kept your changes to blocks that were also changed elsewhere."));
}

TEST_F(VersionsEditorView, FrozenDisablesStructureWhileTypingStillReachesTheOpener)
{
    // Set before opening, so the editor is frozen from the start.
    onAir = true;
    const Script script = germanScript();
    open(script);
    EXPECT_TRUE(find(VersionsKeys::frozen)->isVisible());
    // Adding, pasting, clearing and removing change the shape of a version and are blocked. Typing
    // into a cell and accepting a block are not, as the rest of the test shows.
    for (QStringView key :
         {VersionsKeys::add, VersionsKeys::paste, VersionsKeys::clearAll, VersionsKeys::remove})
        EXPECT_TRUE(disabled(key)) << key.toString().toStdString();
    // The arrow tells that the head opens the language picker; it goes away while frozen.
    EXPECT_FALSE(textOf(find(VersionsKeys::original)).contains(QStringLiteral("▾")));
    typeInto(cell(script, 3), QStringLiteral("Niemand."));
    ASSERT_FALSE(handed.isEmpty());
    EXPECT_EQ(blockOf(lastHanded(), de, idOf(script, 3))->text, QStringLiteral("Niemand."));
    press(VersionsKeys::accept(1));
    EXPECT_TRUE(blockOf(lastHanded(), de, idOf(script, 1))->touched);
}

// The sample's original is English and it already has German, so neither is on offer. The picked
// language is selected at once and stored as a version before it has any text.
TEST_F(VersionsEditorView, ThePickerLeavesOutTheOriginalAndTakenLanguagesAndAddsThePick)
{
    VersionsEditor *editor = open(germanScript());
    EXPECT_TRUE(textOf(find(VersionsKeys::original)).contains(QStringLiteral("▾")));
    press(VersionsKeys::add);
    ASSERT_NE(find(VersionsKeys::picker), nullptr);
    EXPECT_EQ(find(versionLanguageKey(QStringLiteral("en"))), nullptr);
    EXPECT_EQ(find(versionLanguageKey(de)), nullptr);
    press(versionLanguageKey(QStringLiteral("fr")));
    drain();
    EXPECT_EQ(editor->editing()->selected(), QStringLiteral("fr"));
    EXPECT_TRUE(ScriptVersions::versionOf(lastHanded(), QStringLiteral("fr")));
    EXPECT_NE(find(VersionsKeys::tab(QStringLiteral("fr"))), nullptr);
}

// Here the same picker replaces the language of the original instead of adding a version. The
// choice is also pinned in the script.
TEST_F(VersionsEditorView, TheOriginalHeadPicksTheOriginalLanguage)
{
    VersionsEditor *editor = open(germanScript());
    press(VersionsKeys::original);
    ASSERT_NE(find(VersionsKeys::picker), nullptr);
    // Neither the current original nor a language with a version is offered.
    EXPECT_EQ(find(versionLanguageKey(QStringLiteral("en"))), nullptr);
    EXPECT_EQ(find(versionLanguageKey(de)), nullptr);
    press(versionLanguageKey(QStringLiteral("fr")));
    drain();
    EXPECT_EQ(lastHanded().languageCode(), QStringLiteral("fr"));
    EXPECT_TRUE(lastHanded().primaryLanguagePinned());
    EXPECT_TRUE(textOf(find(VersionsKeys::original)).contains(QStringLiteral("FR · ORIGINAL")));
    // The marks do not move: the original's text is the same.
    EXPECT_EQ(textOf(find(VersionsKeys::mark(1))), QStringLiteral("✦"));
    EXPECT_EQ(editor->editing()->original(), QStringLiteral("fr"));
}

TEST_F(VersionsEditorView, TheClearButtonEmptiesTheCellAndTheBlock)
{
    const Script script = germanScript();
    open(script);
    press(VersionsKeys::clear(0));
    EXPECT_EQ(cell(script, 0)->toPlainText(), QString());
    EXPECT_FALSE(blockOf(lastHanded(), de, idOf(script, 0)));
    EXPECT_EQ(textOf(find(VersionsKeys::mark(0))), QStringLiteral("○"));
    // With nothing left to clear, the button hides itself.
    EXPECT_FALSE(find(VersionsKeys::clear(0))->isVisible());
}

// Leaving the picker without a choice leaves no version to edit, so the editor goes with it and
// the opener is handed nothing.
TEST_F(VersionsEditorView, OpeningWithoutVersionsPicksAtOnceAndClosingThePickerClosesTheEditor)
{
    open(scriptOf(fourParagraphs), true);
    drain();
    ASSERT_NE(find(VersionsKeys::picker), nullptr);
    press(VersionsKeys::pickerClose);
    // Closing finishes in later turns of the event loop, so the check is repeated until it holds
    // or times out.
    QTRY_VERIFY(closed());
    EXPECT_TRUE(handed.isEmpty());
}

TEST_F(VersionsEditorView, RemoveAndClearAllAskFirst)
{
    const Script script = germanScript();
    VersionsEditor *editor = open(script);
    press(VersionsKeys::clearAll);
    ASSERT_NE(find(VersionsKeys::clearAllAsk), nullptr);
    // A person's block is in the version: the card says it goes too.
    EXPECT_NE(find(VersionsKeys::clearAllAsk)->findChildren<QLabel *>().size(), 0);
    press(VersionsKeys::clearAllYes);
    drain();
    // Clearing drops the texts but keeps the version itself; the removal below takes the version
    // away too.
    const std::optional<ScriptVersion> cleared = ScriptVersions::versionOf(lastHanded(), de);
    ASSERT_TRUE(cleared);
    EXPECT_TRUE(cleared->blocks.isEmpty());
    press(VersionsKeys::remove);
    press(VersionsKeys::removeYes);
    drain();
    EXPECT_FALSE(ScriptVersions::versionOf(lastHanded(), de));
    // German was the only version, so no other one is left to select.
    EXPECT_FALSE(editor->editing()->selected());
}

// Rows are made around the viewport and dropped again when it moves away. The limits are loose,
// but far below the 3000 rows that would exist without this.
TEST_F(VersionsEditorView, ThousandsOfBlocksMakeOnlyTheRowsNearTheViewport)
{
    QStringList paragraphs;
    for (int i = 0; i < 3000; ++i)
        paragraphs.append(QStringLiteral("Paragraph number %1 of a long script.").arg(i + 1));
    const Script script = withEmptyVersion(scriptOf(paragraphs), de);
    VersionsEditor *editor = open(script);
    VersionsRowList *rows = editor->rowList();
    EXPECT_GT(rows->madeCount(), 5);
    EXPECT_LT(rows->madeCount(), 120);
    rows->scrollToRow(2999);
    drain();
    // The higher limit leaves room for rows from both places right after the jump.
    EXPECT_LT(rows->madeCount(), 240);
    QWidget *last = find(VersionsKeys::row(idOf(script, 2999)));
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->isVisible());
    // isVisible stays true for a widget that is merely scrolled out of sight, so its place in the
    // viewport is checked as well.
    EXPECT_TRUE(rows->viewport()->rect().intersects(last->geometry()));
    EXPECT_EQ(find(VersionsKeys::row(idOf(script, 0))), nullptr);
}

TEST_F(VersionsEditorView, TheCloseButtonClosesTheEditor)
{
    open(germanScript());
    press(VersionsKeys::close);
    QTRY_VERIFY(closed());
}

} // namespace
