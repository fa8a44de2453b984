// Starting, stopping and restarting the hosted session: the LAN leg, the
// relay leg, the host session, the invite and the advert.
#include "kestrovale/connectivity/lan_addresses.h"
#include "kestrovale/connectivity/mdns_session_advertiser.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/session/discovery_records.h"
#include "kestrovale/session/encrypted_session_transport.h"
#include "kestrovale/session/relay_channel_binding.h"
#include "kestrovale/session/relay_host_transport.h"
#include "connectivity_log.h"
#include "hosting_values.h"
#include "hub_state.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The protocol version of every invite and advert of this computer.
constexpr qint64 protocolVersion = 4;

/// A relay leg of a hosting run and the invite's part for it.
struct RelayLegOpened {
    // The leg to hand to the composite transport, already sealed with the room's key.
    std::shared_ptr<SessionTransport> leg;
    SessionRelayInvite invite;
    // The same key the invite carries, kept beside the room's id because runStart() derives the
    // channel binding from the two together.
    QString roomKey;
    QString roomId;
};

/// Opens the room, dials it and seals it; none on any failure, after which
/// the host runs over the LAN alone.
QCoro::Task<std::optional<RelayLegOpened>> openRelayLeg(RelayConfig relay,
                                                        std::shared_ptr<TimerSource> timers,
                                                        std::shared_ptr<MonotonicClock> clock)
{
    // Each of the three steps, room, dial and seal, logs its own failure and yields nullopt. The
    // caller therefore sees either a complete leg with its invite or nothing, never a half-opened
    // room.
    const Result<RelayRoomCredentials, QString> room = relay.createRoom();
    if (!room.ok()) {
        qCInfo(connectivityLog).noquote() << u"[relay] no room: "_s + room.error();
        co_return std::nullopt;
    }
    auto connecting = RelayHostTransport::connect(
        room->room, room->hostToken, room->memberToken,
        RelayLegOptions{.timers = timers, .clock = clock, .random = {}});
    Result<std::unique_ptr<RelayHostTransport>, QString> connected = co_await connecting;
    if (!connected.ok()) {
        qCInfo(connectivityLog).noquote()
            << u"[relay] the room cannot be reached, hosting on the LAN alone: "_s + connected.error();
        co_return std::nullopt;
    }
    // The connected transport is moved into the encrypting one, so the caller gets no handle to
    // the bare relay connection. What joins the session later is the sealed transport.
    Result<std::unique_ptr<EncryptedSessionTransport>, QString> sealed = EncryptedSessionTransport::wrap(
        std::move(connected).value(), room->endToEndKey,
        EncryptedSessionTransport::Options{.timers = timers});
    if (!sealed.ok()) {
        qCInfo(connectivityLog).noquote() << u"[relay] the room cannot be sealed: "_s + sealed.error();
        co_return std::nullopt;
    }
    // The invite gets the member token and the end-to-end key. The host token was needed for
    // dialling and is left out, since whoever reads the invite joins as a member.
    co_return RelayLegOpened{
        .leg = std::shared_ptr<SessionTransport>(std::move(sealed).value()),
        .invite = SessionRelayInvite{.room = room->room.toString(),
                                     .token = room->memberToken,
                                     .key = room->endToEndKey},
        .roomKey = room->endToEndKey,
        .roomId = roomIdFromUri(room->room),
    };
}

} // namespace

// Brings hosting up at most once, however many callers ask. Returning does not mean success: a
// caller that waited on another's start returns even if that one failed, so hostSession is what
// tells.
QCoro::Task<void> ConnectivityHub::State::start()
{
    // Held apart from the hub, so that after a wait the coroutine can tell whether its members
    // still exist before it reads them.
    const std::shared_ptr<bool> living = alive;
    for (;;) {
        if (hostSession)
            co_return;
        if (starting) {
            // One host at a time: a second start ends with the first.
            auto waiting = starting->wait();
            co_await waiting;
            co_return;
        }
        if (!stopping)
            break;
        // Once the stop has ended the loop goes round again instead of going straight on: another
        // caller may have been woken first and already be starting.
        auto waiting = stopping->wait();
        co_await waiting;
        if (!*living)
            co_return;
    }
    // The local copy of the gate keeps it valid if the hub goes away during runStart(), so the
    // waiters can still be released.
    const auto gate = InlineOneShot<bool>::make();
    starting = gate;
    auto running = runStart();
    co_await running;
    // Cleared before the gate opens, so that a stop() woken by it does not find the finished start
    // still marked as running.
    if (*living)
        starting.reset();
    gate->complete(true);
}

// Does one hosting run and is called by start() alone, which holds the starting gate around it. A
// failure before hostSession is set leaves the hub not hosting, and a later start() can try again.
QCoro::Task<void> ConnectivityHub::State::runStart()
{
    const std::shared_ptr<bool> living = alive;
    Result<LanHostLeg, QString> bound = settings.bindLan();
    if (!bound.ok()) {
        qCWarning(connectivityLog).noquote() << u"DesktopConnectivity: hosting failed: "_s + bound.error();
        co_return;
    }
    LanHostLeg lan = std::move(bound).value();
    // The id and the PIN are drawn anew for each run, so an invite from an earlier run does not
    // carry this run's PIN.
    const std::optional<QString> drawnSession = drawSessionId(settings.random);
    const std::optional<QString> drawnPin = drawPin(settings.random);
    if (!drawnSession || !drawnPin) {
        qCWarning(connectivityLog) << "DesktopConnectivity: hosting failed: no random bytes";
        // The LAN leg is already bound by now and has to be closed here, as no session exists yet
        // that would close it.
        auto closing = lan.transport->close();
        co_await closing;
        co_return;
    }

    // The order matters: the LAN is leg 0 and the session's relay room, if there is one, leg 1.
    // The prefixes "0:" and "1:" and the relayLeg value set below rely on these positions.
    std::vector<CompositeHostTransport::Leg> legs{lan.transport};
    std::optional<RelayLegOpened> relay;
    // Not being allowed on the internet and failing to open the room end alike: relay stays empty
    // and the session runs with the LAN leg alone.
    if (q->mayHostOverInternet()) {
        auto opening = openRelayLeg(settings.relay, settings.timers, settings.clock);
        relay = co_await opening;
        if (!*living)
            co_return;
        if (relay)
            legs.push_back(relay->leg);
    }

    HostSessionSettings sessionSettings{
        .decisions = decisions(),
        .hostId = settings.identity.id,
        .hostName = settings.identity.name,
        .hostKind = settings.identity.kind,
        .pairing = pairing,
        .pin = *drawnPin,
        .sessionId = *drawnSession,
        .versions = settings.knownDevices,
        .relayBindingFor = {},
        .timers = settings.timers,
        .clock = settings.clock,
    };
    // Every relay leg (the session's own room, and the reconnect rooms added
    // later) binds proofs to its room; a LAN peer has its channel instead.
    relayBindings.clear();
    if (relay) {
        // If no binding can be derived, no entry is made, and the lookup below answers nullopt for
        // that leg's peers.
        if (const std::optional<QString> binding = relayChannelBinding(relay->roomKey, relay->roomId))
            relayBindings.insert(u"1:"_s, *binding);
    }
    // The prefix is the peer id up to and including its first colon. For "1:abc" indexOf gives 1,
    // so left(2) yields "1:", which is found; "0:abc" yields "0:", which has no entry. Without a
    // colon indexOf gives -1, the prefix is empty, and the answer is nullopt. The map is read at
    // each call, so bindings added during the run count too.
    sessionSettings.relayBindingFor = [this](const QString &peerId) -> std::optional<QString> {
        const QString prefix = peerId.left(peerId.indexOf(u':') + 1);
        if (prefix.isEmpty() || !relayBindings.contains(prefix))
            return std::nullopt;
        return relayBindings.value(prefix);
    };
    auto session = std::make_unique<HostSession>(std::make_unique<CompositeHostTransport>(std::move(legs)),
                                                 std::move(sessionSettings));
    ++hostingRun;
    // From here on the hub counts as hosting: publish(), setScript() and renewPin() test this
    // pointer.
    hostSession = std::move(session);
    lanHost = lan;
    lanPrefix = u"0:"_s;
    relayLeg = relay ? std::optional<int>(1) : std::nullopt;
    pin = *drawnPin;
    sessionId = *drawnSession;
    // Subscribed before the stored script and snapshot are handed over and before the session is
    // advertised, so signals raised by then reach the hub.
    subscribe(*hostSession);
    startLibraryFeed();
    // Whatever the read shared before hosting began is what a member joining
    // now must get.
    if (lastScript)
        hostSession->setScript(*lastScript);
    if (lastSnapshot)
        hostSession->publish(*lastSnapshot);

    // Without a LAN address the session still runs, but invite stays empty. Code that changes the
    // invite, such as renewPin(), has to allow for that.
    if (const std::optional<QString> address = localIpAddress(settings.interfaces)) {
        invite = SessionInvite{.host = *address,
                               .port = lan.port,
                               .pin = pin,
                               .version = protocolVersion,
                               .name = settings.identity.name,
                               .sessionId = sessionId,
                               .relay = relay ? std::optional(relay->invite) : std::nullopt,
                               .takesCalls = true};
    } else {
        qCInfo(connectivityLog) << "DesktopConnectivity: no LAN address, hosting without an invite";
    }
    qCInfo(connectivityLog).noquote()
        << u"DesktopConnectivity: hosting on port %1%2"_s.arg(lan.port).arg(relay ? u" and over the relay"_s
                                                                                  : QString());

    // hostSession is already set during this wait, so another start() returns at once. A stop()
    // waits for the starting gate instead, and so cannot take the session down between the advert
    // and the steps after it.
    auto advertising = advertise(sessionId, lan.port);
    co_await advertising;
    if (!*living)
        co_return;
    localNetwork.hostingStarted();
    activateSeeker(true);
    Q_EMIT q->changed();
}

// The session id is taken by value, so the coroutine keeps its own copy across the wait. Without
// an advertiser there is nothing to do, and a failed advert is only logged: hosting goes on.
QCoro::Task<void> ConnectivityHub::State::advertise(QString session, int port)
{
    if (!settings.advertiser)
        co_return;
    const std::shared_ptr<MdnsSessionAdvertiser> advertiser = settings.advertiser;
    auto advertising = advertiser->advertise(
        SessionTxt::record(desktopCaps, settings.identity.id, settings.identity.kind, settings.identity.name,
                           session),
        advertisedInstanceName(AdvertisedService::session, settings.identity.name), port);
    const Result<void, MdnsFailure> advertised = co_await advertising;
    if (!advertised.ok())
        qCWarning(connectivityLog).noquote()
            << u"DesktopConnectivity: advertise failed: "_s + advertised.error().message;
}

// Connects the session's signals to the hub and keeps the handles for stop(). Devices that say
// farewell go into saidGoodbye, which keeps soughtDevices() from listing them to be dialled back.
void ConnectivityHub::State::subscribe(HostSession &session)
{
    hostSubscriptions = {
        QObject::connect(&session, &HostSession::members, q,
                         [this](const QList<HostMember> &list) { takeMembers(list); }),
        QObject::connect(&session, &HostSession::mediaFrames, q,
                         [this](const SessionEnvelope &envelope) { dispatch(envelope); }),
        QObject::connect(&session, &HostSession::commands, q, &DesktopConnectivity::hostCommand),
        QObject::connect(&session, &HostSession::farewells, q,
                         [this](const QString &deviceId) { saidGoodbye.insert(deviceId); }),
        QObject::connect(&session, &HostSession::calls, q,
                         [this](const ScreenCallRequest &request) { answerScreenCall(request); }),
        QObject::connect(&session, &HostSession::pinRetired, q, [this] { renewPin(); }),
    };
}

void ConnectivityHub::State::renewPin()
{
    if (!hostSession)
        return;
    // Restarting would drop every member, this computer's own windows
    // among them; a new PIN keeps them and ends the guessing at the old one.
    const std::optional<QString> drawn = drawPin(settings.random);
    // When no PIN can be drawn, the stored PIN and the invite stay as they are and changed() is
    // not emitted.
    if (!drawn) {
        qCWarning(connectivityLog)
            << "DesktopConnectivity: the PIN took too many failed proofs and no new one"
               " could be drawn; only paired devices can join";
        return;
    }
    // The PIN is held in three places, here, in the session and in the invite, and they must agree
    // or new members are shown one that is refused. The advert is built without it and needs no
    // renewal.
    pin = *drawn;
    hostSession->replacePin(pin);
    if (invite)
        invite->pin = pin;
    qCWarning(connectivityLog)
        << "DesktopConnectivity: the PIN took too many failed proofs; a new one is shown";
    Q_EMIT q->changed();
}

// Ends hosting and resets what belongs to the run. A start under way is let finish first, since it
// would otherwise set up a session behind the teardown; a second stop just waits for the first.
QCoro::Task<void> ConnectivityHub::State::stop()
{
    const std::shared_ptr<bool> living = alive;
    for (;;) {
        if (starting) {
            auto waiting = starting->wait();
            co_await waiting;
            if (!*living)
                co_return;
            // Back to the top, because a further start or stop may have begun before this
            // coroutine resumed.
            continue;
        }
        if (stopping) {
            auto waiting = stopping->wait();
            co_await waiting;
            co_return;
        }
        break;
    }
    if (!hostSession)
        co_return;
    const auto gate = InlineOneShot<bool>::make();
    stopping = gate;
    // The seeker goes quiet first, so that it does not dial devices into a session that is being
    // taken down.
    activateSeeker(false);

    // Disconnected before the channels are cleared, so the member changes that the teardown brings
    // do not run takeMembers() again. The exchange leaves the stored list empty for the next run.
    for (const QMetaObject::Connection &connection : std::exchange(hostSubscriptions, {}))
        QObject::disconnect(connection);
    auto clearing = clearChannels();
    co_await clearing;
    if (!*living) {
        // The hub is gone, but callers waiting on this gate must still be woken.
        gate->complete(true);
        co_return;
    }
    stopLibraryFeed();

    // Moved out before the waits below: code that tests hostSession now sees no host, while the
    // local pointer keeps the session alive until its close has finished. The stopping gate holds
    // back a new start() meanwhile.
    std::unique_ptr<HostSession> session = std::move(hostSession);
    lanHost.reset();
    lanPrefix.clear();
    relayLeg.reset();
    relayBindings.clear();
    reconnectRooms.clear();
    reconnectLegs.clear();
    members.clear();
    clearScreens();
    invite.reset();
    pin.clear();
    sessionId.clear();

    auto closing = session->close();
    co_await closing;
    session.reset();
    if (settings.advertiser) {
        const std::shared_ptr<MdnsSessionAdvertiser> advertiser = settings.advertiser;
        auto unadvertising = advertiser->stop();
        co_await unadvertising;
    }
    if (*living) {
        localNetwork.hostingStopped();
        // Reset before the gate completes, so a start() woken by it passes its check for a running
        // stop.
        stopping.reset();
        qCInfo(connectivityLog) << "DesktopConnectivity: hosting stopped";
        Q_EMIT q->changed();
    }
    gate->complete(true);
}

} // namespace kestrovale
