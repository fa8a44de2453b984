/*
 * Carries a member's session messages over a relay connection. Incoming text passes through
 * m_intake, whose effects are announced as peer events or delivered as messages; outgoing messages
 * are encoded and wrapped in a relay frame. When the socket drops, the host is announced as gone,
 * while the connection itself decides whether to redial.
 */
#include "kestrovale/session/relay_client_transport.h"

#include "relay_connection.h"
#include "relay_request.h"

namespace kestrovale {

QCoro::Task<Result<std::unique_ptr<RelayClientTransport>, QString>> RelayClientTransport::connect(
    QUrl room, QString memberToken, RelayLegOptions options)
{
    std::unique_ptr<RelayClientTransport> leg(new RelayClientTransport());
    // The callbacks capture the bare pointer because the unique_ptr is moved out on success; the
    // object stays where it is and owns the connection that holds them.
    RelayClientTransport *self = leg.get();
    leg->m_connection = std::make_unique<RelayConnection>(
        relayMemberRequest(room, memberToken), options.timers, options.random,
        RelayConnection::Events{
            .frame = [self](const QString &text) { self->take(text); },
            .adopted = {},
            .dropped = [self](std::optional<RelayVerdict> verdict) { self->dropped(verdict); },
        });
    Result<void, QString> opened = co_await leg->m_connection->open();
    if (!opened)
        co_return opened.error();
    co_return std::move(leg);
}

RelayClientTransport::~RelayClientTransport() = default;

void RelayClientTransport::take(const QString &text)
{
    const RelayIntakeEffect effect = m_intake.take(text);
    if (effect.event)
        announce(*effect.event);
    if (effect.message)
        deliver(*effect.message);
}

void RelayClientTransport::dropped(std::optional<RelayVerdict> verdict)
{
    // Stored first, so the verdict is in place when the announcement runs.
    m_verdict = verdict;
    if (const auto left = m_intake.dropAll())
        announce(*left);
}

QCoro::Task<> RelayClientTransport::send(SessionMessage message)
{
    if (!streamsClosed())
        m_connection->send(relayMessageFrame(SessionCodec::encode(message)));
    co_return;
}

QCoro::Task<> RelayClientTransport::sendTo(QString peerId, SessionMessage message)
{
    // A member can address only the host; a message for another id is silently left unsent.
    if (peerId == QStringLiteral("host")) {
        QCoro::Task<> sending = send(std::move(message));
        co_await sending;
    }
}

QCoro::Task<> RelayClientTransport::close()
{
    if (streamsClosed())
        co_return;
    closeStreams();
    QCoro::Task<> closing = m_connection->close();
    co_await closing;
}

} // namespace kestrovale
