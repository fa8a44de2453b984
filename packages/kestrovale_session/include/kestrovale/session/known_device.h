#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/session/device_kind.h"
#include "kestrovale/session/session_invite.h"

#include <QString>

#include <optional>
#include <variant>

namespace kestrovale {

/// Linked devices share libraries, the edit pen and text moves; screens
/// only show reads.
enum class DeviceTier { screen, linked };
constexpr auto enumNamesOf(DeviceTier)
{
    return enumNameList(u"DeviceTier", {u"screen", u"linked"});
}

/// A device that cannot be dialled over the local network now.
struct NotReachable {
    friend bool operator==(const NotReachable &, const NotReachable &) = default;
};

/// How a device can be dialled: its LAN addresses while it is sighted.
using DeviceReachability = std::variant<NotReachable, LanReachable>;

/// Whether a device is seen on the network.
struct DevicePresence {
    /// Seen in the latest sightings.
    bool sighted = false;
    /// When it was last seen, in milliseconds since the epoch; none when never.
    std::optional<qint64> lastSeenMs;
    /// Its LAN addresses while sighted, else not reachable.
    DeviceReachability reachability;

    friend bool operator==(const DevicePresence &, const DevicePresence &) = default;
};

/// One device of the device registry: seen on the network now, paired
/// with this computer before, or both.
struct KnownDevice {
    QString id;
    QString name;
    DeviceKind kind = DeviceKind::unknown;
    DeviceCapabilities capabilities;
    DevicePresence presence;
    /// A pairing is stored for it.
    bool paired = false;
    DeviceTier tier = DeviceTier::screen;

    bool can(DeviceCapability capability) const { return capabilities.has(capability); }

    friend bool operator==(const KnownDevice &, const KnownDevice &) = default;
};

} // namespace kestrovale
