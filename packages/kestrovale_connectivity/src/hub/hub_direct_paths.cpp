// Members that came in over the relay moved to a direct LAN path, and a
// relay leg added to a running hosted session.
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/core/enum_names.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/session/encrypted_session_transport.h"
#include "kestrovale/session/relay_channel_binding.h"
#include "kestrovale/session/relay_host_transport.h"
#include "connectivity_log.h"
#include "hub_state.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// Tries to move one member to a direct path are at least this far apart.
constexpr qint64 directTrySpacingMs = 120'000;

/// Tries at one address before it is given up for the member.
constexpr int directTriesPerAddress = 2;

} // namespace

// Anything but a direct LAN channel counts as relayed, while a device without a channel gives
// false.
bool ConnectivityHub::isInOverRelay(const QString &deviceId) const
{
    const auto found = d->channels.find(deviceId);
    return found != d->channels.end() && found->second->mediaKind() != MediaTransportKind::lanDirect;
}

// Dials the member's LAN address with a copy of the running invite, so that it can come back on a
// new connection. True means the dial connected; the old channel is replaced later, when
// synchronise sees the device's key under a new peer id.
QCoro::Task<bool> ConnectivityHub::connectDirectly(QString deviceId)
{
    State &s = *d;
    const std::shared_ptr<bool> living = s.alive;
    if (!isInOverRelay(deviceId) || !isControllerMember(deviceId) || !s.invite || !s.invite->relay)
        co_return false;
    const std::optional<LanReachable> reach = s.lanReachabilityOf(deviceId);
    const std::optional<QString> token = s.settings.knownDevices ? s.settings.knownDevices->tokenFor(deviceId)
                                                                 : std::nullopt;
    // Both are needed for the dial: an address to reach the device at, and the token this computer
    // holds for it.
    if (!reach || !token)
        co_return false;
    const QString uri = reach->webSocketUri();
    const auto known = s.directTries.constFind(deviceId);
    // Tries are counted per address: a second try at the same one gives 2, while a changed address
    // starts again at 1.
    const int tries = known == s.directTries.constEnd() || known->uri != uri ? 1 : known->tries + 1;
    // Recorded before the dial is awaited, so a seekDirectPaths run in the meantime sees the try
    // and keeps its distance. The limits are applied there, not here, so a direct call to this
    // method is not held back by them.
    s.directTries.insert(deviceId, State::DirectTry{.uri = uri, .atMs = s.nowMs(), .tries = tries});

    // Only the copy is marked as a reconnect that prefers the LAN; the hub's own invite stays as
    // it was.
    const SessionInvite sent = s.invite->copyWith({.reconnect = true, .relayFirst = false});
    auto dialling = s.dialEach(*reach, sent, *token);
    const State::LanDial dialled = co_await dialling;
    if (!*living)
        co_return false;
    qCInfo(connectivityLog).noquote()
        << u"[direct] "_s + deviceId + u" @ "_s + dialled.at + u" → "_s + enumName(dialled.result);
    co_return dialled.result == InviteDialResult::connected;
}

// Starts a move for each relayed member that has a known LAN address and a token, unless it was
// tried too lately or too often. takeMembers schedules it through a zero-delay timer after every
// member list.
void ConnectivityHub::State::seekDirectPaths()
{
    const std::shared_ptr<SecureKnownDevicesStore> &store = settings.knownDevices;
    if (!hostSession || !invite || !store || !store->isLoaded() || q->showIsOn())
        return;
    const qint64 now = nowMs();
    // The keys are copied because a started move runs at once up to its first suspension, and the
    // channel map may change under the loop. For the same reason each key is looked up again.
    QStringList keys;
    for (const auto &[key, channel] : channels)
        keys.append(key);
    for (const QString &key : std::as_const(keys)) {
        const auto found = channels.find(key);
        if (found == channels.end() || found->second->mediaKind() == MediaTransportKind::lanDirect)
            continue;
        // A screen showing the read keeps the path it shows on.
        if (lastSnapshot && lastSnapshot->presentTo.contains(key))
            continue;
        const std::optional<LanReachable> reach = lanReachabilityOf(key);
        if (!reach || !store->tokenFor(key))
            continue;
        // After a try at 0 ms the next may come at 120,000 ms, even if the address has changed.
        // Two tries at one address end the attempts there until the device turns up at another.
        if (const auto tried = directTries.constFind(key); tried != directTries.constEnd()) {
            if (now - tried->atMs < directTrySpacingMs)
                continue;
            if (tried->uri == reach->webSocketUri() && tried->tries >= directTriesPerAddress)
                continue;
        }
        // The hub and the key are passed as parameters, so the coroutine's frame keeps them after
        // the lambda itself is gone.
        detach(
            [](ConnectivityHub *hub, QString deviceId) -> QCoro::Task<void> {
                auto moving = hub->connectDirectly(std::move(deviceId));
                co_await moving;
            }(q, key),
            u"moving a member to a direct path"_s);
    }
}

// Gives a running session a relay room without restarting it: create the room, connect to it, seal
// the leg, attach it, and only then put it in the invite. It returns true at once if the invite
// already has a relay, and false when a step fails or hosting changes meanwhile.
QCoro::Task<bool> ConnectivityHub::addRelayLeg()
{
    State &s = *d;
    const std::shared_ptr<bool> living = s.alive;
    // Only a composite transport can take a further leg while it runs; for any other the cast
    // gives null.
    auto *composite = s.hostSession ? dynamic_cast<CompositeHostTransport *>(&s.hostSession->transport())
                                    : nullptr;
    if (!composite || !s.invite)
        co_return false;
    if (s.invite->relay)
        co_return true;
    if (!mayHostOverInternet())
        co_return false;

    const Result<RelayRoomCredentials, QString> room = s.settings.relay.createRoom();
    if (!room.ok()) {
        qCInfo(connectivityLog).noquote() << u"[relay] the room would not stand up: "_s + room.error();
        co_return false;
    }
    // Compared after each later await that leads on, since hosting may stop and start again
    // meanwhile and the room would then belong to an earlier run.
    const quint64 run = s.hostingRun;
    auto connecting = RelayHostTransport::connect(room->room, room->hostToken, room->memberToken,
                                                  RelayLegOptions{.timers = s.settings.timers,
                                                                  .clock = s.settings.clock});
    Result<std::unique_ptr<RelayHostTransport>, QString> leg = co_await connecting;
    if (!*living)
        co_return false;
    if (!leg.ok()) {
        qCInfo(connectivityLog).noquote() << u"[relay] the room would not stand up: "_s + leg.error();
        co_return false;
    }
    // The leg is wrapped with the room's end-to-end key before it is attached, so the session has
    // no unsealed use of it.
    auto sealed = EncryptedSessionTransport::wrap(std::move(leg).value(), room->endToEndKey,
                                                  EncryptedSessionTransport::Options{
                                                      .timers = s.settings.timers});
    if (!sealed.ok()) {
        qCInfo(connectivityLog).noquote() << u"[relay] the room would not stand up: "_s + sealed.error();
        co_return false;
    }
    // Checked before composite is used again: it is a plain pointer into the host session's
    // transport and does not outlive it.
    if (run != s.hostingRun || !s.hostSession)
        co_return false;
    auto attaching = composite->attach(std::shared_ptr<SessionTransport>(std::move(sealed).value()));
    const int index = co_await attaching;
    // A negative index means the leg was not attached. The invite is checked again because it may
    // have been withdrawn during the await.
    if (!*living || run != s.hostingRun || !s.invite || index < 0)
        co_return false;
    s.relayLeg = index;
    // Bindings are filed under the leg's index and a colon, so leg 1 is found under "1:".
    if (const std::optional<QString> binding = relayChannelBinding(room->endToEndKey,
                                                                   roomIdFromUri(room->room)))
        s.relayBindings.insert(QString::number(index) + u':', *binding);
    // The invite names the room only now that the host is attached to it. It carries the member
    // token, while the host token stays here, and the LAN is still tried first.
    s.invite = s.invite->copyWith({.reconnect = false,
                                   .relay = SessionRelayInvite{.room = room->room.toString(),
                                                               .token = room->memberToken,
                                                               .key = room->endToEndKey},
                                   .relayFirst = false});
    Q_EMIT changed();
    co_return true;
}

} // namespace kestrovale
