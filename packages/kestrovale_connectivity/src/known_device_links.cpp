#include "kestrovale/connectivity/known_device_links.h"

namespace kestrovale {

std::unique_ptr<LinkEngine> makeKnownDeviceLinkEngine(
    std::shared_ptr<SecureKnownDevicesStore> store, LinkChannel channel,
    std::function<void(const IncomingLinkOffer &offer)> onOffer,
    std::function<void(LinkResult result)> onResult, std::function<void()> onLinked)
{
    return std::make_unique<LinkEngine>(LinkEngineSettings{
        .send = std::move(channel.send),
        .ownId = channel.ownId,
        .ownName = channel.ownName,
        .peerId = channel.peerId,
        .peerFallbackName = channel.peerName,
        .mayLink = [store] { return store->canLinkMore(); },
        .newOwnToken = [store] { return store->newToken(); },
        .linked =
            [store, onLinked = std::move(onLinked)](const LinkTokens &tokens) {
                // Copied: the owner may drop the engine while it is told.
                const auto told = onLinked;
                const bool stored = store->link(tokens);
                if (stored && told)
                    told();
                return stored;
            },
        .onOffer = std::move(onOffer),
        .onResult = std::move(onResult),
    });
}

std::unique_ptr<LinkTrustLink> makeKnownDeviceTrustLink(
    std::shared_ptr<SecureKnownDevicesStore> store, LinkChannel channel,
    std::function<void(bool forget)> onRevoked, std::function<void(qint64 issuedAtMs)> onMeasurementObjection,
    std::shared_ptr<WallClock> wallClock)
{
    const QString peerId = channel.peerId;
    if (!store->tokenFor(peerId) && !store->memberTokenFor(peerId))
        return nullptr;
    // The tokens are read at every note: a link made on this channel
    // renews both. Notes count only from a linked device; one that only
    // joined holds a token too.
    return std::make_unique<LinkTrustLink>(LinkTrustLinkSettings{
        .send = std::move(channel.send),
        .ownId = channel.ownId,
        .peerId = peerId,
        .tokenIssuedToPeer =
            [store, peerId] {
                if (store->tierFor(peerId) != DeviceTier::linked)
                    return QString();
                return store->tokenFor(peerId).value_or(QString());
            },
        // A forgotten device keeps the token that signs the notices it is owed.
        .tokenFromPeer =
            [store, peerId] {
                return store->memberTokenFor(peerId).value_or(
                    store->unlinkNoticeTokenFor(peerId).value_or(QString()));
            },
        // The peer ended the link: it is a screen again, owed nothing back
        // and not removed. A note that also asks to forget changes nothing
        // here; what this computer forgets is the user's choice.
        .onRevoked =
            [store, peerId, onRevoked = std::move(onRevoked)](bool forget) {
                store->demote(peerId, false);
                if (onRevoked)
                    onRevoked(forget);
            },
        .onMeasurementObjection = std::move(onMeasurementObjection),
        .noteMemory = store,
        .wallClock = std::move(wallClock),
    });
}

} // namespace kestrovale
