#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/session/session_message.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class LinkNoteMemory;

struct LinkTrustLinkSettings {
    /// Sends one message to the peer.
    std::function<void(const SessionMessage &message)> send;
    QString ownId;
    QString peerId;
    /// The token this device issued to the peer: the peer signs its notes
    /// with it, so it checks them here. Empty or none: no note from the
    /// peer counts. Asked at every note, since a link made while this
    /// link runs renews the tokens.
    std::function<QString()> tokenIssuedToPeer;
    /// The token the peer issued to this device, which signs the notes sent
    /// to it. Empty or none: nothing can be sent. Asked at every note.
    std::function<QString()> tokenFromPeer;
    /// The peer unlinked this device; `forget`: it asks to be forgotten too.
    std::function<void(bool forget)> onRevoked;
    /// The peer's user objects to usage measurement; the note's time.
    std::function<void(qint64 issuedAtMs)> onMeasurementObjection;
    /// The latest note time accepted from each peer, kept with the known
    /// device. None: kept only as long as this link.
    std::shared_ptr<LinkNoteMemory> noteMemory;
    std::shared_ptr<WallClock> wallClock = WallClock::system();
};

/// The signed notes on one member channel to a linked device: `revoke`
/// sends an unlink, `handle` acts on the peer's "linkRevoke" and
/// "measureOff". A note counts only when it names this device, carries a
/// valid signature under the token this device issued to the peer
/// (compared in constant time) and was made after the latest note
/// accepted from that peer, so a note caught once cannot be played again.
/// Anything else is dropped without an answer. Tokens are never logged.
/// Runs on the owner's event loop; `stop` is final.
class LinkTrustLink final
{
public:
    explicit LinkTrustLink(LinkTrustLinkSettings settings);

    /// Sends a signed unlink, asking the peer to forget this device too
    /// when `forget`; false (nothing sent) when stopped or without the
    /// peer's token.
    bool revoke(bool forget);
    /// Acts on "linkRevoke" and "measureOff"; ignores every other message.
    void handle(const SessionMessage &message);
    void stop() { m_stopped = true; }

private:
    std::optional<qint64> latestAccepted() const;
    void accepted(qint64 issuedAtMs);
    /// The time of a note made now: never at or below one sent before on
    /// this link, so two notes in one millisecond both count.
    qint64 nextIssuedAt();

    LinkTrustLinkSettings m_settings;
    bool m_stopped = false;
    std::optional<qint64> m_latestAccepted;
    std::optional<qint64> m_latestSent;
};

} // namespace kestrovale
