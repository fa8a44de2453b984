#include "kestrovale/platform/device/connectivity_hint.h"

#include <QtEndian>

using namespace Qt::StringLiterals;

namespace kestrovale {

std::optional<WindowsConnectivityHint> WindowsConnectivityHint::fromBytes(QByteArrayView bytes)
{
    if (bytes.size() < 12)
        return std::nullopt;
    WindowsConnectivityHint hint;
    hint.level = qFromLittleEndian<qint32>(bytes.data());
    hint.cost = qFromLittleEndian<qint32>(bytes.data() + 4);
    hint.approaching = bytes[8] != 0;
    hint.over = bytes[9] != 0;
    hint.roaming = bytes[10] != 0;
    return hint;
}

QString WindowsConnectivityHint::toString() const
{
    const auto flag = [](bool value) { return value ? u"true"_s : u"false"_s; };
    return u"WindowsConnectivityHint(level: "_s + QString::number(level) + u", cost: "_s
        + QString::number(cost) + u", approaching: "_s + flag(approaching) + u", over: "_s + flag(over)
        + u", roaming: "_s + flag(roaming) + u')';
}

bool hintIsUnmetered(const std::optional<WindowsConnectivityHint> &hint)
{
    return hint && hint->level == 3 && hint->cost == 1 && !hint->approaching && !hint->over && !hint->roaming;
}

} // namespace kestrovale
