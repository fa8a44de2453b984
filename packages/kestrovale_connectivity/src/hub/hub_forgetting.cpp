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
        .onDebtsPaid = {}});
}

void ConnectivityHub::State::settleDebtsOf(const QString &key)
{
    const auto found = channels.find(key);
    if (!unlinkDebts || found == channels.end() || !found->second->trustLink())
        return;
    LinkTrustLink *trust = found->second->trustLink();
    unlinkDebts->settle({key, [trust](bool forget) { return trust->revoke(forget); }});
}

void ConnectivityHub::forgetDevice(const QString &deviceId)
{
    if (!d->settings.knownDevices)
        return;
    d->settings.knownDevices->forget(deviceId);
    if (d->unlinkDebts)
        d->unlinkDebts->owe(deviceId);
    Q_EMIT changed();
}

void ConnectivityHub::demoteToScreen(const QString &deviceId)
{
    if (!d->settings.knownDevices || d->settings.knownDevices->tierFor(deviceId) != DeviceTier::linked)
        return;
    d->settings.knownDevices->demote(deviceId);
    if (d->unlinkDebts)
        d->unlinkDebts->owe(deviceId);
    Q_EMIT changed();
}

} // namespace kestrovale
