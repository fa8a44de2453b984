/*
 * Tests the translation into chords and the lookup table without a window, on bindings and key
 * events built by hand. The bindings go through chordOf just as the table's constructor sends
 * them, so the rows also fix which presses the table can match.
 */
#include "editor_key_table.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

using M = HotkeyModifier;
namespace K = HotkeyKeys;

struct ChordRow {
    const char *name;
    HotkeyBinding binding;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

TEST(EditorKeyChordTest, BindingsBecomeTheKeysTheToolkitReports)
{
    // Letters are given by their lower-case code, as 0x62 for b, and must come out as the
    // upper-case key; a comma has no upper case and stays 0x2C.
    const ChordRow rows[] = {
        {"letter", HotkeyBinding(0x6A), Qt::Key_J, {}},
        {"punctuation", HotkeyBinding(0x2C), Qt::Key_Comma, {}},
        {"space", HotkeyBinding(K::space), Qt::Key_Space, {}},
        {"home", HotkeyBinding(K::home), Qt::Key_Home, {}},
        {"end", HotkeyBinding(K::end), Qt::Key_End, {}},
        {"arrow", HotkeyBinding(K::arrowLeft), Qt::Key_Left, {}},
        {"enter", HotkeyBinding(K::enter), Qt::Key_Return, {}},
        {"F1", HotkeyBinding(K::function(1)), Qt::Key_F1, {}},
        {"F24", HotkeyBinding(K::function(24)), Qt::Key_F24, {}},
        {"command", HotkeyBinding(0x62, {M::command}), Qt::Key_B, Qt::ControlModifier},
        {"control", HotkeyBinding(0x62, {M::control}), Qt::Key_B, Qt::ControlModifier},
        {"control and command", HotkeyBinding(0x62, {M::control, M::command}), Qt::Key_B,
         Qt::ControlModifier},
        {"option and shift", HotkeyBinding(0x7A, {M::option, M::shift}), Qt::Key_Z,
         Qt::AltModifier | Qt::ShiftModifier},
    };
    for (const ChordRow &row : rows) {
        const auto chord = chordOf(row.binding);
        // Fatal, because the next lines read the chord; a row without one ends the test.
        ASSERT_TRUE(chord.has_value()) << row.name;
        EXPECT_EQ(chord->key, row.key) << row.name;
        EXPECT_EQ(chord->modifiers, row.modifiers) << row.name;
    }
}

TEST(EditorKeyChordTest, AKeyWithoutAToolkitNameHasNoChord)
{
    // The first id lies among the named keys but matches no case there; zero is turned away
    // earlier, by the range check on characters.
    EXPECT_EQ(chordOf(HotkeyBinding(K::kNamedKeyBase + 0x999)), std::nullopt);
    EXPECT_EQ(chordOf(HotkeyBinding(0)), std::nullopt);
}

TEST(EditorKeyChordTest, APressKeepsMetaAndTheKeypadEnterIsReturn)
{
    // Two things happen here: Enter becomes Return, and the keypad flag is masked off, leaving no
    // modifiers.
    const QKeyEvent keypadEnter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(chordOf(keypadEnter), (EditorKeyChord{Qt::Key_Return, {}}));
    const QKeyEvent withMeta(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_EQ(chordOf(withMeta), (EditorKeyChord{Qt::Key_B, Qt::ControlModifier | Qt::MetaModifier}));
}

TEST(EditorKeyTableTest, TheLaterActionHoldsASharedChordAndUnboundActionsHaveNone)
{
    // 0x2E is the full stop. "first" and "second" make equal chords, so the second insert
    // overwrites the first, while Shift makes "other" a chord of its own.
    const EditorKeyTable table({
        {QStringLiteral("first"), HotkeyBinding(0x2E)},
        {QStringLiteral("unbound"), std::nullopt},
        {QStringLiteral("second"), HotkeyBinding(0x2E)},
        {QStringLiteral("other"), HotkeyBinding(0x2E, {M::shift})},
    });
    EXPECT_EQ(table.actionFor({Qt::Key_Period, {}}), QStringLiteral("second"));
    EXPECT_EQ(table.actionFor({Qt::Key_Period, Qt::ShiftModifier}), QStringLiteral("other"));
    // Modifiers must match exactly: Ctrl with the full stop does not fall back to the plain key.
    EXPECT_EQ(table.actionFor({Qt::Key_Period, Qt::ControlModifier}), std::nullopt);
}

} // namespace
