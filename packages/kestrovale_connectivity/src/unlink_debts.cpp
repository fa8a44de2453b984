/*
 * Tells unlinked devices of their unlinking, repeating the notice until it is acknowledged or
 * given up. owe records a debt and tries the open channels at once; settle decides per channel
 * whether to send, wait or drop it. The first send starts a periodic timer, which runs settle
 * again until no open channel has a debt left.
 */
#include "kestrovale/connectivity/unlink_debts.h"

#include "kestrovale/engine/detach.h"

namespace kestrovale {

UnlinkDebts::UnlinkDebts(UnlinkDebtsSettings settings)
    : m_settings(std::move(settings)), m_pacing(m_settings.clock)
{
}

UnlinkDebts::~UnlinkDebts()
{
    if (m_timer)
        m_settings.timers->cancel(*m_timer);
}

void UnlinkDebts::owe(const QString &deviceId)
{
    if (!m_settings.knownDevices->owesUnlinkNotice(deviceId))
        return;
    detach(m_settings.notices->owe(deviceId));
    // A new debt starts with fresh tries, whatever an earlier one had used up.
    m_pacing.forget(deviceId);
    const QList<UnlinkNoticeChannel> channels = m_settings.channels ? m_settings.channels()
                                                                    : QList<UnlinkNoticeChannel>{};
    for (const UnlinkNoticeChannel &channel : channels) {
        if (channel.deviceId == deviceId)
            settle(channel);
    }
}

void UnlinkDebts::settle(const UnlinkNoticeChannel &channel)
{
    const QString &deviceId = channel.deviceId;
    if (!m_settings.notices->owes(deviceId))
        return;
    // A device linked again must not be sent a revocation, so its old debt is dropped.
    if (m_settings.knownDevices->tierFor(deviceId) == DeviceTier::linked) {
        dropStale(deviceId);
        return;
    }
    switch (m_pacing.next(deviceId)) {
    case UnlinkNoticePacing::Step::wait:
        return;
    case UnlinkNoticePacing::Step::send:
        // Sending does not pay the debt; it stands until revokedBy or until the pacing gives up.
        channel.revoke(m_settings.knownDevices->owesForget(deviceId));
        ensureTimer();
        return;
    case UnlinkNoticePacing::Step::giveUp:
        detach(m_settings.notices->settled(deviceId));
        m_settings.knownDevices->clearUnlinkNotice(deviceId);
        return;
    }
}

void UnlinkDebts::dropStale(const QString &deviceId)
{
    detach(m_settings.notices->settled(deviceId));
    m_settings.knownDevices->clearUnlinkNotice(deviceId);
    forgetTries(deviceId);
}

void UnlinkDebts::revokedBy(const QString &deviceId)
{
    detach(m_settings.notices->settled(deviceId));
    forgetTries(deviceId);
}

void UnlinkDebts::forgetTries(const QString &deviceId)
{
    m_pacing.forget(deviceId);
}

void UnlinkDebts::ensureTimer()
{
    if (m_timer)
        return;
    m_timer = m_settings.timers->periodic(tick, [this] { onTick(); });
}

void UnlinkDebts::onTick()
{
    const QList<UnlinkNoticeChannel> channels = m_settings.channels();
    for (const UnlinkNoticeChannel &channel : channels)
        settle(channel);
    // Only devices with a channel count: a debt to an absent one does not keep the timer running.
    for (const UnlinkNoticeChannel &channel : channels) {
        if (m_settings.notices->owes(channel.deviceId))
            return;
    }
    m_settings.timers->cancel(*m_timer);
    // Reset before the callback, so that a debt settled from there can start a new timer.
    m_timer.reset();
    if (m_settings.onDebtsPaid)
        m_settings.onDebtsPaid();
}

} // namespace kestrovale
