#pragma once

#include "kestrovale/session/session_invite.h"

#include <QString>

namespace kestrovale {

/// A screen call that reached a host and proved its code: the caller asks
/// this device to join the caller's own show as a screen.
struct ScreenCallRequest {
    QString deviceId;
    QString name;
    /// The caller's invite to join with.
    SessionInvite invite;
    friend bool operator==(const ScreenCallRequest &, const ScreenCallRequest &) = default;
};

/// How one screen call ended, as the caller sees it.
enum class ScreenCallResult {
    /// The called device took the call and will join the caller's show.
    answered,
    /// The called device or its user declined, or it had no room.
    declined,
    /// The called device did not accept the credential, or failed to prove
    /// that it knows it.
    refused,
    /// The call was sent but no answer came within the time limit.
    pending,
    /// The called device admitted the caller as an ordinary member instead.
    unsupported,
    /// The connection did not come up, went down before a result, or the time
    /// ran out before the call was sent.
    unreachable,
    /// The called device speaks an older protocol.
    peerOutdated,
    /// This device speaks a protocol too old for the called device.
    selfOutdated,
};

} // namespace kestrovale
