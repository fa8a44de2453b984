// Calling back a caster whose cast was lost or whose host closed: a short
// hold, then the automatic reconnect on the LAN or a few dials through its
// presence mailbox.
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/engine/detach.h"
#include "connectivity_log.h"
#include "hub_state.h"

#include <chrono>
#include <variant>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {

namespace {

/// The caster gets a moment to come back by itself first.
constexpr auto callBackHold = 3s;
constexpr auto callBackSpacing = 20s;
// Six dials at most. The first goes out when the 3 s hold ends and the others follow 20 s apart,
// so the last one leaves about 103 s after the hold began.
constexpr int callBacksOffLan = 6;

} // namespace

// Starts the wait over for a caster: the hold, its timer and the dial count all begin afresh,
// however far an earlier round had come.
void ConnectivityHub::State::holdCallBack(const QString &deviceId)
{
    // Kept in wall-clock time because reconnectCandidates compares it with wallNowMs; until it
    // passes, the automatic reconnect skips this device.
    callBackHolds.insert(deviceId, wallNowMs() + std::chrono::milliseconds(callBackHold).count());
    // An older timer left running would fire in the middle of the new hold.
    if (const TimerId pending = callBackTimers.take(deviceId))
        settings.timers->cancel(pending);
    callBackCounts.remove(deviceId);
    const std::shared_ptr<bool> living = alive;
    callBackTimers.insert(deviceId, settings.timers->singleShot(callBackHold, [this, living, deviceId] {
        if (!*living)
            return;
        // The entry of the timer now firing goes first, or callBackOffLan would take it for a
        // pending one and cancel it.
        callBackTimers.remove(deviceId);
        maybeAutoReconnect();
        callBackOffLan(deviceId);
        Q_EMIT q->changed();
    }));
}

void ConnectivityHub::State::callBackOffLan(const QString &deviceId)
{
    if (const TimerId pending = callBackTimers.take(deviceId))
        settings.timers->cancel(pending);
    // Asked again on each round, so a device that came back, hung up or was removed in the
    // meantime ends the series.
    if (!owedCallBack(deviceId)) {
        callBackCounts.remove(deviceId);
        return;
    }
    if (reachableOnLan(deviceId)) {
        // The automatic reconnect dials it on the LAN.
        callBackCounts.remove(deviceId);
        maybeAutoReconnect();
        return;
    }
    const int count = callBackCounts.value(deviceId) + 1;
    callBackCounts.insert(deviceId, count);
    qCInfo(connectivityLog).noquote()
        << u"[cast-in] "_s + deviceId + u": calling back off the LAN ("_s + QString::number(count) + u")"_s;
    detach(reverseDialViaPresenceHosted(deviceId, true), u"calling a caster back"_s);
    // The sixth dial sets no further timer, and the cleared count lets a later round start from
    // one.
    if (count >= callBacksOffLan) {
        callBackCounts.remove(deviceId);
        return;
    }
    const std::shared_ptr<bool> living = alive;
    callBackTimers.insert(deviceId, settings.timers->singleShot(callBackSpacing, [this, living, deviceId] {
        if (*living)
            callBackOffLan(deviceId);
    }));
}

// False once the device is connected, is the current cast host, stands by after a hang-up or
// goodbye, or was removed by the user.
bool ConnectivityHub::State::owedCallBack(const QString &deviceId) const
{
    if (connectedNow(deviceId))
        return false;
    if (castHostId == deviceId || hungUp.contains(deviceId) || saidGoodbye.contains(deviceId))
        return false;
    return !(settings.knownDevices && settings.knownDevices->removedByUser(deviceId));
}

bool ConnectivityHub::State::reachableOnLan(const QString &deviceId) const
{
    const std::optional<KnownDevice> known = knownDevice(deviceId);
    return known && known->presence.sighted
        && std::holds_alternative<LanReachable>(known->presence.reachability);
}

} // namespace kestrovale
