// The automatic reconnect of paired devices sighted on the LAN, and what
// the devices panel is told about a device that is away: being brought
// back, standing by or dismissed.
#include "kestrovale/connectivity/mdns_session_browser.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/session/device_registry.h"
#include "connectivity_log.h"
#include "hub_state.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// After this many dials in a row that did not bring a device in, it is no
/// longer shown as being brought back until a new dial runs.
constexpr int missesShownAsAway = 2;

} // namespace

void ConnectivityHub::State::maybeAutoReconnect()
{
    if (!invite)
        return;
    const std::shared_ptr<SecureKnownDevicesStore> store = settings.knownDevices;
    if (!store)
        return;
    const QList<KnownDevice> candidates = reconnectCandidates();
    if (!store->isLoaded()) {
        // The load runs this again once it ended.
        if (!candidates.isEmpty())
            kickTrustLoad();
        return;
    }
    const qint64 now = nowMs();
    for (const KnownDevice &device : candidates) {
        const QString &id = device.id;
        if (!store->record(id) || !store->tokenFor(id) || store->removedByUser(id) || hungUp.contains(id)
            || saidGoodbye.contains(id))
            continue;
        // A device never dialled waits for nothing, however young the clock.
        const auto last = lastDialAt.constFind(id);
        const qint64 wait = last == lastDialAt.constEnd() ? 0 : last.value() + dialSpacingMs - now;
        if (wait <= 0) {
            lastDialAt.insert(id, now);
            detach(
                [](ConnectivityHub *hub, QString deviceId) -> QCoro::Task<void> {
                    auto dialling = hub->reverseDialDiagnosed(std::move(deviceId), true);
                    co_await dialling;
                }(q, id),
                u"dialling a paired device back"_s);
        } else if (!autoReconnectTimer) {
            const std::shared_ptr<bool> living = alive;
            autoReconnectTimer = settings.timers->singleShot(std::chrono::milliseconds(wait), [this, living] {
                if (!*living)
                    return;
                autoReconnectTimer.reset();
                maybeAutoReconnect();
            });
        }
    }
}

QList<KnownDevice> ConnectivityHub::State::reconnectCandidates()
{
    if (!settings.deviceRegistry)
        return {};
    const qint64 now = wallNowMs();
    QList<KnownDevice> candidates;
    for (const KnownDevice &device : settings.deviceRegistry->devices()) {
        const QString &id = device.id;
        if (id == settings.identity.id || device.kind == DeviceKind::desktop || castHostId == id)
            continue;
        if (isHostingNow(id))
            continue;
        // A call-back hold is a wall-clock time, as the cast end sets it.
        if (const auto hold = callBackHolds.find(id); hold != callBackHolds.end()) {
            if (now < hold.value())
                continue;
            callBackHolds.erase(hold);
        }
        if (!device.presence.sighted || connectedNow(id)
            || !std::holds_alternative<LanReachable>(device.presence.reachability))
            continue;
        candidates.append(device);
    }
    return candidates;
}

bool ConnectivityHub::State::isHostingNow(const QString &deviceId) const
{
    if (!freshHosting || !settings.browser)
        return false;
    // A session of the device that ended for this computer (a cast that
    // ended) is not a fresh one to leave the device alone for.
    return freshHosting->isHostingNow(deviceId, settings.browser->hosts(), endedSessions.value(deviceId));
}

bool ConnectivityHub::State::connectedNow(const QString &deviceId) const
{
    if (channels.contains(deviceId))
        return true;
    const MountedSource *source = liveSources.find(deviceId);
    return source && source->online;
}

bool ConnectivityHub::isReconnecting(const QString &deviceId) const
{
    const State &s = *d;
    const std::optional<KnownDevice> known = s.knownDevice(deviceId);
    if (known && known->kind == DeviceKind::desktop)
        return s.dialsInFlight.contains(deviceId);
    const std::shared_ptr<SecureKnownDevicesStore> &store = s.settings.knownDevices;
    if (!store || !store->tokenFor(deviceId) || store->removedByUser(deviceId))
        return false;
    if (isStandingBy(deviceId) || s.connectedNow(deviceId) || joinedHostId() == deviceId
        || s.isHostingNow(deviceId))
        return false;
    if (!s.dialsInFlight.contains(deviceId) && s.missedDials.value(deviceId) >= missesShownAsAway)
        return false;
    return s.lanReachabilityOf(deviceId).has_value();
}

bool ConnectivityHub::isStandingBy(const QString &deviceId) const
{
    return d->hungUp.contains(deviceId) || d->saidGoodbye.contains(deviceId) || d->castHostId == deviceId;
}

bool ConnectivityHub::saidGoodbye(const QString &deviceId) const
{
    return d->saidGoodbye.contains(deviceId);
}

bool ConnectivityHub::isDismissed(const KnownDevice &device) const
{
    return !device.paired && d->settings.knownDevices && d->settings.knownDevices->removedByUser(device.id);
}

} // namespace kestrovale
