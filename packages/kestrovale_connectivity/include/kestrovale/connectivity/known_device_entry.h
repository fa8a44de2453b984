#pragma once

#include "kestrovale/connectivity/known_device_record.h"
#include "kestrovale/core/ordered_map.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace kestrovale {

/// Everything remembered of one other device, as one value of the stored
/// known-devices record. Changed only by copying.
struct KnownDeviceEntry {
    QString name;
    DeviceKind kind = DeviceKind::unknown;
    DeviceCapabilities capabilities;
    std::optional<QString> hostToken;
    std::optional<QString> memberToken;
    DeviceTier tier = DeviceTier::screen;
    /// An unlink notice is owed to the device since `unlinkOwedAt` (ms).
    bool unlinkOwed = false;
    qint64 unlinkOwedAt = 0;
    /// Forgotten while a notice was owed: kept only to sign that notice.
    bool forgotten = false;
    /// The user removed or demoted the device.
    bool removed = false;
    /// The highest session protocol version the device spoke.
    std::optional<int> protocolVersion;
    std::optional<RememberedVoiceInputs> mics;
    std::optional<QString> micPick;
    /// The making time of the latest signed note accepted from the device
    /// (ms since the epoch); older and equal ones are refused.
    std::optional<qint64> noteIat;
    /// ms since the epoch; 0 when never stamped.
    qint64 ts = 0;

    /// An entry of a forgotten or removed device whose data is gone.
    static KnownDeviceEntry tombstone()
    {
        KnownDeviceEntry entry;
        entry.removed = true;
        return entry;
    }
    /// Shown as a record: not forgotten and holding a token.
    bool isListed() const { return !forgotten && (hostToken || memberToken); }
    KnownDeviceRecord toRecord(const QString &deviceId) const;

    friend bool operator==(const KnownDeviceEntry &, const KnownDeviceEntry &) = default;
};

/// The entries read from a stored record, in its order, and whether the
/// reading stopped at a value of the wrong type (the entries before it are
/// kept). `parsed` is false when the text is not a JSON object at all.
struct KnownDevicesDecode {
    OrderedMap<KnownDeviceEntry> entries;
    bool parsed = false;
    bool faulted = false;
};

/// Reads the stored record: a JSON object of device id to entry object.
/// Values that are not objects are skipped, unknown keys ignored; a field
/// of the wrong type stops the reading there.
KnownDevicesDecode decodeKnownDevices(const QString &text);
/// The compact stored record, the entries in map order and each entry's
/// keys in a fixed order, defaults left out.
QString encodeKnownDevices(const OrderedMap<KnownDeviceEntry> &entries);

} // namespace kestrovale
