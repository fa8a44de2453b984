#pragma once

#include "kestrovale/session/device_kind.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// A session a nearby device hosts now that this computer may join.
struct StandbySession {
    QString address;
    int port = 0;
    friend bool operator==(const StandbySession &, const StandbySession &) = default;
};

/// One device the add-device sheet can offer: sighted on this network now
/// and not yet part of this computer's show.
struct AddableDevice {
    QString id;
    /// Its name in the device registry.
    QString name;
    DeviceKind kind = DeviceKind::unknown;
    /// The known-devices store has loaded and holds a pairing token for it.
    bool paired = false;
    /// It shares libraries with this computer (registry tier `linked`).
    bool linked = false;
    std::optional<StandbySession> standby;
    friend bool operator==(const AddableDevice &, const AddableDevice &) = default;
};

} // namespace kestrovale
