#pragma once

#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/core/clock.h"
#include "kestrovale/session/link_engine.h"
#include "kestrovale/session/link_trust_link.h"

#include <QString>

#include <functional>
#include <memory>

namespace kestrovale {

/// One member channel as the links over it see it: who speaks and to whom.
struct LinkChannel {
    QString ownId;
    QString ownName;
    QString peerId;
    /// The name this computer knows for the peer.
    QString peerName;
    std::function<void(const SessionMessage &message)> send;
};

/// A link engine whose links are kept in the known devices: it may link
/// while fewer than five devices are linked, issues a new token with every
/// link and stores both tokens and the link at once when it is agreed;
/// `onLinked` hears of each link stored, before the engine reports it.
std::unique_ptr<LinkEngine> makeKnownDeviceLinkEngine(
    std::shared_ptr<SecureKnownDevicesStore> store, LinkChannel channel,
    std::function<void(const IncomingLinkOffer &offer)> onOffer,
    std::function<void(LinkResult result)> onResult, std::function<void()> onLinked = {});

/// The trust link of a channel to a device with a stored token, checking
/// its notes with the token this computer issued to it and signing with
/// the one it issued, the latest accepted note time kept with the device.
/// The tokens are read from the store at every note, so a link made on
/// the channel after it is attached is used at once. Notes count only
/// while the device is linked. A verified unlink demotes the device (not
/// as the user's removal, whether or not it asks to be forgotten) before
/// `onRevoked` is told. None while neither token is stored.
std::unique_ptr<LinkTrustLink> makeKnownDeviceTrustLink(
    std::shared_ptr<SecureKnownDevicesStore> store, LinkChannel channel,
    std::function<void(bool forget)> onRevoked, std::function<void(qint64 issuedAtMs)> onMeasurementObjection,
    std::shared_ptr<WallClock> wallClock = WallClock::system());

} // namespace kestrovale
