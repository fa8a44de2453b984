#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/session/session_handshake_messages.h"

#include <QtGlobal>

#include <algorithm>
#include <optional>

namespace kestrovale {

/// The oldest and the newest protocol versions this build still talks to.
inline constexpr qint64 oldestPeerProtocolVersion = 3;
inline constexpr qint64 newestPeerProtocolVersion = 5;

/// The verdict on a peer's protocol version: `current` (it speaks ours),
/// `peerBehind` (one older), `selfBehind` (one newer); the two refusals are
/// `peerOutdated` (too old, or older than it was ever seen speaking, which
/// shuts out a downgrade) and `selfOutdated` (too new for this build).
enum class ProtocolOutcome { current, peerBehind, selfBehind, peerOutdated, selfOutdated };
constexpr auto enumNamesOf(ProtocolOutcome)
{
    return enumNameList(u"ProtocolOutcome",
                        {u"current", u"peerBehind", u"selfBehind", u"peerOutdated", u"selfOutdated"});
}

constexpr bool isCompatible(ProtocolOutcome outcome)
{
    return outcome == ProtocolOutcome::current || outcome == ProtocolOutcome::peerBehind
        || outcome == ProtocolOutcome::selfBehind;
}
constexpr bool isRefusal(ProtocolOutcome outcome)
{
    return !isCompatible(outcome);
}

/// The verdict on `version`, given the highest version ever recorded for
/// that peer (none when it was never seen). Too new is judged first.
constexpr ProtocolOutcome protocolOutcomeFor(qint64 version,
                                             std::optional<qint64> highestSeenFromPeer = std::nullopt)
{
    if (version > newestPeerProtocolVersion)
        return ProtocolOutcome::selfOutdated;
    if (version < oldestPeerProtocolVersion || (highestSeenFromPeer && version < *highestSeenFromPeer))
        return ProtocolOutcome::peerOutdated;
    if (version < sessionProtocolVersion)
        return ProtocolOutcome::peerBehind;
    return version == sessionProtocolVersion ? ProtocolOutcome::current : ProtocolOutcome::selfBehind;
}

/// The version two devices settle on: the older of the two.
constexpr qint64 settledProtocolVersion(qint64 peerVersion)
{
    return std::min(peerVersion, sessionProtocolVersion);
}

} // namespace kestrovale
