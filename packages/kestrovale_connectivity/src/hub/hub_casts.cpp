// Casts to this computer: the cast queue, accepting and declining, the
// lost timer and calling a lost caster back.
#include "kestrovale/engine/detach.h"
#include "kestrovale/session/transport_member_session.h"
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
    // Stand-in until casts in land: join as the caller's display, bridge
    // while joined, stop at the end.
    const SessionInvite &callers = request.invite;
    HostControl::Join join{.address = callers.webSocketUri(),
                           .credential = callers.joinCredential(),
                           .role = SessionRole::display,
                           .relay = callers.relay,
                           .lanFirst = !callers.relayFirst};
    const QString name = callers.name.value_or(request.name);
    detach(
        [](State *self, std::shared_ptr<bool> living, HostControl::Join joining,
           QString hostName) -> QCoro::Task<void> {
            auto joiningTask = self->q->join(std::move(joining), hostName);
            const bool joined = co_await joiningTask;
            if (!*living || !joined || !self->control.session())
                co_return;
            TransportMemberSession *session = self->control.session();
            self->startCastBridge(*session);
            self->startCastVoice(*session);
            auto ended = std::make_shared<QMetaObject::Connection>();
            *ended = QObject::connect(&self->control, &HostControl::changed, self->q, [self, session, ended] {
                if (self->control.session() == session && !isTerminal(session->connectionState()))
                    return;
                QObject::disconnect(*ended);
                self->stopCastVoice();
                self->stopCastBridge(true);
            });
        }(this, alive, std::move(join), name),
        u"answering a screen call"_s);
}

void ConnectivityHub::State::checkCastScreens() {}

} // namespace kestrovale
