#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/session/session_invite.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kestrovale {

class SealedDialReplayGuard;

/// The tokens a sender may have sealed a dial with, in the order to try.
using DialTokenLister = std::function<QStringList(const QString &senderId)>;

/// A sealed dial that opened: who sent it, the token that opened it, the
/// invite it carried.
struct OpenedDial {
    QString senderId;
    QString token;
    SessionInvite invite;
    friend bool operator==(const OpenedDial &, const OpenedDial &) = default;
};

/// A host's live invite sealed for one peer with a token only the two of
/// them share, as one JSON text {"v": 2, "from", "n", "box"}: AES-256-GCM
/// under a key derived from the token, with the sender's id bound in as
/// additional data, so an envelope whose "from" was changed never opens.
/// The sealed plaintext is {"invite": the invite's URI, "ts": the sealing
/// time in UTC milliseconds}.
class SealedDial
{
public:
    /// The envelope text, or none only when the system has no randomness
    /// or cipher to give.
    static std::optional<QString> seal(const QString &from, const SessionInvite &invite, const QString &token,
                                       const WallClock &clock);

    /// The dial the envelope carries, opened with the first of the sender's
    /// tokens that authenticates it, or none: not an envelope of version 2,
    /// a nonce of another length than 12 bytes, no token that opens it, a
    /// plaintext without an invite or an integer "ts" (later tokens are not
    /// tried then), or an envelope the guard refuses (stale or replayed).
    /// Only an envelope that authenticates reaches the guard. Never throws.
    static std::optional<OpenedDial> open(const QString &envelope, const DialTokenLister &tokens,
                                          SealedDialReplayGuard &guard);
};

} // namespace kestrovale
