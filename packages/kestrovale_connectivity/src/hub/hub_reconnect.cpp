// Bringing paired devices back into this computer's show: reverse dials to
// their LAN inbox or presence mailbox, the automatic reconnect and the
// count of dials that never brought a device in.
#include "connectivity_log.h"
#include "hub_state.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

QCoro::Task<bool> ConnectivityHub::reconnect(QString deviceId)
{
    auto dialling = reconnectDiagnosed(std::move(deviceId));
    co_return co_await dialling == ReverseDialOutcome::connected;
}

QCoro::Task<ReverseDialOutcome> ConnectivityHub::reconnectDiagnosed(QString deviceId)
{
    return reverseDialDiagnosed(std::move(deviceId));
}

QCoro::Task<ReverseDialOutcome> ConnectivityHub::reverseDialDiagnosed(QString deviceId, bool background)
{
    Q_UNUSED(deviceId);
    Q_UNUSED(background);
    co_return ReverseDialOutcome::notHosting;
}

bool ConnectivityHub::isReconnecting(const QString &deviceId) const
{
    Q_UNUSED(deviceId);
    return false;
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
    Q_UNUSED(device);
    return false;
}

void ConnectivityHub::State::maybeAutoReconnect() {}

QCoro::Task<ReverseDialOutcome> ConnectivityHub::State::reverseDialViaPresenceHosted(QString deviceId,
                                                                                     bool background)
{
    Q_UNUSED(deviceId);
    Q_UNUSED(background);
    co_return ReverseDialOutcome::unreachable;
}

void ConnectivityHub::State::clearDialCounts(const QString &deviceId)
{
    Q_UNUSED(deviceId);
}

} // namespace kestrovale
