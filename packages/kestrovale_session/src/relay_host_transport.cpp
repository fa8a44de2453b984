/*
 * Runs the host's end of a relay room. Incoming text goes through m_intake, and take() carries out
 * the result: a kick sent back, a peer event announced or a message delivered. Outgoing messages
 * go to the whole room, to one peer, or to several in batches sized by the limit the relay
 * announced. The connection redials by itself; each drop first reports the listed members as gone.
 */
#include "kestrovale/session/relay_host_transport.h"

#include "relay_connection.h"
#include "relay_request.h"

namespace kestrovale {
namespace {
/// A longer id never shares a batch: the relay's limit on ids in a list.
constexpr qsizetype maxBatchedIdLength = 64;
} // namespace

QCoro::Task<Result<std::unique_ptr<RelayHostTransport>, QString>> RelayHostTransport::connect(
    QUrl room, QString hostToken, QString memberToken, RelayLegOptions options)
{
    std::unique_ptr<RelayHostTransport> leg(new RelayHostTransport(options));
    RelayHostTransport *self = leg.get();
    // The adopted callback restarts the intake for the first and each redialed socket, before any
    // frame of that socket is handed on.
    leg->m_connection = std::make_unique<RelayConnection>(
        relayHostRequest(room, hostToken, memberToken), options.timers, options.random,
        RelayConnection::Events{
            .frame = [self](const QString &text) { self->take(text); },
            .adopted = [self] { self->m_intake.restart(); },
            .dropped = [self](std::optional<RelayVerdict> verdict) { self->dropped(verdict); },
        });
    Result<void, QString> opened = co_await leg->m_connection->open();
    if (!opened)
        co_return opened.error();
    co_return std::move(leg);
}

RelayHostTransport::RelayHostTransport(RelayLegOptions options) : m_options(std::move(options)) {}

RelayHostTransport::~RelayHostTransport() = default;

qint64 RelayHostTransport::nowMs() const
{
    // The intake measures its lockout window in milliseconds, the clock counts microseconds.
    return m_options.clock->nowMicroseconds() / 1000;
}

void RelayHostTransport::take(const QString &text)
{
    const RelayIntakeEffect effect = m_intake.take(text, nowMs());
    if (effect.kick)
        m_connection->send(relayKickFrame(*effect.kick));
    if (effect.event)
        announce(*effect.event);
    if (effect.message)
        deliver(*effect.message);
}

void RelayHostTransport::dropped(std::optional<RelayVerdict> verdict)
{
    m_verdict = verdict;
    for (const TransportPeerEvent &event : m_intake.dropAll())
        announce(event);
}

QCoro::Task<> RelayHostTransport::send(SessionMessage message)
{
    if (!streamsClosed())
        m_connection->send(relayMessageFrame(SessionCodec::encode(message)));
    co_return;
}

QCoro::Task<> RelayHostTransport::sendTo(QString peerId, SessionMessage message)
{
    if (!streamsClosed())
        m_connection->send(relayMessageFrame(SessionCodec::encode(message), {peerId}));
    co_return;
}

QCoro::Task<> RelayHostTransport::sendToMany(QStringList peerIds, SessionMessage message)
{
    // Without a socket the connection would discard each frame, so the encoding is skipped too.
    if (streamsClosed() || !m_connection->hasSocket())
        co_return;
    const QString body = SessionCodec::encode(message);
    // Keeps a peer named twice from getting the message twice.
    peerIds.removeDuplicates();
    const int limit = m_intake.multicastLimit();
    QStringList batch;
    const auto flush = [&] {
        // A leftover batch of one is written as a plain id, not as a list.
        if (!batch.isEmpty())
            m_connection->send(relayMessageFrame(body, batch, batch.size() > 1));
        batch.clear();
    };
    for (const QString &id : peerIds) {
        if (id.isEmpty())
            continue;
        // With a limit of 3, five ordinary ids go out as lists of 3 and 2. An overlong id is sent
        // at once, ahead of the batch still being gathered, so frames need not follow the order of
        // peerIds.
        if (limit < 2 || id.size() > maxBatchedIdLength) {
            m_connection->send(relayMessageFrame(body, {id}));
            continue;
        }
        batch.append(id);
        if (batch.size() == limit)
            flush();
    }
    flush();
}

QCoro::Task<> RelayHostTransport::disconnect(QString peerId, bool authFailure)
{
    // Forgetting comes before the kick: the leave frame that may follow finds no such member and
    // announces nothing. The failure is recorded even when the streams are closed.
    m_intake.forget(peerId, authFailure, nowMs());
    if (!streamsClosed())
        m_connection->send(relayKickFrame(peerId));
    co_return;
}

QCoro::Task<> RelayHostTransport::close()
{
    if (streamsClosed())
        co_return;
    closeStreams();
    QCoro::Task<> closing = m_connection->close();
    co_await closing;
}

} // namespace kestrovale
