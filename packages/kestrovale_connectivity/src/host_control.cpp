#include "kestrovale/connectivity/host_control.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/session/reconnecting_client_transport.h"
#include "kestrovale/session/transport_member_session.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

QCoro::Task<void> closeAndRelease(std::shared_ptr<TransportMemberSession> session)
{
    const auto closing = session->close();
    co_await closing;
}

bool settled(SessionConnectionState state)
{
    return state != SessionConnectionState::connecting && state != SessionConnectionState::disconnected;
}

} // namespace

HostControl::HostControl(Settings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings))
{
}

HostControl::~HostControl()
{
    if (std::shared_ptr<TransportMemberSession> session = std::move(m_session)) {
        session->disconnect(this);
        detach(closeAndRelease(std::move(session)), u"leaving a host"_s);
    }
}

bool HostControl::isJoined() const
{
    return m_session && m_session->connectionState() == SessionConnectionState::connected;
}

QCoro::Task<bool> HostControl::join(QString address, QString pin)
{
    const QPointer<HostControl> self(this);
    {
        auto leaving = leave();
        co_await leaving;
    }
    if (!self)
        co_return false;
    const int attempt = ++m_joins;
    const std::shared_ptr<TimerSource> timers = m_settings.timers;
    auto dialing = ReconnectingClientTransport::connect(QUrl(address),
                                                        {.timers = timers, .timeout = m_settings.timeout});
    auto dialed = co_await dialing;
    if (!self || attempt != self->m_joins || !dialed.ok())
        co_return false;
    auto session = std::make_shared<TransportMemberSession>(
        std::move(dialed).value(),
        MemberSessionSettings{.deviceId = m_settings.deviceId,
                              .deviceName = m_settings.deviceName,
                              .role = SessionRole::controller,
                              .credential = pin.trimmed()});
    // Resumed from the event loop: the answer comes from inside the socket's
    // own signal, and a refused session is closed (its socket deleted) below.
    const auto welcomed = QueuedOneShot<bool>::make(QCoreApplication::instance());
    connect(session.get(), &TransportMemberSession::connectionChanged, this,
            [welcomed](SessionConnectionState state) {
                if (settled(state))
                    welcomed->complete(state == SessionConnectionState::connected);
            });
    const TimerId late = timers->singleShot(m_settings.timeout, [welcomed] { welcomed->complete(false); });
    if (settled(session->connectionState()))
        welcomed->complete(session->connectionState() == SessionConnectionState::connected);
    auto waiting = welcomed->wait();
    const bool joined = co_await waiting;
    timers->cancel(late);
    if (!self || attempt != self->m_joins || !joined) {
        session->disconnect();
        co_await closeAndRelease(std::move(session));
        co_return false;
    }
    m_session = session;
    connect(session.get(), &TransportMemberSession::scriptReceived, this, &HostControl::scriptReceived);
    connect(session.get(), &TransportMemberSession::snapshotReceived, this, &HostControl::snapshotReceived);
    connect(session.get(), &TransportMemberSession::connectionChanged, this, &HostControl::changed);
    session->sendMedia(SessionScriptRequest{});
    Q_EMIT changed();
    co_return true;
}

QCoro::Task<void> HostControl::leave()
{
    std::shared_ptr<TransportMemberSession> session = std::move(m_session);
    if (!session)
        co_return;
    session->disconnect(this);
    Q_EMIT changed();
    co_await closeAndRelease(std::move(session));
}

void HostControl::send(const SessionCommand &command)
{
    if (isJoined())
        detach(m_session->send(command), u"a command to the host"_s);
}

std::optional<SessionScriptMessage> HostControl::script() const
{
    return m_session ? m_session->lastScript() : std::nullopt;
}

std::optional<SessionSnapshot> HostControl::snapshot() const
{
    return m_session ? m_session->lastSnapshot() : std::nullopt;
}

} // namespace kestrovale
