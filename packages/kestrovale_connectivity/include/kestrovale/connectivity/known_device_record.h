#pragma once

#include "kestrovale/session/device_kind.h"
#include "kestrovale/session/known_device.h"
#include "kestrovale/session/voice_inputs.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace kestrovale {

/// The microphones a device last reported, and when (ms since the epoch).
struct RememberedVoiceInputs {
    QList<VoiceInput> inputs;
    std::optional<QString> chosen;
    qint64 at = 0;
    friend bool operator==(const RememberedVoiceInputs &, const RememberedVoiceInputs &) = default;
};

/// A device this computer shares a pairing token with, as the screens and
/// the hub see it.
struct KnownDeviceRecord {
    QString deviceId;
    QString name;
    DeviceKind kind = DeviceKind::unknown;
    DeviceCapabilities capabilities;
    /// The token this computer issued to the device.
    std::optional<QString> hostToken;
    /// The token the device issued to this computer.
    std::optional<QString> memberToken;
    /// The last pairing, link, demotion or profile note, ms since the epoch;
    /// none when never stamped.
    std::optional<qint64> stampMs;
    DeviceTier tier = DeviceTier::screen;
    friend bool operator==(const KnownDeviceRecord &, const KnownDeviceRecord &) = default;
};

} // namespace kestrovale
