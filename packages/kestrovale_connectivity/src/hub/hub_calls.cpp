// Calling a phone, tablet or computer to be a screen of this computer's
// show: the version gate, then each carrier in turn within one budget of
// 12 s, the screen call placed over the first that opens.
#include "kestrovale/connectivity/own_screens.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/session/encrypted_session_transport.h"
#include "kestrovale/session/protocol_outcome.h"
#include "kestrovale/session/relay_http_status.h"
#include "kestrovale/session/screen_caller.h"
#include "carrier_opening.h"
#include "connectivity_log.h"
#include "hub_state.h"

#include <QUrl>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {

namespace {

/// A refused or broken WebSocket without a status, or one of 500 and up:
/// the relay's own side failed, not the device.
bool serverSideFailure(const QString &error)
{
    // An error without a status counts as the relay's failure below, so a timeout has to be ruled
    // out first.
    if (error == carrierTimeout)
        return false;
    const std::optional<int> status = relayHttpStatus(error);
    // A 503 or no status at all gives true, a 404 gives false.
    return !status || *status >= 500;
}

// The relay's state matters only when no carrier got an answer; any answer from the device
// outranks it.
DeviceCallOutcome outcomeOf(ScreenCallResult result, bool relayDown)
{
    switch (result) {
    case ScreenCallResult::answered:
    // A call still waiting for its answer has reached the device, so it counts as delivered.
    case ScreenCallResult::pending:
        return DeviceCallOutcome::delivered;
    case ScreenCallResult::refused:
        return DeviceCallOutcome::codeRefused;
    case ScreenCallResult::unsupported:
    case ScreenCallResult::peerOutdated:
        return DeviceCallOutcome::peerOutdated;
    case ScreenCallResult::selfOutdated:
        return DeviceCallOutcome::appOutdated;
    case ScreenCallResult::declined:
        return DeviceCallOutcome::busy;
    case ScreenCallResult::unreachable:
        break;
    }
    return relayDown ? DeviceCallOutcome::relayDown : DeviceCallOutcome::unreachable;
}

} // namespace

// Gives an outcome only when the call must stop here; an empty result lets it go on.
std::optional<DeviceCallOutcome> ConnectivityHub::State::versionGate(qint64 version, const QString &tag,
                                                                     const QString &label) const
{
    // Version 0 is let through without being judged.
    if (version == 0)
        return std::nullopt;
    const ProtocolOutcome outcome = protocolOutcomeFor(version);
    if (outcome != ProtocolOutcome::selfOutdated && outcome != ProtocolOutcome::peerOutdated)
        return std::nullopt;
    qCInfo(connectivityLog).noquote() << tag + label + u" → "_s + enumName(outcome);
    return outcome == ProtocolOutcome::selfOutdated ? DeviceCallOutcome::appOutdated
                                                    : DeviceCallOutcome::peerOutdated;
}

// Starts hosting when there is no session yet, and tells whether there is now both a session and
// an invite to hand over. The strings are taken by value because the coroutine may outlive the
// caller's own.
QCoro::Task<bool> ConnectivityHub::State::hostForCall(QString tag, QString label)
{
    const std::shared_ptr<bool> living = alive;
    if (!hostSession) {
        auto hosting = start();
        co_await hosting;
        // The hub may have gone while hosting started, so no member is touched before this check.
        if (!*living)
            co_return false;
        if (!hostSession)
            qCInfo(connectivityLog).noquote()
                << tag + label + u" → notHosting (the LAN leg would not open)"_s;
    }
    // callDevice reads the invite without a further check and relies on it being set here.
    co_return hostSession &&invite.has_value();
}

// Checks what can be refused without any connection first, then makes sure this computer hosts,
// then tries the carriers one after the other. The alive flag is read after each wait that is
// followed by further use of the hub, and a hub gone by then ends the call.
QCoro::Task<DeviceCallOutcome> ConnectivityHub::callDevice(SessionInvite called, bool assumeCalls)
{
    const QString tag = u"[call-out] "_s;
    const QString label = called.name && !called.name->isEmpty() ? *called.name : called.host;
    if (const std::optional<DeviceCallOutcome> refused = d->versionGate(called.version, tag, label))
        co_return *refused;
    // assumeCalls lets the caller go ahead although the invite does not say that the device takes
    // calls.
    if (!called.takesCalls && !assumeCalls) {
        qCInfo(connectivityLog).noquote() << tag + label + u" → peerOutdated (its invite takes no calls)"_s;
        co_return DeviceCallOutcome::peerOutdated;
    }
    const std::shared_ptr<bool> alive = d->alive;
    auto hosting = d->hostForCall(tag, label);
    if (!co_await hosting || !*alive)
        co_return DeviceCallOutcome::notHosting;
    if (isOwnInvite(d->invite, called))
        co_return DeviceCallOutcome::ownCode;

    // Each carrier pairs a way to reach the device with the invite handed
    // over it; a device on the relay is told to come back the same way.
    struct Carrier {
        bool relay = false;
        SessionInvite handedOver;
    };
    const SessionInvite own = *d->invite;
    const bool useRelay = called.relay.has_value() && !d->lanOnly();
    QList<Carrier> carriers;
    // The LAN comes first when it is tried at all. An invite marked relayFirst drops it, leaving
    // the relay as the one carrier, unless the relay cannot be used here; then the LAN is still
    // tried.
    if (!(called.relayFirst && useRelay))
        carriers.append(Carrier{.relay = false, .handedOver = own});
    // Only an invite that has a relay of its own can be marked relayFirst; otherwise the plain one
    // is handed over.
    if (useRelay)
        carriers.append(Carrier{.relay = true,
                                .handedOver = own.relay ? own.copyWith({.relayFirst = true}) : own});

    const ConnectivityHubSettings &settings = d->settings;
    // Timers, clock and dialers are copied out of the settings, so the loop does not reach back
    // into the hub for them between its waits.
    const std::shared_ptr<TimerSource> timers = settings.timers;
    const std::shared_ptr<MonotonicClock> clock = settings.clock;
    const ClientDialers dialers = settings.dialers;
    const ScreenCallerIdentity caller{.deviceId = settings.identity.id,
                                      .name = settings.identity.name,
                                      .kind = settings.identity.kind};
    const qint64 startedUs = clock->nowMicroseconds();
    // One budget covers opening and placing on all carriers: a LAN attempt that fails after 5 s
    // leaves 7 of the 12 s for the relay.
    const auto timeLeft = [clock, startedUs] {
        return callBudget - std::chrono::microseconds(clock->nowMicroseconds() - startedUs);
    };

    ScreenCallResult result = ScreenCallResult::unreachable;
    bool relayDown = false;
    for (qsizetype index = 0; index < carriers.size(); ++index) {
        const Carrier &carrier = carriers[index];
        if (timeLeft() <= 0us)
            break;
        auto opening = openWithin(carrier.relay
                                      ? dialers.relayMember(QUrl(called.relay->room), called.relay->token)
                                      : dialers.lanOnce(QUrl(called.webSocketUri())),
                                  timeLeft(), timers);
        OpenedTransport opened = co_await opening;
        // A transport that opened after the hub went away has no other owner left to close it.
        if (!*alive) {
            if (opened.ok())
                co_await closeTransport(std::move(opened).value());
            co_return DeviceCallOutcome::unreachable;
        }
        std::unique_ptr<SessionTransport> transport;
        QString failure;
        // The relay leg is sealed with the key from the called invite before anything is sent over
        // it. The LAN transport is used as it opened.
        if (opened.ok() && carrier.relay) {
            auto sealed = EncryptedSessionTransport::wrap(std::move(opened).value(), called.relay->key);
            if (sealed.ok())
                transport = std::move(sealed).value();
            else
                failure = sealed.error();
        } else if (opened.ok()) {
            transport = std::move(opened).value();
        } else {
            failure = opened.error();
            // Judged on the failure to open the relay, which is always the last carrier. A failed
            // sealing does not count as the relay being down.
            if (useRelay && carrier.relay && index == carriers.size() - 1 && serverSideFailure(failure))
                relayDown = true;
        }
        // A carrier that failed to open or to be sealed leaves the result at unreachable, and the
        // next one gets its turn.
        if (!transport) {
            qCInfo(connectivityLog).noquote() << u"[call-out] carrier failed: "_s + failure;
            continue;
        }
        const std::chrono::microseconds left = timeLeft();
        // Opening may have used up the budget. The transport is still ours at this point and is
        // closed here; past it, the screen caller takes it over.
        if (left <= 0us) {
            co_await closeTransport(std::move(transport));
            break;
        }
        ScreenCaller screenCaller({.timers = timers});
        auto placing = screenCaller.place(std::move(transport), called, carrier.handedOver, caller,
                                          std::chrono::duration_cast<std::chrono::milliseconds>(left));
        result = co_await placing;
        if (!*alive)
            co_return DeviceCallOutcome::unreachable;
        // Any real answer ends the search. A device that declines over the LAN is not called a
        // second time over the relay; only unreachable moves on.
        if (result != ScreenCallResult::unreachable)
            break;
    }
    const DeviceCallOutcome outcome = outcomeOf(result, relayDown);
    qCInfo(connectivityLog).noquote() << tag + label + u" → "_s + enumName(outcome);
    co_return outcome;
}

} // namespace kestrovale
