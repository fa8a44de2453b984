#pragma once

#include "kestrovale/session/link_result.h"
#include "kestrovale/session/session_message.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace kestrovale {

/// A peer's request to link, as the user is asked about it.
struct IncomingLinkOffer {
    /// The offering peer's device id: the one its session was admitted
    /// under, never the id the offer itself names.
    QString deviceId;
    /// The offer's name, or the name this device knows for the peer when
    /// the offer's is empty.
    QString displayName;
    friend bool operator==(const IncomingLinkOffer &, const IncomingLinkOffer &) = default;
};

/// What storing a link writes: the peer, the token it issued to this
/// device (none when it sent none; the one kept before then stays) and the
/// fresh token this device issues to it with this link.
struct LinkTokens {
    QString peerId;
    QString peerName;
    std::optional<QString> peerToken;
    QString ownToken;
    friend bool operator==(const LinkTokens &, const LinkTokens &) = default;
};

/// Whether a pairing token a peer sent can be kept: 1 to 256 printable
/// ASCII characters, the longest credential the wire takes. Anything else
/// is no token any device issues.
bool isUsableLinkToken(QStringView token);

struct LinkEngineSettings {
    /// Sends one message to the peer.
    std::function<void(const SessionMessage &message)> send;
    QString ownId;
    QString ownName;
    /// The id the peer's session was admitted under.
    QString peerId;
    /// The name shown when the peer sends none.
    QString peerFallbackName;
    /// True while this device may link one more device.
    std::function<bool()> mayLink;
    /// A new token for this peer, kept nowhere yet: every link, a first
    /// one or a renewed one, goes with new tokens on both sides, so that a
    /// token of an earlier link, or one handed out for an offer that was
    /// never taken, opens nothing. None when no token can be made.
    std::function<std::optional<QString>()> newOwnToken;
    /// Stores the link with both tokens; true when it was stored.
    std::function<bool(const LinkTokens &tokens)> linked;
    std::function<void(const IncomingLinkOffer &offer)> onOffer;
    std::function<void(LinkResult result)> onResult;
};

/// The link handshake with one peer over a live session: `offer` asks the
/// peer, `handle` takes the peer's "linkOffer" and "linkResponse", and
/// `accept` or `decline` answers the offer the user was shown. Each side
/// issues a fresh token to the other and stores both only when the link is
/// agreed.
///
/// What the peer claims is checked: an offer that names another device
/// than the peer, or a token that is no token, is dropped; an answer counts
/// only while an offer of this device waits for it, and only once. Tokens
/// are never logged. Runs on the owner's event loop; `stop` is final. The
/// owner may drop the engine from any of its callbacks, `linked` too.
class LinkEngine final
{
public:
    explicit LinkEngine(LinkEngineSettings settings);

    /// Asks the peer to link; at the link limit gives `declinedCap` at
    /// once and sends nothing. Asked again while an offer waits, it sends
    /// the same token again.
    void offer();
    /// Acts on "linkOffer" and "linkResponse"; ignores every other message.
    void handle(const SessionMessage &message);
    /// Answers the pending offer; nothing without one.
    void accept();
    void decline();
    void stop();

    bool isStopped() const { return m_stopped; }
    bool awaitingAnswer() const { return m_offeredToken.has_value(); }
    std::optional<IncomingLinkOffer> pendingOffer() const;

private:
    void takeOffer(const LinkOffer &offer);
    void takeResponse(const LinkOfferResponse &response);
    void answer(LinkOfferResponse response);
    void report(LinkResult result);
    static void reportTo(std::function<void(LinkResult result)> onResult, const QString &peerId,
                         LinkResult result);

    LinkEngineSettings m_settings;
    bool m_stopped = false;
    std::optional<LinkOffer> m_pending;
    /// The token sent with this device's offer, while it waits for an answer.
    std::optional<QString> m_offeredToken;
};

} // namespace kestrovale
