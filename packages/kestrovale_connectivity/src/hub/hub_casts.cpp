// Casts to this computer: the cast queue, accepting and declining, the
// lost timer and calling a lost caster back.
#include "connectivity_log.h"
#include "hub_state.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

QCoro::Task<void> ConnectivityHub::startCastInbox()
{
    co_return;
}

QCoro::Task<void> ConnectivityHub::stopCastInbox()
{
    co_return;
}

std::optional<int> ConnectivityHub::castInboxPort() const
{
    return d->inbox ? d->inbox->lanPort() : std::nullopt;
}

std::optional<QString> ConnectivityHub::castingDeviceId() const
{
    return d->castHostId;
}

bool ConnectivityHub::acceptingCast() const
{
    return d->acceptingCast;
}

std::optional<QDateTime> ConnectivityHub::castLostDeadline() const
{
    return d->castLostDeadline;
}

QString ConnectivityHub::castSourceName() const
{
    return d->castHostName;
}

void ConnectivityHub::castLostElapsed() {}

QCoro::Task<void> ConnectivityHub::declineCast()
{
    co_return;
}

void ConnectivityHub::State::onCastInvite(const SessionInvite &dialled, const QString &senderId)
{
    Q_UNUSED(dialled);
    Q_UNUSED(senderId);
}

void ConnectivityHub::State::answerScreenCall(const ScreenCallRequest &request)
{
    answerCall(request);
}

void ConnectivityHub::State::checkCastScreens() {}

} // namespace kestrovale
