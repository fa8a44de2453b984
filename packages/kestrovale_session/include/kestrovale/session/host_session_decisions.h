#pragma once

#include "kestrovale/session/screen_call.h"
#include "kestrovale/session/session_handshake_messages.h"

#include <QString>

#include <functional>

namespace kestrovale {

/// Whether this computer takes a screen call; an answered call is then
/// handed to the owner of the host session.
using CallDecision = std::function<bool(const ScreenCallRequest &request)>;
/// Whether there is room in the show for a member.
using RoomDecision = std::function<bool(SessionRole role, const QString &deviceId, const QString &peerId)>;
/// Whether a member may receive a pairing token.
using PairingDecision = std::function<bool(SessionRole role, const QString &peerId)>;

/// The questions a host session asks the rest of the application. The
/// defaults take no calls, have room for everyone and hand out no tokens.
struct HostSessionDecisions {
    CallDecision callDecision = [](const ScreenCallRequest &) { return false; };
    RoomDecision roomDecision = [](SessionRole, const QString &, const QString &) { return true; };
    PairingDecision pairingDecision = [](SessionRole, const QString &) { return false; };
};

} // namespace kestrovale
