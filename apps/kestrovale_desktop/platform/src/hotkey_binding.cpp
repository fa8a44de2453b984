#include "kestrovale/platform/hotkey_binding.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace kestrovale {

QString symbolOf(HotkeyModifier modifier)
{
    switch (modifier) {
    case HotkeyModifier::control:
        return u"⌃"_s;
    case HotkeyModifier::option:
        return u"⌥"_s;
    case HotkeyModifier::shift:
        return u"⇧"_s;
    case HotkeyModifier::command:
        return u"⌘"_s;
    }
    return {};
}

HotkeyBinding::HotkeyBinding(qint64 keyId, std::initializer_list<HotkeyModifier> modifiers) : m_keyId(keyId)
{
    for (HotkeyModifier modifier : modifiers)
        m_modifierBits |= bitOf(modifier);
}

HotkeyBinding HotkeyBinding::fromBits(qint64 keyId, qint64 modifierBits)
{
    HotkeyBinding binding(keyId);
    binding.m_modifierBits = int(modifierBits & 0xF);
    return binding;
}

QList<HotkeyModifier> HotkeyBinding::modifiers() const
{
    QList<HotkeyModifier> present;
    for (HotkeyModifier modifier :
         {HotkeyModifier::control, HotkeyModifier::option, HotkeyModifier::shift, HotkeyModifier::command}) {
        if (has(modifier))
            present.append(modifier);
    }
    return present;
}

QString HotkeyBinding::encode() const
{
    return QString::number(m_modifierBits) + u'|' + QString::number(m_keyId);
}

std::optional<HotkeyBinding> HotkeyBinding::decode(QStringView text)
{
    const QList<QStringView> parts = text.split(u'|');
    if (parts.size() != 2)
        return std::nullopt;
    bool bitsParsed = false;
    bool keyParsed = false;
    const qint64 bits = parts[0].toLongLong(&bitsParsed);
    const qint64 keyId = parts[1].toLongLong(&keyParsed);
    if (!bitsParsed || !keyParsed)
        return std::nullopt;
    return fromBits(keyId, bits);
}

QStringList HotkeyBinding::keyCaps() const
{
    QStringList caps;
    if (has(HotkeyModifier::control))
        caps.append(u"Ctrl"_s);
    if (has(HotkeyModifier::option))
        caps.append(u"Alt"_s);
    if (has(HotkeyModifier::shift))
        caps.append(u"Shift"_s);
    if (has(HotkeyModifier::command))
        caps.append(u"Ctrl"_s);
    caps.append(labelForKey(m_keyId));
    return caps;
}

QString HotkeyBinding::toString() const
{
    return u"HotkeyBinding("_s + keyCapLabel() + u')';
}

QString HotkeyBinding::labelForKey(qint64 keyId)
{
    using namespace HotkeyKeys;
    // clang-format off
    static const QHash<qint64, QString> named{
        {space, u"Space"_s}, {arrowLeft, u"←"_s}, {arrowRight, u"→"_s}, {arrowUp, u"↑"_s},
        {arrowDown, u"↓"_s}, {enter, u"↩"_s}, {tab, u"⇥"_s}, {backspace, u"⌫"_s}, {deleteKey, u"⌦"_s},
        {home, u"↖"_s}, {end, u"↘"_s}, {pageUp, u"⇞"_s}, {pageDown, u"⇟"_s},
        {0x2D, u"−"_s}, {0x3D, u"="_s}, {0x5B, u"["_s}, {0x5D, u"]"_s}, {0x2C, u","_s}, {0x2E, u"."_s},
        {0x2F, u"/"_s}, {0x5C, u"\\"_s}, {0x3B, u";"_s}, {0x27, u"'"_s}, {0x60, u"`"_s},
    };
    // clang-format on
    if (const auto found = named.constFind(keyId); found != named.cend())
        return *found;
    if (keyId >= function(1) && keyId <= function(24))
        return u"F"_s + QString::number(keyId - function(0));
    if (keyId > 0x20 && keyId <= 0x10FFFF) {
        const char32_t character = char32_t(keyId);
        return QString::fromUcs4(&character, 1).toUpper();
    }
    return u"Key"_s;
}

size_t qHash(const HotkeyBinding &binding, size_t seed)
{
    return qHashMulti(seed, binding.keyId(), binding.modifierBits());
}

} // namespace kestrovale
