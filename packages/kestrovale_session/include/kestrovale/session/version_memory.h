#pragma once

#include <QString>

#include <optional>

namespace kestrovale {

/// The highest protocol version each device ever spoke with this computer,
/// so that a device cannot be talked down to an older version later.
class VersionMemory
{
public:
    virtual ~VersionMemory() = default;

    /// The highest version recorded for `deviceId`, or none. No side effect.
    virtual std::optional<int> highestSeenFrom(const QString &deviceId) const = 0;
    /// Records `version` when it is higher than the recorded one; nothing for
    /// an empty id or a version of 0 or less. Versions only ever rise.
    virtual void rememberVersion(const QString &deviceId, int version) = 0;
};

} // namespace kestrovale
