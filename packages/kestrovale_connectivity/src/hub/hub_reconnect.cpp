// Bringing paired devices back into this computer's show: reverse dials to
// their LAN inbox or presence mailbox, and the count of dials that never
// brought a device in.
#include "kestrovale/connectivity/mdns_session_browser.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/core/enum_names.h"
#include "kestrovale/session/discovery_records.h"
#include "kestrovale/session/sealed_dial.h"
#include "connectivity_log.h"
#include "hub_state.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {

namespace {

/// How long a device that took a dial has to arrive before the dial counts
/// as missed.
constexpr auto arrivalLimit = 20s;

void logDial(const QString &line)
{
    qCInfo(connectivityLog).noquote() << u"[reverse-dial] "_s + line;
}

} // namespace

// Folds every outcome but connected into false. True means that the dial was taken or left in the
// mailbox, not that the device has arrived yet.
QCoro::Task<bool> ConnectivityHub::reconnect(QString deviceId)
{
    auto dialling = reconnectDiagnosed(std::move(deviceId));
    co_return co_await dialling == ReverseDialOutcome::connected;
}

QCoro::Task<ReverseDialOutcome> ConnectivityHub::reconnectDiagnosed(QString deviceId)
{
    // A user's dial also holds the automatic one off for its spacing.
    d->lastDialAt.insert(deviceId, d->nowMs());
    return reverseDialDiagnosed(std::move(deviceId));
}

// Wraps reverseDial with the bookkeeping: the in-flight count around it and the missed-dial count
// after it. The outcome is noted before the guard runs at the end, so the guard's changed() finds
// both up to date.
QCoro::Task<ReverseDialOutcome> ConnectivityHub::reverseDialDiagnosed(QString deviceId, bool background)
{
    const std::shared_ptr<bool> living = d->alive;
    State &state = *d;
    // A count and not a flag, since dials to one device can overlap: two make 2, the first to end
    // leaves 1, and the second removes the entry.
    ++state.dialsInFlight[deviceId];
    Q_EMIT changed();
    // Also when the dial ends in a failure.
    const auto landed = qScopeGuard([&state, living, deviceId] {
        // state refers into the hub, which may be gone by the time the coroutine ends, so the
        // shared flag is tested first.
        if (!*living)
            return;
        const auto found = state.dialsInFlight.find(deviceId);
        if (found != state.dialsInFlight.end() && --found.value() <= 0)
            state.dialsInFlight.erase(found);
        Q_EMIT state.q->changed();
    });
    auto dialling = state.reverseDial(deviceId, background);
    const ReverseDialOutcome outcome = co_await dialling;
    if (*living)
        state.noteDialOutcome(deviceId, outcome);
    co_return outcome;
}

// Needs a live invite and a stored token, then picks one route: the LAN address if one is known,
// otherwise the presence mailbox. A LAN dial that fails is not retried through the mailbox.
QCoro::Task<ReverseDialOutcome> ConnectivityHub::State::reverseDial(QString deviceId, bool background)
{
    // Runs ahead of the invite check, so a user's dial lifts these holds even when it ends as
    // notHosting. A background dial leaves them alone.
    if (!background) {
        // The user asks for it back: whatever held it off no longer does.
        hungUp.remove(deviceId);
        saidGoodbye.remove(deviceId);
        relayMisses.remove(deviceId);
    }
    if (!invite) {
        logDial(deviceId + u" → notHosting (no live invite)"_s);
        co_return ReverseDialOutcome::notHosting;
    }
    // Copied into the coroutine because this may be gone after any wait; the flag is tested after
    // each co_await before a member is touched.
    const std::shared_ptr<bool> living = alive;
    auto loading = knownDevicesLoaded();
    const bool loaded = co_await loading;
    if (!*living)
        co_return ReverseDialOutcome::unreachable;
    // A store that could not be loaded is handled like a missing token, so it also ends as
    // notPaired.
    const std::optional<QString> token = loaded ? settings.knownDevices->tokenFor(deviceId) : std::nullopt;
    if (!token) {
        logDial(deviceId + u" → notPaired (no proof token stored)"_s);
        co_return ReverseDialOutcome::notPaired;
    }

    const std::optional<KnownDevice> known = knownDevice(deviceId);
    // A computer takes dials on its cast inbox only; its session service
    // is a show of its own.
    const std::optional<LanReachable> reach = known && known->kind == DeviceKind::desktop
        ? computerInboxOf(deviceId)
        : lanReachabilityOf(deviceId);
    if (!reach) {
        auto viaPresence = reverseDialViaPresenceHosted(deviceId, background);
        co_return co_await viaPresence;
    }
    // Hosting may have stopped while the store was loading, and the lines below dereference the
    // invite.
    if (!invite) {
        logDial(deviceId + u" → notHosting (no live invite)"_s);
        co_return ReverseDialOutcome::notHosting;
    }
    // A copy, so the dial keeps what it was sent with even if the hub's invite changes while it
    // waits. Only background dials are marked as reconnects here.
    const SessionInvite sent = background ? invite->copyWith({.reconnect = true}) : *invite;
    auto dialling = dialEach(*reach, sent, *token);
    const LanDial dialled = co_await dialling;
    if (!*living)
        co_return ReverseDialOutcome::unreachable;
    // Any result other than connected or rejected stays unreachable.
    ReverseDialOutcome outcome = ReverseDialOutcome::unreachable;
    if (dialled.result == InviteDialResult::connected)
        outcome = ReverseDialOutcome::connected;
    else if (dialled.result == InviteDialResult::rejected)
        outcome = ReverseDialOutcome::rejected;
    logDial(deviceId + u" @ "_s + dialled.at + u" → "_s + enumName(outcome));
    co_return outcome;
}

// Tries the addresses in turn and stops at the first that gives an answer, a rejection included.
// If the first of three is unreachable and the second rejects, the result is the second's and the
// third is never dialled.
QCoro::Task<ConnectivityHub::State::LanDial> ConnectivityHub::State::dialEach(LanReachable reach,
                                                                              SessionInvite sent,
                                                                              QString token)
{
    const std::shared_ptr<bool> living = alive;
    InviteDialer dialer({.timers = settings.timers, .clock = settings.wallClock});
    const QString ownId = settings.identity.id;
    // The result if there is no address to try: the primary one, unreachable.
    LanDial last{.at = reach.webSocketUri(), .result = InviteDialResult::unreachable};
    for (const QString &uri : reach.webSocketUris()) {
        auto sending = dialer.sendDiagnosed(QUrl(uri), sent, ownId, token);
        const InviteDialResult result = co_await sending;
        if (!*living)
            co_return last;
        last = LanDial{.at = uri, .result = result};
        if (result != InviteDialResult::unreachable)
            break;
    }
    co_return last;
}

// Keeps missedDials, the dials in a row that brought no device in. A failed dial counts at once; a
// taken one waits in answeredDials until the arrival timer decides. notHosting says nothing about
// the device and isn't counted.
void ConnectivityHub::State::noteDialOutcome(const QString &deviceId, ReverseDialOutcome outcome)
{
    if (outcome == ReverseDialOutcome::notHosting)
        return;
    // The device is in already, which ends its row of misses.
    if (channels.contains(deviceId)) {
        missedDials.remove(deviceId);
        return;
    }
    if (outcome != ReverseDialOutcome::connected) {
        ++missedDials[deviceId];
        return;
    }
    ++answeredDials[deviceId];
    // One timer serves all dials taken while it runs, and later ones don't extend it. Dials taken
    // at 0 s and 15 s are both judged at 20 s.
    if (arrivalTimers.contains(deviceId))
        return;
    const std::shared_ptr<bool> living = alive;
    arrivalTimers.insert(deviceId, settings.timers->singleShot(arrivalLimit, [this, living, deviceId] {
        if (!*living)
            return;
        // Timer and count are cleared before the arrival check, so the next taken dial opens a
        // fresh window either way.
        arrivalTimers.remove(deviceId);
        const int answered = answeredDials.take(deviceId);
        if (channels.contains(deviceId))
            return;
        // Adds every dial taken in the window: one earlier miss and two taken dials make 3.
        const int missed = missedDials[deviceId] += answered;
        logDial(deviceId + u" took the call and never came ("_s + QString::number(missed) + u" in a row)"_s);
        Q_EMIT q->changed();
    }));
}

void ConnectivityHub::State::clearDialCounts(const QString &deviceId)
{
    missedDials.remove(deviceId);
    answeredDials.remove(deviceId);
    // Without the cancel, the old timer would still fire and close a window opened later for the
    // same device before its time.
    if (const auto timer = arrivalTimers.find(deviceId); timer != arrivalTimers.end()) {
        settings.timers->cancel(timer.value());
        arrivalTimers.erase(timer);
    }
    relayMisses.remove(deviceId);
}

// Picks the host whose hid is the device and whose sid is missing or empty; a record with a sid is
// a session, not the inbox. No match sends reverseDial to the mailbox.
std::optional<LanReachable> ConnectivityHub::State::computerInboxOf(const QString &deviceId) const
{
    if (!settings.browser)
        return std::nullopt;
    for (const DiscoveredHost &host : settings.browser->hosts()) {
        if (txtValue(host.txt, u"hid") != deviceId || host.service() == AdvertisedService::mesh)
            continue;
        if (!txtValue(host.txt, u"sid").value_or(QString()).isEmpty())
            continue;
        return LanReachable{.primary = host.primaryAddress, .port = host.port, .addresses = {}};
    }
    return std::nullopt;
}

// Answers from the stored presence, and only when that presence is a LAN one; any other kind gives
// nullopt.
std::optional<LanReachable> ConnectivityHub::State::lanReachabilityOf(const QString &deviceId) const
{
    const std::optional<KnownDevice> known = knownDevice(deviceId);
    if (!known)
        return std::nullopt;
    if (const auto *reach = std::get_if<LanReachable>(&known->presence.reachability))
        return *reach;
    return std::nullopt;
}

// The route for a device with no LAN address: stand a reconnect room, then post an invite to it in
// the device's mailbox. Both refusals come first, so no room is set up for a dial that can't be
// sent.
QCoro::Task<ReverseDialOutcome> ConnectivityHub::State::reverseDialViaPresenceHosted(QString deviceId,
                                                                                     bool background)
{
    const std::optional<QUrl> base = settings.relay.presenceBase();
    if (!base) {
        logDial(deviceId + u" → unreachable (no LAN sighting; relay/presence not configured)"_s);
        co_return ReverseDialOutcome::unreachable;
    }
    // "LAN only" keeps every dial off the internet, the mailbox's too.
    if (lanOnly()) {
        logDial(deviceId + u" → unreachable (no LAN sighting; LAN only)"_s);
        co_return ReverseDialOutcome::unreachable;
    }
    const std::shared_ptr<bool> living = alive;
    // Cleared before the room is asked for, because it is read after the wait to tell a relay that
    // is down from other failures.
    roomRelayDown = false;
    auto standing = ensureReconnectRoom(deviceId, std::nullopt);
    const std::optional<SessionInvite> room = co_await standing;
    if (!*living)
        co_return ReverseDialOutcome::unreachable;
    if (!room) {
        const ReverseDialOutcome outcome = roomRelayDown ? ReverseDialOutcome::relayDown
                                                         : ReverseDialOutcome::unreachable;
        logDial(deviceId + u" → "_s + enumName(outcome)
                + u" (no LAN sighting; could not stand a reconnect room)"_s);
        co_return outcome;
    }
    auto posting = reverseDialViaPresenceDiagnosed(deviceId, background, *base, *room);
    const PresenceDialResult result = co_await posting;
    if (!*living)
        co_return ReverseDialOutcome::unreachable;
    ReverseDialOutcome outcome = ReverseDialOutcome::unreachable;
    // Delivered means the mailbox took the dial. It is reported as connected, so noteDialOutcome
    // gives the device its time to arrive.
    if (result == PresenceDialResult::delivered)
        outcome = ReverseDialOutcome::connected;
    else if (result == PresenceDialResult::serverDown)
        outcome = ReverseDialOutcome::relayDown;
    logDial(deviceId + u" → "_s + enumName(outcome) + u" (presence mailbox "_s + enumName(result) + u")"_s);
    co_return outcome;
}

// Seals the invite with the device's token and posts it. A missing token or a failed seal gives
// offline, which the caller reports as unreachable.
QCoro::Task<PresenceDialResult> ConnectivityHub::State::reverseDialViaPresenceDiagnosed(
    QString deviceId, bool background, QUrl base, SessionInvite room)
{
    const std::shared_ptr<bool> living = alive;
    auto loading = knownDevicesLoaded();
    const bool loaded = co_await loading;
    if (!*living || !loaded)
        co_return PresenceDialResult::offline;
    const std::optional<QString> token = settings.knownDevices->tokenFor(deviceId);
    if (!token)
        co_return PresenceDialResult::offline;
    // The room's key never travels: the device derives it from the token
    // that opens the dial.
    const SessionInvite sent = keyless(room).copyWith({.reconnect = background, .relayFirst = true});
    const std::optional<QString> sealed = SealedDial::seal(settings.identity.id, sent, *token,
                                                           *settings.wallClock);
    if (!sealed)
        co_return PresenceDialResult::offline;
    PresenceDialer mailbox({.timers = settings.timers});
    auto posting = mailbox.sendDiagnosed(base, *sealed, settings.identity.id, deviceId);
    // Awaited here instead of handing the task back, so that the local mailbox lives until the
    // post is done.
    co_return co_await posting;
}

} // namespace kestrovale
