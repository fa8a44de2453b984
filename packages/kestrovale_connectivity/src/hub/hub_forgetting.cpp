// Forgetting and demoting known devices, and paying the unlink notices
// that they are owed for it.
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "hub_state.h"

namespace kestrovale {

void ConnectivityHub::State::makeUnlinkDebts()
{
    if (!settings.knownDevices || !settings.unlinkNotices)
        return;
    unlinkDebts = std::make_unique<UnlinkDebts>(UnlinkDebtsSettings{
        .knownDevices = settings.knownDevices,
        .notices = settings.unlinkNotices,
        .clock = settings.clock,
        .timers = settings.timers,
        .channels =
            [this] {
                QList<UnlinkNoticeChannel> withTrust;
                for (const auto &[key, channel] : channels) {
                    if (LinkTrustLink *trust = channel->trustLink())
                        withTrust.append({key, [trust](bool forget) { return trust->revoke(forget); }});
                }
                return withTrust;
            },
        .onDebtsPaid = [this] { hangUpOnRemoved(); }});
}

void ConnectivityHub::State::settleDebtsOf(const QString &key)
{
    const auto found = channels.find(key);
    if (!unlinkDebts || found == channels.end() || !found->second->trustLink())
        return;
    LinkTrustLink *trust = found->second->trustLink();
    unlinkDebts->settle({key, [trust](bool forget) { return trust->revoke(forget); }});
}

QCoro::Task<bool> ConnectivityHub::State::knownDevicesLoaded()
{
    const std::shared_ptr<SecureKnownDevicesStore> store = settings.knownDevices;
    if (!store)
        co_return false;
    if (!store->isLoaded()) {
        const std::shared_ptr<bool> living = alive;
        auto loading = store->load();
        co_await loading;
        if (!*living)
            co_return false;
    }
    co_return true;
}

QCoro::Task<void> ConnectivityHub::forgetDevice(QString deviceId)
{
    State *state = d.get();
    auto loading = state->knownDevicesLoaded();
    if (!co_await loading)
        co_return;
    state->settings.knownDevices->forget(deviceId);
    // Owed only when the store now owes it (a linked or owed device); the
    // notice goes at once when the device is a member with a trust link.
    if (state->unlinkDebts)
        state->unlinkDebts->owe(deviceId);
    state->hangUpOnRemoved();
    state->dropSource(deviceId);
    Q_EMIT changed();
}

QCoro::Task<void> ConnectivityHub::demoteToScreen(QString deviceId)
{
    State *state = d.get();
    auto loading = state->knownDevicesLoaded();
    if (!co_await loading)
        co_return;
    const std::shared_ptr<SecureKnownDevicesStore> store = state->settings.knownDevices;
    if (store->tierFor(deviceId) != DeviceTier::linked)
        co_return;
    store->demote(deviceId);
    // Counted from nothing, so that four notices go even after earlier ones.
    if (state->unlinkDebts)
        state->unlinkDebts->owe(deviceId);
    Q_EMIT changed();
}

} // namespace kestrovale
