#pragma once

#include "kestrovale/core/enum_names.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrovale {

/// Key ids of the toolkit's logical keyboard: a key that types a character
/// has the code point of its unshifted character (letters in lower case);
/// named keys have 2^32 plus a code.
namespace HotkeyKeys {
inline constexpr qint64 kNamedKeyBase = qint64(1) << 32;
inline constexpr qint64 space = 0x20;
inline constexpr qint64 backspace = kNamedKeyBase + 0x008;
inline constexpr qint64 tab = kNamedKeyBase + 0x009;
inline constexpr qint64 enter = kNamedKeyBase + 0x00D;
inline constexpr qint64 escape = kNamedKeyBase + 0x01B;
inline constexpr qint64 deleteKey = kNamedKeyBase + 0x07F;
inline constexpr qint64 arrowDown = kNamedKeyBase + 0x301;
inline constexpr qint64 arrowLeft = kNamedKeyBase + 0x302;
inline constexpr qint64 arrowRight = kNamedKeyBase + 0x303;
inline constexpr qint64 arrowUp = kNamedKeyBase + 0x304;
inline constexpr qint64 end = kNamedKeyBase + 0x305;
inline constexpr qint64 home = kNamedKeyBase + 0x306;
inline constexpr qint64 pageDown = kNamedKeyBase + 0x307;
inline constexpr qint64 pageUp = kNamedKeyBase + 0x308;
/// F1 ... F24: `function(1)` is F1.
constexpr qint64 function(int number)
{
    return kNamedKeyBase + 0x800 + number;
}
} // namespace HotkeyKeys

/// On this platform `option` is Alt and `command` a second name for Ctrl.
enum class HotkeyModifier { control, option, shift, command };
constexpr auto enumNamesOf(HotkeyModifier)
{
    return enumNameList(u"HotkeyModifier", {u"control", u"option", u"shift", u"command"});
}
/// "⌃", "⌥", "⇧", "⌘".
QString symbolOf(HotkeyModifier modifier);

/// A key with a set of modifiers: an immutable value.
class HotkeyBinding
{
public:
    HotkeyBinding(qint64 keyId, std::initializer_list<HotkeyModifier> modifiers = {});
    /// From the stored modifier bits (control 1, option 2, shift 4, command 8; others ignored).
    static HotkeyBinding fromBits(qint64 keyId, qint64 modifierBits);

    qint64 keyId() const { return m_keyId; }
    bool has(HotkeyModifier modifier) const { return m_modifierBits & bitOf(modifier); }
    /// Control 1, option 2, shift 4, command 8.
    int modifierBits() const { return m_modifierBits; }
    QList<HotkeyModifier> modifiers() const;

    /// Only a binding with a modifier may be a global hot key.
    bool isGlobalSafe() const { return m_modifierBits != 0; }

    /// "3|32": the decimal modifier bits, "|", the decimal key id.
    QString encode() const;
    /// None unless the text is exactly two decimal integers joined by one "|".
    static std::optional<HotkeyBinding> decode(QStringView text);

    /// The modifiers (Ctrl, Alt, Shift, Ctrl for command) then the key.
    QStringList keyCaps() const;
    /// "Ctrl+Alt+Space".
    QString keyCapLabel() const { return keyCaps().join(u'+'); }
    /// "HotkeyBinding(Ctrl+Alt+Space)".
    QString toString() const;

    /// The key's label: a symbol for named keys and punctuation, else the
    /// key's own label in upper case ("A", "F5"); "Key" when it has none.
    static QString labelForKey(qint64 keyId);

    friend bool operator==(const HotkeyBinding &, const HotkeyBinding &) = default;

private:
    static constexpr int bitOf(HotkeyModifier modifier) { return 1 << int(modifier); }

    qint64 m_keyId = 0;
    int m_modifierBits = 0;
};

size_t qHash(const HotkeyBinding &binding, size_t seed = 0);

} // namespace kestrovale
