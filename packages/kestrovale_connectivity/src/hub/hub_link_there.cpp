// Linking a device that is not a member here: this computer joins the
// session the device hosts for a moment, over its LAN address, then its
// relay room, all within one budget, links there and leaves.
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/session/encrypted_session_transport.h"
#include "kestrovale/session/relay_channel_binding.h"
#include "kestrovale/session/transport_member_session.h"
#include "carrier_opening.h"
#include "connectivity_log.h"
#include "hub_state.h"

#include <QCoreApplication>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {

namespace {

// The states that settle a wait for good: connectedWithin answers false on them, and during a link
// request they end it with noAnswer instead of letting it run to its time-out.
bool isTerminalState(SessionConnectionState state)
{
    return state == SessionConnectionState::ended || state == SessionConnectionState::rejected
        || state == SessionConnectionState::peerOutdated || state == SessionConnectionState::selfOutdated
        || state == SessionConnectionState::noRoom;
}

// The session comes by value, so this coroutine's frame owns it until close() has finished, even
// when the caller lets go of its own pointer in the meantime.
QCoro::Task<void> closeSession(std::shared_ptr<TransportMemberSession> session)
{
    session->disconnect();
    auto closing = session->close();
    co_await closing;
}

/// Waits, at most `limit`, for the session to be connected or to end;
/// true when it is connected.
QCoro::Task<bool> connectedWithin(std::shared_ptr<TransportMemberSession> session,
                                  std::chrono::microseconds limit, std::shared_ptr<TimerSource> timers)
{
    // Three places may complete this: the signal handler, the direct look at the state below, and
    // the timer. The first one decides the answer.
    const auto settled = QueuedOneShot<bool>::make(QCoreApplication::instance());
    const auto settles = [settled](SessionConnectionState state) {
        if (state == SessionConnectionState::connected || isTerminalState(state))
            settled->complete(state == SessionConnectionState::connected);
    };
    const QMetaObject::Connection watching = QObject::connect(session.get(),
                                                              &MemberSession::connectionChanged,
                                                              session.get(), settles);
    // Looked at once by hand, after the signal is connected: a session that was connected or over
    // before that would send no further change, and the wait would run to its limit.
    settles(session->connectionState());
    const TimerId late = timers->singleShot(limit, [settled] { settled->complete(false); });
    auto waiting = settled->wait();
    const bool connected = co_await waiting;
    // Neither the timer nor the handler may outlast the wait, whichever of them ended it.
    timers->cancel(late);
    QObject::disconnect(watching);
    co_return connected;
}

} // namespace

// Gives nullopt when no carrier led into a session hosted by `hostId`. Once the link was offered
// there, the answer is a LinkResult, which may also be noAnswer.
QCoro::Task<std::optional<LinkResult>> ConnectivityHub::linkThroughItsSession(SessionInvite invite,
                                                                              QString deviceName,
                                                                              QString hostId)
{
    // The host's id is the proof that the right device was reached; without one to compare, no
    // session could pass the check in the loop.
    if (hostId.isEmpty())
        co_return std::nullopt;
    // A copy of the shared flag, which can still be read when the hub is gone. After a wait it is
    // tested before `d` or `this` is touched again.
    const std::shared_ptr<bool> alive = d->alive;
    auto loading = d->knownDevicesLoaded();
    if (!co_await loading || !*alive)
        co_return std::nullopt;

    // This reference points into the hub and holds only while the hub lives. The timers, clock,
    // store and dialers are copied out because they are used across waits.
    const ConnectivityHubSettings &settings = d->settings;
    const std::shared_ptr<TimerSource> timers = settings.timers;
    const std::shared_ptr<MonotonicClock> clock = settings.clock;
    const std::shared_ptr<SecureKnownDevicesStore> store = settings.knownDevices;
    const ClientDialers dialers = settings.dialers;
    const qint64 startedUs = clock->nowMicroseconds();
    // Goes below zero once the budget is spent, so the loop stops at zero or less and the join
    // wait clamps it.
    const auto timeLeft = [clock, startedUs] {
        return std::chrono::microseconds(linkThereBudget)
            - std::chrono::microseconds(clock->nowMicroseconds() - startedUs);
    };
    const bool useRelay = invite.relay.has_value() && !d->lanOnly();
    QList<bool> carriers; // true: the relay room
    // Gives one of three orders: LAN alone without a usable relay, LAN then relay normally, and
    // relay alone when the invite asks for relayFirst. With relayFirst but LAN only in force,
    // useRelay is false and the LAN address is still tried.
    if (!(invite.relayFirst && useRelay))
        carriers.append(false);
    if (useRelay)
        carriers.append(true);

    std::shared_ptr<TransportMemberSession> session;
    bool refused = false;
    for (const bool relay : std::as_const(carriers)) {
        if (refused || timeLeft() <= 0us)
            break;
        // The LAN attempt is capped so that a silent address leaves time for the relay room. If
        // the cap were 3 s with 10 s left, LAN would get 3 s and the relay the remaining 7 s; with
        // 2 s left, LAN gets 2 s.
        const std::chrono::microseconds limit = relay
            ? timeLeft()
            : std::min<std::chrono::microseconds>(linkThereLanTimeout, timeLeft());
        auto opening = openWithin(
            relay ? dialers.relayMember(QUrl(invite.relay->room), invite.relay->token)
                  : dialers.lanRedialing(QUrl(invite.webSocketUri()),
                                         std::chrono::duration_cast<std::chrono::milliseconds>(limit)),
            limit, timers);
        OpenedTransport opened = co_await opening;
        // No session owns the opened transport yet, so it has to be closed here when the hub went
        // away during the opening.
        if (!*alive) {
            if (opened.ok())
                co_await closeTransport(std::move(opened).value());
            co_return std::nullopt;
        }
        std::unique_ptr<SessionTransport> transport;
        std::optional<QString> binding;
        QString failure;
        if (opened.ok() && relay) {
            // The relay carrier is sealed with the invite's key before anything is sent through
            // it, and the binding is made from that same key and the room's id. On the LAN carrier
            // the binding stays empty.
            auto sealed = EncryptedSessionTransport::wrap(std::move(opened).value(), invite.relay->key);
            if (sealed.ok()) {
                transport = std::move(sealed).value();
                binding = relayChannelBinding(invite.relay->key, roomIdFromUri(QUrl(invite.relay->room)));
            } else {
                failure = sealed.error();
            }
        } else if (opened.ok()) {
            transport = std::move(opened).value();
        } else {
            failure = opened.error();
        }
        if (!transport) {
            qCInfo(connectivityLog).noquote() << u"[link-there] carrier failed: "_s + failure;
            // A device that turns the connection away is there and said no;
            // its relay room would say no as well.
            refused = failure.toLower().contains(u"refused"_s);
            continue;
        }

        auto joining = std::make_shared<TransportMemberSession>(
            std::move(transport),
            MemberSessionSettings{
                .deviceId = settings.identity.id,
                .deviceName = settings.identity.name,
                .role = SessionRole::controller,
                .credential = invite.joinCredential().trimmed(),
                .credentialPlace = invite.storedKey ? LanCredentialPlace::storedToken
                                                    : LanCredentialPlace::pin,
                .relayBinding = binding,
                .onPaired =
                    [store, hostId, deviceName](const QString &pairedHost, const QString &token) {
                        // The token is stored only when the host that paired is the device meant.
                        // The callback holds the store rather than the hub, so it does not depend
                        // on the hub's life.
                        if (store && pairedHost == hostId)
                            store->rememberHost(hostId, deviceName, token);
                    },
                .versionMemory = store,
            });
        // Joining may use all that is left of the budget, on either carrier.
        auto waiting = connectedWithin(joining, std::max(timeLeft(), 0us), timers);
        const bool connected = co_await waiting;
        if (!*alive) {
            co_await closeSession(joining);
            co_return std::nullopt;
        }
        // Being connected is not enough, since the address may be answered by another device. Such
        // a session is closed and the next carrier gets its turn.
        if (connected && joining->hostId() == hostId) {
            session = joining;
            break;
        }
        qCInfo(connectivityLog).noquote() << u"[link-there] "_s + deviceName + u": "_s
                + enumName(joining->connectionState()) + u" (host "_s + joining->hostId().value_or(u"-"_s)
                + u")"_s;
        // Awaited before the next attempt, so this computer is never in two of these sessions at
        // once.
        co_await closeSession(joining);
        if (!*alive)
            co_return std::nullopt;
    }
    if (!session)
        co_return std::nullopt;

    qCInfo(connectivityLog).noquote()
        << u"[link-there] "_s + deviceName + u": in its session, offering the link"_s;
    // makeLinkEngine overwrites the map's entry for this device, so an engine already there is
    // kept aside to be put back at the end.
    std::shared_ptr<LinkEngine> remembered;
    if (const auto found = d->linkEngines.find(hostId); found != d->linkEngines.end())
        remembered = found->second;
    // The engine sends through a plain pointer. It stays good because `session` is held in this
    // frame until the engine is stopped and the session closed.
    TransportMemberSession *carrying = session.get();
    const std::shared_ptr<LinkEngine> engine = d->makeLinkEngine(
        deviceName, hostId, [carrying](const SessionMessage &message) { carrying->sendMedia(message); });
    const QMetaObject::Connection routing = QObject::connect(
        carrying, &MemberSession::messageReceived, this, [engine](const SessionMessage &message) {
            if (std::holds_alternative<LinkOffer>(message)
                || std::holds_alternative<LinkOfferResponse>(message))
                engine->handle(message);
        });
    const QMetaObject::Connection ending = QObject::connect(
        carrying, &MemberSession::connectionChanged, this, [this, hostId](SessionConnectionState state) {
            if (isTerminalState(state))
                d->completeLinkRequest(hostId, LinkResult::noAnswer);
        });

    // Finds the engine registered just above under `hostId`. From here the request's own time-out
    // counts, not timeLeft.
    auto requesting = requestLink(hostId);
    const LinkResult result = co_await requesting;

    // Cut before closeSession: the state change of our own leaving would otherwise reach
    // completeLinkRequest and could end a newer request to the same device.
    QObject::disconnect(routing);
    QObject::disconnect(ending);
    engine->stop();
    if (*alive) {
        // The entry is touched only while it is still this engine; a channel opened meanwhile may
        // have registered its own. The earlier engine returns only if the device still has a
        // channel, otherwise the entry goes.
        if (const auto found = d->linkEngines.find(hostId);
            found != d->linkEngines.end() && found->second == engine) {
            if (remembered && d->channels.contains(hostId))
                found->second = remembered;
            else
                d->linkEngines.erase(found);
        }
    }
    co_await closeSession(session);
    qCInfo(connectivityLog).noquote() << u"[link-there] "_s + deviceName + u" → "_s + enumName(result);
    co_return result;
}

} // namespace kestrovale
