#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace kestrovale {

/// What the main window tells its display windows when the device that
/// leads the show this computer follows is lost: until when it is waited
/// for, and its name. One frame of UTF-8 JSON on a window's bus:
/// {"lostLeader": {"deadlineMs": <ms since the epoch or null>, "from": <text>}}.
struct LostLeaderNote {
    std::optional<QDateTime> deadline;
    QString from;

    QByteArray encode() const;
    /// None for anything that is not such a frame (no bytes, bad UTF-8 or
    /// JSON, no "lostLeader" object, a time out of range). A "deadlineMs"
    /// that is not an integer gives no deadline; a "from" that is not text
    /// gives "".
    static std::optional<LostLeaderNote> decode(const QByteArray &frame);

    friend bool operator==(const LostLeaderNote &, const LostLeaderNote &) = default;
};

} // namespace kestrovale
