/*
 * Joins one host at a time as a member and passes on what it sends. A join leaves the present
 * session, opens a carrier over the LAN or the relay, and keeps the new session only once the host
 * has welcomed it. Each join and leave raises `m_joins`, by which a join that resumes from an
 * await learns that it was overtaken. The object may be destroyed during an await, so the guarded
 * pointer is checked before any member is used.
 */
#include "kestrovale/connectivity/host_control.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/session/encrypted_session_transport.h"
#include "kestrovale/session/relay_channel_binding.h"
#include "kestrovale/session/transport_member_session.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QPointer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Takes the session by value: the coroutine's frame keeps it alive until the close has ended.
QCoro::Task<void> closeAndRelease(std::shared_ptr<TransportMemberSession> session)
{
    const auto closing = session->close();
    co_await closing;
}

QCoro::Task<void> closeTransport(std::unique_ptr<SessionTransport> transport)
{
    const auto closing = transport->close();
    co_await closing;
}

// Whether the host has answered. Disconnected is no answer, so a join goes on waiting through it
// until a later state or the timeout.
bool settled(SessionConnectionState state)
{
    return state != SessionConnectionState::connecting && state != SessionConnectionState::disconnected;
}

} // namespace

HostControl::HostControl(Settings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings))
{
    // One missing dialer replaces all three, so given and real ones are never mixed.
    if (!m_settings.dialers.lanRedialing || !m_settings.dialers.lanOnce || !m_settings.dialers.relayMember)
        m_settings.dialers = ClientDialers::real(m_settings.timers, MonotonicClock::system());
}

HostControl::~HostControl()
{
    // Wakes a join that still waits for its welcome; it finds the object gone and closes its own
    // session.
    cancelOpening();
    if (std::shared_ptr<TransportMemberSession> session = std::move(m_session)) {
        session->disconnect(this);
        detach(closeAndRelease(std::move(session)), u"leaving a host"_s);
    }
}

bool HostControl::isJoined() const
{
    // The session is kept while its connection is down, so having one does not mean being joined.
    return m_session && m_session->connectionState() == SessionConnectionState::connected;
}

QCoro::Task<bool> HostControl::join(QString address, QString pin)
{
    return join(Join{.address = std::move(address), .credential = std::move(pin)});
}

void HostControl::cancelOpening()
{
    // Taken out before it is completed, so a second call finds nothing to do.
    if (std::shared_ptr<QueuedOneShot<bool>> opening = std::move(m_opening))
        opening->complete(false);
}

// Tries the LAN, then the relay if the request has one. When both fail the LAN's reason is
// returned, not the relay's.
QCoro::Task<Result<HostControl::Carrier, QString>> HostControl::openCarrier(Join request, int attempt)
{
    const QPointer<HostControl> self(this);
    // Copied because the relay is dialled after an await, when this object may be gone.
    const ClientDialers dialers = m_settings.dialers;
    QString lanFailure = u"relay first: the host is not on this network"_s;
    // The LAN is skipped only when a relay is given and `lanFirst` is off; without a relay it is
    // dialled whatever the flag says.
    if (request.lanFirst || !request.relay) {
        const QUrl url(request.address);
        auto dialing = dialers.lanRedialing(url, m_settings.timeout);
        OpenedTransport lan = co_await dialing;
        if (lan.ok()) {
            // A joined host's media kind comes from where it is: this
            // computer's own windows and the private ranges are direct.
            const QHostAddress host(url.host());
            co_return Carrier{.transport = std::move(lan).value(),
                              .kind = mediaTransportKindFromRemoteAddress(
                                  host.isNull() ? std::nullopt : std::optional(host))};
        }
        lanFailure = lan.error();
        // Stops an overtaken join from dialling the relay as well.
        if (!self || self->overtaken(attempt))
            co_return lanFailure;
    }
    if (!request.relay)
        co_return lanFailure;
    const SessionRelayInvite relay = *request.relay;
    auto dialing = dialers.relayMember(QUrl(relay.room), relay.token);
    OpenedTransport leg = co_await dialing;
    if (!leg.ok())
        co_return lanFailure;
    // What passes through the relay is encrypted with the key from the invite.
    auto sealed = EncryptedSessionTransport::wrap(std::move(leg).value(), relay.key);
    if (!sealed.ok())
        co_return lanFailure;
    co_return Carrier{.transport = std::unique_ptr<SessionTransport>(std::move(sealed).value()),
                      .kind = MediaTransportKind::relay,
                      .relayBinding = relayChannelBinding(relay.key, roomIdFromUri(QUrl(relay.room)))};
}

QCoro::Task<bool> HostControl::join(Join request)
{
    const QPointer<HostControl> self(this);
    {
        auto leaving = leave();
        co_await leaving;
    }
    if (!self)
        co_return false;
    // Taken after `leave`, which raises the count too: from 4, leaving makes it 5 and this attempt
    // is 6. A number taken earlier would mark this join as overtaken by its own leave.
    const int attempt = ++m_joins;
    // Copied so that the timeout can be cancelled even if this object is destroyed during the
    // wait.
    const std::shared_ptr<TimerSource> timers = m_settings.timers;
    auto opening = openCarrier(request, attempt);
    Result<Carrier, QString> opened = co_await opening;
    if (!opened.ok())
        co_return false;
    Carrier carrier = std::move(opened).value();
    if (!self || self->overtaken(attempt)) {
        // A later join or a leave came while this one dialled: what it
        // opened is closed, not left to redial the host for ever.
        co_await closeTransport(std::move(carrier.transport));
        co_return false;
    }
    auto session = std::make_shared<TransportMemberSession>(
        std::move(carrier.transport),
        MemberSessionSettings{.deviceId = m_settings.deviceId,
                              .deviceName = m_settings.deviceName,
                              .role = request.role,
                              .credential = request.credential.trimmed(),
                              .credentialPlace = request.credentialPlace,
                              .relayBinding = carrier.relayBinding,
                              .onPaired = m_settings.onPaired,
                              .versionMemory = m_settings.versionMemory});
    // Resumed from the event loop: the answer comes from inside the socket's
    // own signal, and a refused session is closed (its socket deleted) below.
    const auto welcomed = QueuedOneShot<bool>::make(QCoreApplication::instance());
    // Lets a leave, a later join or the destructor end the wait early.
    m_opening = welcomed;
    connect(session.get(), &TransportMemberSession::connectionChanged, this,
            [welcomed](SessionConnectionState state) {
                if (settled(state))
                    welcomed->complete(state == SessionConnectionState::connected);
            });
    const TimerId late = timers->singleShot(m_settings.timeout, [welcomed] { welcomed->complete(false); });
    // The session may have settled before the signal was connected, and then no signal would come.
    if (settled(session->connectionState()))
        welcomed->complete(session->connectionState() == SessionConnectionState::connected);
    auto waiting = welcomed->wait();
    const bool joined = co_await waiting;
    timers->cancel(late);
    // A later join may have put its own wait here, which must stay.
    if (self && self->m_opening == welcomed)
        self->m_opening.reset();
    if (!self || self->overtaken(attempt) || !joined) {
        session->disconnect();
        co_await closeAndRelease(std::move(session));
        co_return false;
    }
    m_session = session;
    m_mediaKind = carrier.kind;
    // Connected before the script is asked for below, so that the answer is not missed.
    connect(session.get(), &TransportMemberSession::scriptReceived, this, &HostControl::scriptReceived);
    connect(session.get(), &TransportMemberSession::snapshotReceived, this, &HostControl::snapshotReceived);
    connect(session.get(), &TransportMemberSession::connectionChanged, this, &HostControl::changed);
    session->sendMedia(SessionScriptRequest{});
    Q_EMIT changed();
    co_return true;
}

QCoro::Task<void> HostControl::leave()
{
    // Whatever join is under way now is overtaken.
    ++m_joins;
    cancelOpening();
    // Moved out before `changed` goes out, so listeners already find this computer not joined.
    // With no session there is no signal.
    std::shared_ptr<TransportMemberSession> session = std::move(m_session);
    m_mediaKind = MediaTransportKind::unknown;
    if (!session)
        co_return;
    session->disconnect(this);
    Q_EMIT changed();
    co_await closeAndRelease(std::move(session));
}

void HostControl::send(const SessionCommand &command)
{
    // A command given while not connected is dropped, not kept for later.
    if (isJoined())
        detach(m_session->send(command), u"a command to the host"_s);
}

std::optional<SessionScriptMessage> HostControl::script() const
{
    // Still answers while the connection is down, as the session is held until a leave.
    return m_session ? m_session->lastScript() : std::nullopt;
}

std::optional<SessionSnapshot> HostControl::snapshot() const
{
    return m_session ? m_session->lastSnapshot() : std::nullopt;
}

} // namespace kestrovale
