/*
 * Brings stored bindings and live key presses to one form, EditorKeyChord, so that finding the
 * action of a press is a single hash lookup. The table is filled in its constructor and only read
 * afterwards, so changed bindings need a new table.
 */
#include "editor_key_table.h"

#include <QChar>
#include <QKeyEvent>

namespace kestrovale {

namespace {

namespace K = HotkeyKeys;

// Ids below kNamedKeyBase are character codes, the rest are named keys. 0x6A (j) is raised to 0x4A
// (J), the value of Qt::Key_J.
std::optional<Qt::Key> qtKeyOf(qint64 keyId)
{
    if (keyId < K::kNamedKeyBase) {
        if (keyId <= 0 || keyId > 0x10FFFF)
            return std::nullopt;
        // Printable keys: the toolkit names them by their upper-case character.
        const char32_t character = char32_t(keyId);
        // A QChar holds one UTF-16 unit, so characters from 0x10000 up skip the upper-casing and
        // are used as they are.
        if (character < 0x10000)
            return Qt::Key(QChar(char16_t(character)).toUpper().unicode());
        return Qt::Key(character);
    }
    if (keyId >= K::function(1) && keyId <= K::function(24))
        return Qt::Key(Qt::Key_F1 + int(keyId - K::function(1)));
    switch (keyId) {
    case K::backspace:
        return Qt::Key_Backspace;
    case K::tab:
        return Qt::Key_Tab;
    case K::enter:
        return Qt::Key_Return;
    case K::escape:
        return Qt::Key_Escape;
    case K::deleteKey:
        return Qt::Key_Delete;
    case K::arrowDown:
        return Qt::Key_Down;
    case K::arrowLeft:
        return Qt::Key_Left;
    case K::arrowRight:
        return Qt::Key_Right;
    case K::arrowUp:
        return Qt::Key_Up;
    case K::end:
        return Qt::Key_End;
    case K::home:
        return Qt::Key_Home;
    case K::pageDown:
        return Qt::Key_PageDown;
    case K::pageUp:
        return Qt::Key_PageUp;
    default:
        return std::nullopt;
    }
}

// The keypad flag is not among these, so masking a press drops it and a keypad key matches like
// its main-block twin.
constexpr Qt::KeyboardModifiers chordModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;

} // namespace

size_t qHash(const EditorKeyChord &chord, size_t seed)
{
    // The modifier flags start at bit 25, so shifted down by 24 they fit in the low eight bits
    // beside the key: Ctrl+B gives 0x42 << 8 | 0x04 = 0x4204.
    return ::qHash(qint64(chord.key) << 8 | qint64(chord.modifiers.toInt() >> 24), seed);
}

std::optional<EditorKeyChord> chordOf(const HotkeyBinding &binding)
{
    const std::optional<Qt::Key> key = qtKeyOf(binding.keyId());
    if (!key)
        return std::nullopt;
    Qt::KeyboardModifiers modifiers;
    if (binding.has(HotkeyModifier::control) || binding.has(HotkeyModifier::command))
        modifiers |= Qt::ControlModifier;
    if (binding.has(HotkeyModifier::option))
        modifiers |= Qt::AltModifier;
    if (binding.has(HotkeyModifier::shift))
        modifiers |= Qt::ShiftModifier;
    return EditorKeyChord{*key, modifiers};
}

EditorKeyChord chordOf(const QKeyEvent &event)
{
    const Qt::Key key = event.key() == Qt::Key_Enter ? Qt::Key_Return : Qt::Key(event.key());
    // Meta is left in: a chord held with it is none of the editor's.
    Qt::KeyboardModifiers modifiers = event.modifiers() & (chordModifiers | Qt::MetaModifier);
    return EditorKeyChord{key, modifiers};
}

EditorKeyTable::EditorKeyTable(const QList<std::pair<QString, std::optional<HotkeyBinding>>> &bindings)
{
    for (const auto &[id, binding] : bindings) {
        if (!binding)
            continue;
        // insert replaces the id stored under an equal chord, so the order of the list decides who
        // keeps a shared key.
        if (const std::optional<EditorKeyChord> chord = chordOf(*binding))
            m_actions.insert(*chord, id);
    }
}

std::optional<QString> EditorKeyTable::actionFor(const EditorKeyChord &chord) const
{
    const auto found = m_actions.constFind(chord);
    if (found == m_actions.cend())
        return std::nullopt;
    return *found;
}

} // namespace kestrovale
