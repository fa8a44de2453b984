#pragma once

#include "kestrovale/hotkeys/hotkey_action.h"
#include "kestrovale/platform/hotkey_binding.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <optional>
#include <utility>

namespace kestrovale {

/// The key id of a toolkit key (`Qt::Key`), or none for a key no binding
/// can name (the modifier keys among them).
std::optional<qint64> hotkeyKeyIdOfQtKey(int qtKey);

/// One key event as the capture sees it.
struct ChordKeyEvent {
    enum class Kind { down, up, repeat };
    Kind kind = Kind::down;
    /// A `Qt::Key`.
    int key = 0;
    /// Tells the left and the right key of a kind apart; 0 when unknown.
    quint32 scanCode = 0;
};

/// What the hint line under the chord says.
enum class ChordHint { unsupportedKey, needsModifier, editor, global };

/// The rules of recording a new chord for one action, over the key events
/// alone: which modifiers are held, which binding a press makes, what the
/// chord box and the hint line show and whether it may be saved. Either
/// Ctrl, Alt or Shift key is a modifier; the Meta keys are neither a
/// modifier nor the captured key; Escape cancels and is never captured.
class ChordCapture
{
public:
    explicit ChordCapture(HotkeyScope scope) : m_scope(scope) {}

    /// Takes one event; true when it cancels the capture (Escape).
    bool handle(const ChordKeyEvent &event);

    /// Control, option, shift, of the keys held now.
    QList<HotkeyModifier> heldModifiers() const;
    const std::optional<HotkeyBinding> &captured() const { return m_captured; }
    /// The captured binding's caps; before one, those of the modifiers held
    /// ("Ctrl", "Alt", "Shift"); with nothing held, "…".
    QStringList boxCaps() const;
    ChordHint hint() const;
    /// The hint names a chord that cannot be saved.
    bool hintWarns() const
    {
        return hint() == ChordHint::unsupportedKey || hint() == ChordHint::needsModifier;
    }
    bool canSave() const { return m_captured && !hintWarns(); }

private:
    HotkeyScope m_scope;
    /// The modifier keys down now, by key and scan code.
    QSet<std::pair<int, quint32>> m_held;
    std::optional<HotkeyBinding> m_captured;
};

} // namespace kestrovale
