/*
 * Turns a stream of key events into one hotkey binding. handle() keeps the set of modifier keys
 * that are down and, when another known key goes down, stores that key together with those
 * modifiers as the captured binding. boxCaps() and hint() only read this state: the box shows the
 * captured chord once there is one, and until then the modifiers being held.
 */
#include "kestrovale/settings_window/chord_capture.h"

#include "kestrovale/platform/hotkey_channel.h"

#include <Qt>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Shift:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

// Meta and its like are still tracked in m_held through isModifierKey, yet add nothing here, so
// Meta+K is captured as K alone.
std::optional<HotkeyModifier> modifierOf(int key)
{
    switch (key) {
    case Qt::Key_Control:
        return HotkeyModifier::control;
    case Qt::Key_Alt:
        return HotkeyModifier::option;
    case Qt::Key_Shift:
        return HotkeyModifier::shift;
    default:
        // Meta, Super and AltGr never count.
        return std::nullopt;
    }
}

} // namespace

std::optional<qint64> hotkeyKeyIdOfQtKey(int qtKey)
{
    using namespace HotkeyKeys;
    // Letters go first because the printable range below covers them too: Key_C is 0x43, and 0x43
    // - 0x41 + 0x61 gives 0x63, the lowercase c, where the next test would return 0x43.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey - Qt::Key_A + 0x61;
    if (qtKey >= Qt::Key_Space && qtKey <= Qt::Key_AsciiTilde)
        return qtKey;
    // Function numbers start at 1: F5 lies four past F1, so it yields function(5).
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return function(qtKey - Qt::Key_F1 + 1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return backspace;
    case Qt::Key_Tab:
        return tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return enter;
    case Qt::Key_Delete:
        return deleteKey;
    case Qt::Key_Down:
        return arrowDown;
    case Qt::Key_Left:
        return arrowLeft;
    case Qt::Key_Right:
        return arrowRight;
    case Qt::Key_Up:
        return arrowUp;
    case Qt::Key_End:
        return end;
    case Qt::Key_Home:
        return home;
    case Qt::Key_PageDown:
        return pageDown;
    case Qt::Key_PageUp:
        return pageUp;
    default:
        return std::nullopt;
    }
}

// Returns true for the press of Escape alone, which leaves m_captured as it was; every other event
// returns false.
bool ChordCapture::handle(const ChordKeyEvent &event)
{
    if (event.kind == ChordKeyEvent::Kind::repeat)
        return false;
    // Letting go of keys never touches m_captured, so a chord outlives the release of its keys.
    if (event.kind == ChordKeyEvent::Kind::up) {
        if (!isModifierKey(event.key))
            return false;
        // Entries pair key and scan code: with both Ctrl keys down, releasing one removes its own
        // entry and Ctrl still counts as held.
        if (!m_held.remove({event.key, event.scanCode})) {
            // A release without its scan code lets go of every key of its kind.
            for (auto it = m_held.begin(); it != m_held.end();)
                it = it->first == event.key ? m_held.erase(it) : std::next(it);
        }
        return false;
    }
    if (event.key == Qt::Key_Escape)
        return true;
    if (isModifierKey(event.key)) {
        m_held.insert({event.key, event.scanCode});
        return false;
    }
    // A key without an id leaves an earlier capture in place; a known one replaces it.
    if (const std::optional<qint64> keyId = hotkeyKeyIdOfQtKey(event.key)) {
        int bits = 0;
        for (const HotkeyModifier modifier : heldModifiers())
            bits |= 1 << int(modifier);
        m_captured = HotkeyBinding::fromBits(*keyId, bits);
    }
    return false;
}

QList<HotkeyModifier> ChordCapture::heldModifiers() const
{
    QList<HotkeyModifier> held;
    // The result follows this fixed order, not the order of pressing, and the inner break counts
    // two Shift keys once.
    for (const HotkeyModifier modifier :
         {HotkeyModifier::control, HotkeyModifier::option, HotkeyModifier::shift}) {
        for (const auto &[key, scanCode] : m_held) {
            if (modifierOf(key) == modifier) {
                held.append(modifier);
                break;
            }
        }
    }
    return held;
}

QStringList ChordCapture::boxCaps() const
{
    if (m_captured)
        return m_captured->keyCaps();
    QStringList caps;
    for (const HotkeyModifier modifier : heldModifiers()) {
        switch (modifier) {
        case HotkeyModifier::control:
            caps.append(u"Ctrl"_s);
            break;
        case HotkeyModifier::option:
            caps.append(u"Alt"_s);
            break;
        case HotkeyModifier::shift:
            caps.append(u"Shift"_s);
            break;
        case HotkeyModifier::command:
            break;
        }
    }
    if (caps.isEmpty())
        caps.append(u"…"_s);
    return caps;
}

ChordHint ChordCapture::hint() const
{
    if (m_scope == HotkeyScope::editor)
        return ChordHint::editor;
    // An unsupported key is reported before a missing modifier, because this test looks at the key
    // id alone and adding a modifier would not change its answer.
    if (m_captured && !HotkeyChannel::isSupportedKey(m_captured->keyId()))
        return ChordHint::unsupportedKey;
    if (m_captured && !m_captured->isGlobalSafe())
        return ChordHint::needsModifier;
    return ChordHint::global;
}

} // namespace kestrovale
