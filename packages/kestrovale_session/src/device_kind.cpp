/*
 * Turns device kinds and capability sets into wire text and back, where names that are not
 * recognised are passed over instead of causing an error.
 */
#include "kestrovale/session/device_kind.h"

#include <QStringList>

namespace kestrovale {

QString deviceKindWire(DeviceKind kind)
{
    return kind == DeviceKind::unknown ? QString() : enumName(kind);
}

DeviceKind deviceKindFromWire(QStringView wire)
{
    // "unknown" itself is no wire name: its wire form is the empty text.
    const std::optional<DeviceKind> kind = enumFromName<DeviceKind>(wire);
    return kind.value_or(DeviceKind::unknown);
}

// Empty pieces and unrecognised names are skipped, and a repeated name sets the same bit again.
DeviceCapabilities DeviceCapabilities::decode(QStringView wire)
{
    DeviceCapabilities found;
    for (const QStringView piece : wire.split(u',')) {
        const QStringView name = piece.trimmed();
        if (name.isEmpty())
            continue;
        if (const auto member = enumFromName<DeviceCapability>(name))
            found.m_bits |= bitOf(*member);
    }
    return found;
}

// Names follow the order of members(), so decoding a text and encoding it again may reorder or
// shorten it.
QString DeviceCapabilities::encode() const
{
    QStringList names;
    for (const DeviceCapability member : members())
        names.append(enumName(member));
    return names.join(u',');
}

} // namespace kestrovale
