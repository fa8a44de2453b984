// Calling a television to be a screen: a sealed dial into its LAN inbox
// under its claim code, else into its presence mailbox on the relay with a
// room stood up for it; and turning a typed television code into its offer.
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/session/cast_sealing.h"
#include "kestrovale/session/composite_host_transport.h"
#include "kestrovale/session/encrypted_session_transport.h"
#include "kestrovale/session/invite_dialer.h"
#include "kestrovale/session/presence_dialer.h"
#include "kestrovale/session/relay_channel_binding.h"
#include "kestrovale/session/relay_host_transport.h"
#include "kestrovale/session/relay_http_status.h"
#include "kestrovale/session/screen_code_rendezvous.h"
#include "kestrovale/core/enum_names.h"
#include "connectivity_log.h"
#include "hub_state.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace kestrovale {

// Swaps the relay key for the derive marker, so the invite can be handed out without the key
// itself; the receiving end must work the key out from the secret it shares and the room. An
// invite with no relay part comes back untouched, its flags included. Otherwise reconnect and
// relayFirst are both cleared, so a caller that wants relayFirst has to set it on the result.
SessionInvite ConnectivityHub::keyless(const SessionInvite &invite)
{
    if (!invite.relay)
        return invite;
    SessionRelayInvite relay = *invite.relay;
    relay.key = SessionRelayInvite::deriveKeyMarker.toString();
    SessionInvite out = invite.copyWith({.reconnect = false, .relay = relay, .relayFirst = false});
    return out;
}

// Returns the cached room for this device, or creates one on the relay, attaches it to the running
// show as an extra leg and caches the invite. The steps after each await check again that the hub
// and the same hosting run are still there. An empty result means no room could be stood up.
QCoro::Task<std::optional<SessionInvite>> ConnectivityHub::State::ensureReconnectRoom(
    QString deviceId, std::optional<QString> secret)
{
    // A secret becomes part of the cache key: device "tv1" with secret "abc" is filed under
    // "tv1|abc", and without one under "tv1". A changed secret therefore misses the old room,
    // whose key was derived from the old secret.
    const QString key = secret ? deviceId + u'|' + *secret : deviceId;
    if (reconnectRooms.contains(key))
        co_return reconnectRooms.value(key);
    if (!hostSession || !invite || settings.relay.isEmpty())
        co_return std::nullopt;
    // Only a composite transport can take a further leg while the show is running.
    auto *composite = dynamic_cast<CompositeHostTransport *>(&hostSession->transport());
    if (!composite)
        co_return std::nullopt;
    const Result<RelayRoomCredentials, QString> room = settings.relay.createRoom();
    if (!room.ok())
        co_return std::nullopt;
    const QString roomId = roomIdFromUri(room->room);
    // The key never travels: both ends derive it from what they already
    // share (the television's secret, or the device's pairing token).
    std::optional<QString> roomKey;
    // A given secret takes precedence over the pairing token. The room id goes into the derivation
    // too, so the same secret yields a key bound to this room.
    if (secret)
        roomKey = deriveSessionKey(*secret, roomId);
    else if (settings.knownDevices)
        if (const std::optional<QString> token = settings.knownDevices->tokenFor(deviceId))
            roomKey = deriveSessionKey(*token, roomId);
    if (!roomKey)
        co_return std::nullopt;

    // The coroutine keeps its own share of the flag, so it can still be read once the state is
    // gone; no member may be touched after an await before it is checked. The run number catches
    // hosting that stopped and started again meanwhile.
    const std::shared_ptr<bool> living = alive;
    const quint64 run = hostingRun;
    auto connecting = RelayHostTransport::connect(room->room, room->hostToken, room->memberToken,
                                                  RelayLegOptions{.timers = settings.timers,
                                                                  .clock = settings.clock});
    Result<std::unique_ptr<RelayHostTransport>, QString> leg = co_await connecting;
    if (!*living)
        co_return std::nullopt;
    if (!leg.ok()) {
        const std::optional<int> status = relayHttpStatus(leg.error());
        // Only a failure that points at the relay itself marks it down: no HTTP status at all, or
        // 500 and above. A 503 sets the flag, a 404 leaves it alone.
        if (!status || *status >= 500)
            roomRelayDown = true;
        co_return std::nullopt;
    }
    auto sealed = EncryptedSessionTransport::wrap(
        std::move(leg).value(), *roomKey, EncryptedSessionTransport::Options{.timers = settings.timers});
    if (!sealed.ok() || run != hostingRun || !hostSession || !invite)
        co_return std::nullopt;
    auto attaching = composite->attach(std::shared_ptr<SessionTransport>(std::move(sealed).value()));
    const int index = co_await attaching;
    if (!*living || run != hostingRun || !invite || index < 0)
        co_return std::nullopt;
    reconnectLegs.insert(index);
    // The binding is filed under the leg's index and a colon, so leg 3 is stored as "3:".
    if (const std::optional<QString> binding = relayChannelBinding(*roomKey, roomId))
        relayBindings.insert(QString::number(index) + u':', *binding);
    const SessionInvite roomInvite = invite->copyWith(
        {.reconnect = false,
         .relay
         = SessionRelayInvite{.room = room->room.toString(), .token = room->memberToken, .key = *roomKey},
         .relayFirst = false});
    // Stored only once the leg is attached, so a failed attempt leaves no entry and the next call
    // tries afresh. This copy holds the real key and must go through keyless before it is sent to
    // a device.
    reconnectRooms.insert(key, roomInvite);
    co_return roomInvite;
}

QCoro::Task<DeviceCallOutcome> ConnectivityHub::callTelevision(ScreenOffer offer, QString typedCode)
{
    const QString tag = u"[tv-call] "_s;
    const QString label = offer.name && !offer.name->isEmpty() ? *offer.name : offer.deviceId;
    if (const std::optional<DeviceCallOutcome> refused = d->versionGate(offer.version, tag, label))
        co_return *refused;
    // The typed code wins; the offer's own claim code is used only when nothing is left of the
    // typed one after normalizing.
    QString code = ScreenClaimCode::normalize(typedCode);
    if (code.isEmpty())
        code = ScreenClaimCode::normalize(offer.claimCode);
    if (code.isEmpty())
        co_return DeviceCallOutcome::codeRefused;
    const std::shared_ptr<bool> alive = d->alive;
    auto hosting = d->hostForCall(tag, label);
    if (!co_await hosting || !*alive)
        co_return DeviceCallOutcome::notHosting;

    const SessionInvite own = *d->invite;
    const QString ownId = d->settings.identity.id;
    // One sealing for every cast: the offer's secret whenever it has one, so
    // an envelope caught on the LAN cannot be tried against every code.
    const QString token = castToken(offer, code);
    InviteDialer dialer({.timers = d->settings.timers, .clock = d->settings.wallClock});
    // Starting as unreachable lets an offer without an address skip the loop and fall through to
    // the mailbox.
    InviteDialResult result = InviteDialResult::unreachable;
    QStringList inboxes;
    if (!offer.address.isEmpty()) {
        inboxes = offer.inboxUris();
        if (inboxes.isEmpty())
            inboxes.append(webSocketUriOf(offer.address, offer.port));
    }
    for (const QString &inbox : inboxes) {
        auto dialing = dialer.sendDiagnosed(QUrl(inbox), own, ownId, token);
        result = co_await dialing;
        if (!*alive)
            co_return DeviceCallOutcome::unreachable;
        qCInfo(connectivityLog).noquote() << tag + label + u" @ "_s + inbox + u" → "_s + enumName(result);
        // Only an unreachable inbox moves on to the next. If the first is unreachable and the
        // second rejects the code, the loop stops there, and the rejection ends the call without
        // trying the mailbox.
        if (result != InviteDialResult::unreachable)
            break;
    }
    if (result == InviteDialResult::rejected)
        co_return DeviceCallOutcome::codeRefused;
    if (result == InviteDialResult::connected)
        co_return DeviceCallOutcome::delivered;

    // The mailbox path needs the secret as well as the base address, because the room key is
    // derived from it.
    if (!offer.presenceBase || !offer.secret || offer.secret->isEmpty()) {
        qCInfo(connectivityLog).noquote() << tag + label + u" → unreachable (no inbox, no mailbox)"_s;
        co_return DeviceCallOutcome::unreachable;
    }
    if (!mayHostOverInternet()) {
        qCInfo(connectivityLog).noquote() << tag + label + u" → needsInternet"_s;
        co_return DeviceCallOutcome::needsInternet;
    }
    auto standing = d->ensureReconnectRoom(offer.deviceId, *offer.secret);
    const std::optional<SessionInvite> room = co_await standing;
    if (!*alive)
        co_return DeviceCallOutcome::unreachable;
    if (!room) {
        qCInfo(connectivityLog).noquote() << tag + label + u" → unreachable (no relay room)"_s;
        co_return DeviceCallOutcome::unreachable;
    }
    // The order matters: keyless clears relayFirst, so it is set afterwards.
    const SessionInvite handedOver = keyless(*room).copyWith({.relayFirst = true});
    const std::optional<QString> sealed = sealCast(ownId, handedOver, offer, code, *d->settings.wallClock);
    if (!sealed)
        co_return DeviceCallOutcome::unreachable;
    PresenceDialer mailbox({.timers = d->settings.timers});
    auto posting = mailbox.send(QUrl(*offer.presenceBase), *sealed, ownId, offer.deviceId);
    const bool delivered = co_await posting;
    qCInfo(connectivityLog).noquote()
        << tag + label + u" → "_s + (delivered ? u"delivered"_s : u"unreachable"_s) + u" (mailbox)"_s;
    co_return delivered ? DeviceCallOutcome::delivered : DeviceCallOutcome::unreachable;
}

// An empty result means no lookup was made, because the relay is unconfigured or LAN only; a
// lookup that ran and failed is reported through the outcome instead.
QCoro::Task<std::optional<TvCodeResolution>> ConnectivityHub::resolveTvCode(QString code)
{
    if (!d->settings.relay.rendezvousBase()) {
        qCInfo(connectivityLog) << "[tv-code] no rendezvous (relay not configured)";
        co_return std::nullopt;
    }
    if (d->lanOnly()) {
        qCInfo(connectivityLog) << "[tv-code] no rendezvous (relay LAN only)";
        co_return std::nullopt;
    }
    ScreenCodeRendezvous rendezvous({.timers = d->settings.timers});
    auto resolving = rendezvous.resolve(d->settings.relay, ScreenClaimCode::normalize(code),
                                        d->settings.identity.id);
    const CodeRendezvousResult result = co_await resolving;
    qCInfo(connectivityLog).noquote() << u"[tv-code] rendezvous → "_s + enumName(result.outcome);
    // A resolved answer that carries no offer is turned into unreachable, so a caller that sees
    // resolved can count on an offer being there.
    if (result.outcome == CodeRendezvousOutcome::resolved && !result.offer)
        co_return TvCodeResolution{.offer = std::nullopt, .outcome = CodeRendezvousOutcome::unreachable};
    co_return TvCodeResolution{.offer = result.offer, .outcome = result.outcome};
}

} // namespace kestrovale
