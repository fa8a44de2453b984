#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace kestrovale {

/// The making time ("iat", ms since the epoch) of the latest signed note
/// accepted from each linked device. A note verifies again whenever it is
/// repeated, so a receiver refuses every note at or below this time; kept
/// with the known device, it holds across channels and restarts.
class LinkNoteMemory
{
public:
    virtual ~LinkNoteMemory() = default;

    /// The latest accepted time from `deviceId`, or none when none was.
    virtual std::optional<qint64> latestNoteTimeFrom(const QString &deviceId) const = 0;
    /// Records an accepted note's time; it only ever rises.
    virtual void rememberNoteTime(const QString &deviceId, qint64 issuedAtMs) = 0;
};

} // namespace kestrovale
