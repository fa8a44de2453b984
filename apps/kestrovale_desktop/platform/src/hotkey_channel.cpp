#include "kestrovale/platform/hotkey_channel.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

QHash<qint64, int> buildHostKeyCodes()
{
    using namespace HotkeyKeys;
    QHash<qint64, int> codes;
    for (int letter = 0; letter < 26; ++letter)
        codes.insert(0x61 + letter, 65 + letter);
    for (int digit = 0; digit < 10; ++digit)
        codes.insert(0x30 + digit, 48 + digit);
    for (int number = 1; number <= 12; ++number)
        codes.insert(function(number), 111 + number);
    // clang-format off
    const std::pair<qint64, int> rest[] = {
        {0x3B, 186}, {0x3D, 187}, {0x2C, 188}, {0x2D, 189}, {0x2E, 190}, {0x2F, 191}, {0x60, 192},
        {0x5B, 219}, {0x5C, 220}, {0x5D, 221}, {0x27, 222},
        {enter, 13}, {tab, 9}, {space, 32}, {pageUp, 33}, {pageDown, 34}, {end, 35}, {home, 36},
        {arrowLeft, 37}, {arrowUp, 38}, {arrowRight, 39}, {arrowDown, 40},
    };
    // clang-format on
    for (const auto &[key, code] : rest)
        codes.insert(key, code);
    return codes;
}

const QHash<qint64, int> &hostKeyCodes()
{
    static const QHash<qint64, int> codes = buildHostKeyCodes();
    return codes;
}

} // namespace

HotkeyChannel::HotkeyChannel(MethodChannel channel, OnPressed onPressed) : m_channel(std::move(channel))
{
    m_channel.setMethodCallHandler(
        [onPressed = std::move(onPressed)](MethodCall call) -> QCoro::Task<MethodResult> {
            if (call.method != u"hotKeyPressed")
                co_return MethodResult::missing();
            if (const std::optional<QString> id = call.arguments[u"id"].asText(); id && onPressed)
                onPressed(*id);
            co_return MethodResult::ok();
        });
}

std::optional<int> HotkeyChannel::hostKeyCode(qint64 keyId)
{
    const auto found = hostKeyCodes().constFind(keyId);
    if (found == hostKeyCodes().cend())
        return std::nullopt;
    return *found;
}

bool HotkeyChannel::isSupportedKey(qint64 keyId)
{
    return hostKeyCode(keyId).has_value();
}

int HotkeyChannel::hostModifierBits(const HotkeyBinding &binding)
{
    int bits = 0;
    if (binding.has(HotkeyModifier::option))
        bits |= 1;
    if (binding.has(HotkeyModifier::control) || binding.has(HotkeyModifier::command))
        bits |= 2;
    if (binding.has(HotkeyModifier::shift))
        bits |= 4;
    return bits;
}

HotkeyChannel::Encoded HotkeyChannel::encode(const Bindings &bindings)
{
    Encoded encoded;
    for (const auto &[id, binding] : bindings) {
        const std::optional<int> code = hostKeyCode(binding.keyId());
        if (!code) {
            encoded.leftOut.append(id);
            continue;
        }
        encoded.entries.append(
            Value::map({{u"id"_s, id}, {u"keyCode"_s, *code}, {u"modifiers"_s, hostModifierBits(binding)}}));
    }
    return encoded;
}

QCoro::Task<QHash<QString, bool>> HotkeyChannel::setBindings(Bindings bindings) const
{
    const Encoded encoded = encode(bindings);
    const auto calling = m_channel.invoke(u"setBindings"_s, Value::map({{u"bindings"_s, encoded.entries}}));
    const MethodResult result = co_await calling;
    QHash<QString, bool> registered;
    if (result.kind() == MethodResult::Kind::missing || result.kind() == MethodResult::Kind::platformError) {
        for (const auto &[id, binding] : bindings)
            registered.insert(id, false);
        co_return registered;
    }
    for (const QString &id : encoded.leftOut)
        registered.insert(id, false);
    for (const auto &[id, value] : result.value().asMap())
        registered.insert(id, value.asBool() == true);
    co_return registered;
}

QCoro::Task<void> HotkeyChannel::clearBindings() const
{
    const auto calling = m_channel.invoke(u"clearBindings"_s);
    co_await calling; // no handler or a platform error: nothing was registered to clear
}

} // namespace kestrovale
