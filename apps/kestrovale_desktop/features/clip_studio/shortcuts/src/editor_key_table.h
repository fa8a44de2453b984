#pragma once

#include "kestrovale/platform/hotkey_binding.h"

#include <QHash>
#include <QList>
#include <QString>
#include <Qt>

#include <optional>
#include <utility>

class QKeyEvent;

namespace kestrovale {

/// One key with exactly the modifiers that must be held: Ctrl, Alt and
/// Shift only, so Meta is never part of it.
struct EditorKeyChord {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;

    friend bool operator==(const EditorKeyChord &left, const EditorKeyChord &right)
    {
        return left.key == right.key && left.modifiers == right.modifiers;
    }
};

size_t qHash(const EditorKeyChord &chord, size_t seed = 0);

/// The chord a binding is pressed with here: control and command both ask
/// for Ctrl, option for Alt; none for a key the toolkit cannot name.
std::optional<EditorKeyChord> chordOf(const HotkeyBinding &binding);
/// The chord of a key press: the numeric keypad's Enter counts as Return.
EditorKeyChord chordOf(const QKeyEvent &event);

/// Which editor action each chord runs. Built from the actions in table
/// order, so that of two actions on one chord the later one holds it.
class EditorKeyTable
{
public:
    EditorKeyTable() = default;
    explicit EditorKeyTable(const QList<std::pair<QString, std::optional<HotkeyBinding>>> &bindings);

    /// The action id on this chord, or none.
    std::optional<QString> actionFor(const EditorKeyChord &chord) const;

private:
    QHash<EditorKeyChord, QString> m_actions;
};

} // namespace kestrovale
