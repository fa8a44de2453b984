#pragma once

#include <optional>

namespace kestrovale {

/// How a relay ends a connection for good; each comes with its own
/// WebSocket close code, and none is followed by a redial.
enum class RelayVerdict {
    superseded, ///< 4001: another connection took this one's place
    expired,    ///< 4002: the room or mailbox is gone
    refused,    ///< 4003: the credentials were not accepted
    outdated,   ///< 4004: the relay no longer speaks this protocol version
};

/// The verdict a close code carries, or none for an ordinary close.
std::optional<RelayVerdict> relayVerdictOf(int closeCode);
inline bool isTerminalRelayClose(int closeCode)
{
    return relayVerdictOf(closeCode).has_value();
}

} // namespace kestrovale
