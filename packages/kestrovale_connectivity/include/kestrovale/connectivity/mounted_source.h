#pragma once

#include "kestrovale/domain/script.h"
#include "kestrovale/session/device_kind.h"
#include "kestrovale/session/known_device.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale {

/// What `MountedSource::copyWith` changes; a field left none keeps its value.
struct MountedSourceChanges {
    std::optional<bool> online;
    std::optional<QList<Script>> scripts;
    std::optional<bool> libraryAnswered;
    std::optional<DeviceTier> tier;
    std::optional<bool> mediaCapable;
    std::optional<bool> inItsSession;
};

/// One device's library as the hub sees it: a connected member's, or a
/// linked device's kept one while it is away.
struct MountedSource {
    QString deviceId;
    /// The name shown for the device.
    QString name;
    DeviceKind kind = DeviceKind::unknown;
    /// Connected as a member now.
    bool online = false;
    /// The device's texts.
    QList<Script> scripts;
    /// Its library has come at least once.
    bool libraryAnswered = false;
    /// A pairing is stored for it.
    bool paired = false;
    DeviceCapabilities caps;
    DeviceTier tier = DeviceTier::screen;
    /// Its media can be listed and pulled (a direct local path exists).
    bool mediaCapable = false;
    /// One of this computer's own display windows.
    bool localDisplay = false;
    /// This computer has joined the device's own session.
    bool inItsSession = false;

    MountedSource copyWith(const MountedSourceChanges &changes) const;

    friend bool operator==(const MountedSource &, const MountedSource &) = default;
};

} // namespace kestrovale
