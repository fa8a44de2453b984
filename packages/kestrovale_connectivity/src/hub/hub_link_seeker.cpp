// Seeking linked devices that are away while this computer hosts: which
// ones are sought, how often one is dialled back, and how long a device
// that only the relay could reach is left alone after it kept missing.
#include "kestrovale/connectivity/mdns_session_browser.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/session/device_registry.h"
#include "kestrovale/session/discovery_records.h"
#include "connectivity_log.h"
#include "hub_state.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {

namespace {

// Both parameters are taken by value, so the coroutine's frame owns the task and the callback
// until the dial has ended, long after the detaching caller returned.
QCoro::Task<void> afterDial(QCoro::Task<ReverseDialOutcome> dialling,
                            std::function<void(ReverseDialOutcome)> then)
{
    const ReverseDialOutcome outcome = co_await dialling;
    then(outcome);
}

} // namespace

// Gives the least time between relay tries from how long a device has been missing. The limits
// belong to the longer gap: 9 minutes gives no gap, exactly 10 minutes gives 15 minutes, and
// exactly 2 hours gives one hour.
std::chrono::seconds ConnectivityHub::relayGapAfterMisses(std::chrono::seconds missingFor)
{
    if (missingFor < 10min)
        return 0s;
    if (missingFor < 2h)
        return 15min;
    return 1h;
}

// Built on first use and then kept. Its callbacks hold the living flag by value and test it before
// touching any member, so a call that comes after the hub is gone finds no devices and dials
// nobody.
LinkSeeker &ConnectivityHub::State::seeker()
{
    if (!linkSeeker) {
        const std::shared_ptr<bool> living = alive;
        linkSeeker = std::make_unique<LinkSeeker>(LinkSeekerSettings{
            .soughtDevices = [this, living] { return *living ? soughtDevices() : QStringList(); },
            .isConnected =
                [this, living](const QString &deviceId) { return *living && channels.contains(deviceId); },
            .reach =
                [this, living](const QString &deviceId, bool) {
                    if (*living)
                        reachLinked(deviceId);
                },
            .log = [](const QString &line) { qCDebug(connectivityLog).noquote() << u"[links] "_s + line; },
            .timers = settings.timers,
        });
    }
    return *linkSeeker;
}

// Lists the linked devices worth dialling now, worked out afresh at each call. It is empty while
// not hosting and until the store is loaded.
QStringList ConnectivityHub::State::soughtDevices()
{
    const std::shared_ptr<SecureKnownDevicesStore> store = settings.knownDevices;
    if (!hostSession || !store || !store->isLoaded())
        return {};
    // Milliseconds on the monotonic clock, the unit that the values in callBackHolds are compared
    // in.
    const qint64 now = settings.clock->nowMicroseconds() / 1000;
    const QList<DiscoveredHost> sighted = settings.browser ? settings.browser->hosts()
                                                           : QList<DiscoveredHost>();
    const QList<KnownDevice> registry = settings.deviceRegistry ? settings.deviceRegistry->devices()
                                                                : QList<KnownDevice>();
    // A device that advertises a session of its own is left out; it is recognised by the "hid"
    // entry of its advert.
    const auto hostsOwnSession = [&sighted](const QString &deviceId) {
        return std::any_of(sighted.begin(), sighted.end(), [&deviceId](const DiscoveredHost &host) {
            return host.service() == AdvertisedService::session && txtValue(host.txt, u"hid") == deviceId;
        });
    };
    const auto isDesktop = [&registry](const QString &deviceId) {
        return std::any_of(registry.begin(), registry.end(), [&deviceId](const KnownDevice &device) {
            return device.id == deviceId && device.kind == DeviceKind::desktop;
        });
    };

    QStringList sought;
    for (const QString &deviceId : store->linkedDeviceIds()) {
        if (deviceId == settings.identity.id)
            continue;
        const std::optional<KnownDeviceRecord> record = store->record(deviceId);
        // Being listed as linked is not enough: the device also needs a record and a token, and
        // must not have been removed by the user.
        if (!record || !store->tokenFor(deviceId) || store->removedByUser(deviceId))
            continue;
        if (hungUp.contains(deviceId) || saidGoodbye.contains(deviceId) || hostsOwnSession(deviceId))
            continue;
        // A hold ends at its own time: with a hold until 5000 the device is passed over at 4999,
        // and at 5000 the entry is erased and the checks go on.
        if (const auto hold = callBackHolds.find(deviceId); hold != callBackHolds.end()) {
            if (now < hold.value())
                continue;
            callBackHolds.erase(hold);
        }
        // A computer dials this one itself; dialling it back would only
        // make two shows of one.
        if (record->kind == DeviceKind::desktop || isDesktop(deviceId))
            continue;
        sought.append(deviceId);
    }
    return sought;
}

// Dials one device back unless it was dialled too recently or its relay try is still held. The
// dial is detached, and its outcome comes back later through the callback.
void ConnectivityHub::State::reachLinked(const QString &deviceId)
{
    if (!hostSession)
        return;
    // Spaced on the monotonic clock: a wall clock set back must not hold
    // the next dial off for as long as it went back.
    const qint64 now = settings.clock->nowMicroseconds() / 1000;
    if (const auto last = lastDialAt.constFind(deviceId);
        last != lastDialAt.constEnd() && now - last.value() < dialSpacingMs)
        return;
    bool onLan = false;
    if (settings.deviceRegistry) {
        for (const KnownDevice &device : settings.deviceRegistry->devices())
            if (device.id == deviceId && std::holds_alternative<LanReachable>(device.presence.reachability))
                onLan = true;
    }
    // Being seen on the LAN passes over the relay hold altogether, so a device that comes home is
    // dialled without waiting out its gap.
    const bool relayOnly = !onLan;
    if (relayOnly && !relayLegDue(deviceId))
        return;
    // Noted only once the dial is really going out. A try held by relayLegDue() does not push the
    // next one back.
    lastDialAt.insert(deviceId, now);

    const std::shared_ptr<bool> living = alive;
    detach(afterDial(q->reverseDialDiagnosed(deviceId, true),
                     [this, living, deviceId, startedMs = now, relayOnly](ReverseDialOutcome outcome) {
                         if (!*living)
                             return;
                         // Success wipes the miss record. Only relay tries that ended unreachable
                         // or with the relay down extend it; other outcomes, and misses of a
                         // device seen on the LAN, leave it untouched.
                         if (outcome == ReverseDialOutcome::connected) {
                             relayMisses.remove(deviceId);
                         } else if (relayOnly
                                    && (outcome == ReverseDialOutcome::unreachable
                                        || outcome == ReverseDialOutcome::relayDown)) {
                             // The first miss is kept and only the last one moves on, so the
                             // missing time grows over repeated tries. Misses of dials started at
                             // 100000 and 400000 leave firstMs 100000 and lastMs 400000.
                             const auto known = relayMisses.constFind(deviceId);
                             const qint64 first = known != relayMisses.constEnd() ? known->firstMs
                                                                                  : startedMs;
                             relayMisses.insert(deviceId, RelayMisses{.firstMs = first, .lastMs = startedMs});
                         }
                     }),
           u"dialling a linked device back"_s);
}

// Tells whether a device that is not seen on the LAN may be tried again. One without a recorded
// miss is due at once.
bool ConnectivityHub::State::relayLegDue(const QString &deviceId)
{
    const auto found = relayMisses.constFind(deviceId);
    if (found == relayMisses.constEnd())
        return true;
    const qint64 now = settings.clock->nowMicroseconds() / 1000;
    // The gap follows from the time since the first miss but is counted from the last. With misses
    // at 0 and 11 minutes, a call at 12 minutes finds a 15-minute gap and waits until minute 26.
    // The gap is worked out anew at each call, so a wait that runs past the 2-hour mark stretches
    // to an hour.
    const qint64 holdMs = std::chrono::milliseconds(
                              relayGapAfterMisses(std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::milliseconds(now - found->firstMs))))
                              .count();
    if (now - found->lastMs >= holdMs)
        return true;
    qCDebug(connectivityLog).noquote()
        << u"[links] %1: relay try held (missing since %2, next after %3)"_s.arg(
               deviceId, QString::number(found->firstMs), QString::number(found->lastMs + holdMs));
    return false;
}

// Reports to the seeker only what changed since the last call. If it was told of A and B and the
// channels now hold B and C, C is noted up, A is noted down and B is not mentioned.
void ConnectivityHub::State::tellLinkSeeker()
{
    QSet<QString> current;
    for (const auto &[key, channel] : channels)
        current.insert(key);
    LinkSeeker &told = seeker();
    for (const QString &deviceId : current) {
        if (toldSeeker.contains(deviceId))
            continue;
        // A device that has a channel is no longer missing, whichever side made the connection, so
        // its next absence starts without a relay gap.
        relayMisses.remove(deviceId);
        told.noteUp(deviceId);
    }
    for (const QString &deviceId : std::as_const(toldSeeker)) {
        if (!current.contains(deviceId))
            told.noteDown(deviceId);
    }
    // Stored after both loops, as they compare against the earlier set; the refresh then works
    // from the updated picture.
    toldSeeker = current;
    told.refresh();
}

void ConnectivityHub::State::activateSeeker(bool active)
{
    // Loading is set going here because soughtDevices() lists nothing until the store is loaded.
    if (active)
        kickTrustLoad();
    seeker().setActive(active);
}

} // namespace kestrovale
