#pragma once

#include "kestrovale/session/device_kind.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// This computer as other devices know it.
struct DeviceIdentity {
    /// 32 lower-case hex digits; never changes once stored.
    QString id;
    /// The name shown to other devices.
    QString name;
    /// Desktop for an identity made on this computer.
    DeviceKind kind = DeviceKind::unknown;
    friend bool operator==(const DeviceIdentity &, const DeviceIdentity &) = default;
};

/// The identity record as stored: the identity and whether the user chose
/// its name (none when the record does not say).
struct StoredIdentity {
    DeviceIdentity identity;
    std::optional<bool> named;
    friend bool operator==(const StoredIdentity &, const StoredIdentity &) = default;
};

/// The stored record read back: a JSON object with a non-empty text "id";
/// anything else is no record. A "name" of another type reads as empty, an
/// unknown "kind" as unknown, and a "named" that is not a boolean as none.
std::optional<StoredIdentity> decodeIdentityRecord(const QString &text);
/// The compact record: "id", "name", "kind" (left out when unknown) and
/// "named", in that order.
QString encodeIdentityRecord(const DeviceIdentity &identity, bool named);

} // namespace kestrovale
