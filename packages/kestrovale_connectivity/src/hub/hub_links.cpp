// Links with members: one engine per device, the requests waiting for an
// answer, the offers waiting for the user, and what a stored link changes.
#include "kestrovale/connectivity/known_device_links.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/engine/detach.h"
#include "connectivity_log.h"
#include "hub_state.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// Once the request has its answer: its time-out goes and listeners hear.
QCoro::Task<void> endOfRequest(std::shared_ptr<QueuedOneShot<LinkResult>> shot,
                               std::shared_ptr<TimerSource> timerSource, TimerId timeout,
                               ConnectivityHub *hub, std::shared_ptr<bool> hubAlive)
{
    auto waiting = shot->wait();
    co_await waiting;
    // Also reached when the time-out itself completed the request; otherwise this keeps it from
    // firing later.
    timerSource->cancel(timeout);
    // The plain hub pointer may be used only after this test.
    if (*hubAlive)
        Q_EMIT hub->changed();
}

} // namespace

// Builds the engine for one peer and registers it under the peer's id. The callbacks capture the
// living flag because the engine is shared and may outlast this state; each tests it before using
// `this`.
std::shared_ptr<LinkEngine> ConnectivityHub::State::makeLinkEngine(
    const QString &peerName, const QString &peerId, std::function<void(const SessionMessage &message)> send)
{
    const std::shared_ptr<bool> living = alive;
    const LinkChannel channel{.ownId = settings.identity.id,
                              .ownName = settings.identity.name,
                              .peerId = peerId,
                              .peerName = peerName,
                              .send = std::move(send)};
    std::shared_ptr<LinkEngine> engine = makeKnownDeviceLinkEngine(
        settings.knownDevices, channel,
        [this, living, peerId](const IncomingLinkOffer &offer) {
            if (!*living)
                return;
            qCInfo(connectivityLog).noquote() << u"[link] offer from "_s + peerId;
            Q_EMIT q->linkRequests(offer);
        },
        [this, living, peerId](LinkResult result) {
            if (*living)
                completeLinkRequest(peerId, result);
        },
        [this, living, peerId] {
            if (*living)
                linkSucceeded(peerId);
        });
    // The engine it replaces stays with whoever holds it: a member channel
    // stops its own as it closes.
    linkEngines[peerId] = engine;
    return engine;
}

void ConnectivityHub::State::linkSucceeded(const QString &deviceId)
{
    // The store's link already allowed the device again and cleared what
    // was owed to it; a notice still queued would unlink it once more.
    if (unlinkDebts)
        unlinkDebts->dropStale(deviceId);
    reevaluateLibrarySharing();
    Q_EMIT q->changed();
}

// Called for each result an engine reports, whether or not a request still waits. Example: an
// offer creates a token, the request times out, then the device declines: no request is pending,
// but the mark is still set, so the token is dropped. Had it accepted late, only the mark would
// go.
void ConnectivityHub::State::completeLinkRequest(const QString &deviceId, LinkResult result)
{
    // An offer nobody confirmed leaves no usable token behind, also when
    // its answer comes after the request gave up waiting.
    if (speculativeLinkIds.remove(deviceId) && result != LinkResult::linked && settings.knownDevices)
        settings.knownDevices->dropSpeculativeToken(deviceId);
    // Taken out of the map before it is completed, so whoever hears of the result finds no pending
    // request and may start a new one.
    if (const std::shared_ptr<QueuedOneShot<LinkResult>> pending = pendingLinks.take(deviceId))
        pending->complete(result);
}

void ConnectivityHub::State::dropLinkEngine(const QString &peerId)
{
    const auto found = linkEngines.find(peerId);
    if (found != linkEngines.end()) {
        // This copy keeps the engine alive past the erase. It leaves the map before it is stopped,
        // so code that runs during stop() or on the signal no longer finds it.
        const std::shared_ptr<LinkEngine> engine = found->second;
        linkEngines.erase(found);
        engine->stop();
        Q_EMIT q->linkOffersWithdrawn(peerId);
    }
    speculativeLinkIds.remove(peerId);
    if (const std::shared_ptr<QueuedOneShot<LinkResult>> pending = pendingLinks.take(peerId))
        pending->complete(LinkResult::noAnswer);
}

void ConnectivityHub::State::teardownLinkEngines()
{
    // The map is emptied first and the engines are walked in a local copy: a listener to
    // linkOffersWithdrawn may look up or change linkEngines without disturbing this loop.
    const std::map<QString, std::shared_ptr<LinkEngine>> engines = std::exchange(linkEngines, {});
    for (const auto &[peerId, engine] : engines) {
        engine->stop();
        Q_EMIT q->linkOffersWithdrawn(peerId);
    }
    speculativeLinkIds.clear();
    // Emptied before completing, for the same reason, and each waiting requestLink gets its
    // answer.
    for (const std::shared_ptr<QueuedOneShot<LinkResult>> &pending : std::exchange(pendingLinks, {}))
        pending->complete(LinkResult::noAnswer);
}

void ConnectivityHub::State::kickTrustLoad()
{
    // The load is started once. Without a store the flag stays unset, so such a call does not use
    // up the one start.
    if (trustLoadStarted || !settings.knownDevices)
        return;
    trustLoadStarted = true;
    detach(tellSeekerOnceLoaded(), u"loading the known devices"_s);
}

QCoro::Task<void> ConnectivityHub::State::tellSeekerOnceLoaded()
{
    // A load that failed ends here quietly: no seeker is told, no reconnect is tried and no change
    // is signalled.
    auto loading = knownDevicesLoaded();
    if (!co_await loading)
        co_return;
    tellLinkSeeker();
    maybeAutoReconnect();
    Q_EMIT q->changed();
}

// Callers asking for the same device share one request: a second call while the first waits sends
// no new offer and gets the same result. Without an engine for the device, or without a store, the
// answer is noAnswer at once.
QCoro::Task<LinkResult> ConnectivityHub::requestLink(QString deviceId)
{
    const std::shared_ptr<bool> alive = d->alive;
    auto loading = d->knownDevicesLoaded();
    if (!co_await loading || !*alive)
        co_return LinkResult::noAnswer;
    const auto found = d->linkEngines.find(deviceId);
    if (found == d->linkEngines.end() || !d->settings.knownDevices)
        co_return LinkResult::noAnswer;

    std::shared_ptr<QueuedOneShot<LinkResult>> pending = d->pendingLinks.value(deviceId);
    if (!pending) {
        pending = QueuedOneShot<LinkResult>::make(this);
        // Registered before offer(), because an answer may come from within that call and
        // completeLinkRequest finds the request only here.
        d->pendingLinks.insert(deviceId, pending);
        SecureKnownDevicesStore &store = *d->settings.knownDevices;
        // Compared with the state after offer(): only a token that the offer itself brought is
        // speculative. A device that already had one keeps it when it declines being linked again.
        const bool heldToken = store.tokenFor(deviceId).has_value();
        // Held by its own pointer, since the callbacks run by offer() may change the map and leave
        // `found` invalid.
        const std::shared_ptr<LinkEngine> engine = found->second;
        engine->offer();
        if (!heldToken && store.tokenFor(deviceId) && !pending->isCompleted())
            d->speculativeLinkIds.insert(deviceId);
        Q_EMIT changed();
        // The engine keeps waiting after this: a late answer still counts.
        const TimerId timer = d->settings.timers->singleShot(
            linkRequestTimeout, [this, alive, deviceId, pending] {
                if (!*alive)
                    return;
                // Removed only if the entry is still this request. A newer one under the same
                // device id must not be thrown out by an older timer.
                if (d->pendingLinks.value(deviceId) == pending)
                    d->pendingLinks.remove(deviceId);
                pending->complete(LinkResult::noAnswer);
            });
        detach(endOfRequest(pending, d->settings.timers, timer, this, alive), u"a link request"_s);
    }
    auto waiting = pending->wait();
    const LinkResult result = co_await waiting;
    co_return result;
}

// Only the device id of the offer is used: the answer goes to the engine the device has now. If
// that engine is gone, nothing happens.
void ConnectivityHub::respondToLink(const IncomingLinkOffer &offer, bool accept)
{
    const auto found = d->linkEngines.find(offer.deviceId);
    if (found == d->linkEngines.end())
        return;
    // Held here because accepting can run callbacks that replace or drop the map's entry.
    const std::shared_ptr<LinkEngine> engine = found->second;
    if (accept)
        engine->accept();
    else
        engine->decline();
}

// An offer shown to the user can go stale. This is true only while the device's engine is
// registered, not stopped and still has an offer waiting.
bool ConnectivityHub::canAnswerLink(const IncomingLinkOffer &offer) const
{
    const auto found = d->linkEngines.find(offer.deviceId);
    return found != d->linkEngines.end() && !found->second->isStopped() && found->second->pendingOffer();
}

bool ConnectivityHub::canLinkMoreDevices() const
{
    return d->settings.knownDevices && d->settings.knownDevices->canLinkMore();
}

// A request that is completed but still in the map counts as not pending.
bool ConnectivityHub::isLinkPending(const QString &deviceId) const
{
    const std::shared_ptr<QueuedOneShot<LinkResult>> pending = d->pendingLinks.value(deviceId);
    return pending && !pending->isCompleted();
}

// True when the device was hung up on, or when it has no source left.
bool ConnectivityHub::linkCalledOff(const QString &deviceId) const
{
    return isHungUp(deviceId) || !sourceFor(deviceId).has_value();
}

} // namespace kestrovale
