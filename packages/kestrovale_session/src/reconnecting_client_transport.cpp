/*
 * Keeps a client's link to the host alive across lost connections. connect() dials once and hands
 * the open socket to adopt(), which wraps it in a ClientConnection; when that ends,
 * connectionEnded() reports the host as gone and scheduleRedial() starts a timer, after which
 * redial() dials again and returns to adopt() or to the timer. While no connection is held,
 * messages to send are dropped, not queued. m_closed ends the cycle, and every step that could
 * resume it checks the flag.
 */
#include "kestrovale/session/reconnecting_client_transport.h"

#include "client_connection.h"
#include "socket_dial.h"

#include <QPointer>

#include <algorithm>

namespace kestrovale {
namespace {
const QString hostId = QStringLiteral("host");
// Bounds the shift in redialDelay, not the number of redials, which go on until the transport is
// closed.
constexpr int maxAttempts = 8;
} // namespace

QCoro::Task<Result<std::unique_ptr<ReconnectingClientTransport>, QString>> ReconnectingClientTransport::
    connect(QUrl url, Options options)
{
    Result<std::unique_ptr<QWebSocket>, QString> socket = co_await dialSocket(url, options.timers,
                                                                              options.timeout);
    // A failed first dial goes back to the caller; redialling starts only once a transport exists.
    if (!socket)
        co_return socket.error();
    std::unique_ptr<ReconnectingClientTransport> transport(
        new ReconnectingClientTransport(std::move(url), std::move(options)));
    transport->adopt(std::move(socket).value());
    co_return std::move(transport);
}

ReconnectingClientTransport::ReconnectingClientTransport(QUrl url, Options options, QObject *parent)
    : SessionTransport(parent), m_url(std::move(url)), m_options(std::move(options))
{
}

ReconnectingClientTransport::~ReconnectingClientTransport()
{
    if (m_retryTimer)
        m_options.timers->cancel(*m_retryTimer);
}

// The delay doubles from 500 ms up to 5 s: attempts 0 to 4 give 500, 1000, 2000, 4000 and 5000,
// the last cut down from 8000.
std::chrono::milliseconds ReconnectingClientTransport::redialDelay(int attempts)
{
    const qint64 doubled = 500LL << std::clamp(attempts, 0, maxAttempts);
    return std::chrono::milliseconds(std::clamp<qint64>(doubled, 500, 5000));
}

void ReconnectingClientTransport::announceHost(bool connected)
{
    // Only changes are announced, so a connection that ends before it was ready causes no leave.
    if (m_closed || m_hostAnnounced == connected)
        return;
    m_hostAnnounced = connected;
    announce(TransportPeerEvent{.id = hostId, .connected = connected});
}

void ReconnectingClientTransport::adopt(std::unique_ptr<QWebSocket> socket)
{
    m_connection = std::make_unique<ClientConnection>(std::move(socket), m_options.timers,
                                                      ClientConnection::Events{
                                                          .ready =
                                                              [this] {
                                                                  // Reset when the connection is ready, not when the
                                                                  // socket opens, so a host that accepts and then
                                                                  // drops sockets still meets growing delays.
                                                                  m_attempts = 0;
                                                                  announceHost(true);
                                                              },
                                                          .message =
                                                              [this](const SessionMessage &message) {
                                                                  deliver(SessionEnvelope{.from = hostId,
                                                                                          .body = message});
                                                              },
                                                          .ended = [this] { connectionEnded(); },
                                                      });
}

void ReconnectingClientTransport::connectionEnded()
{
    // Called from inside the connection's own socket signal. Its frames
    // already received are handed on first, then the leave, and only then
    // does the connection (and its queue) go.
    ClientConnection *ended = m_connection.release();
    // During close() the pointer has already been moved out, so an end signalled then stops here.
    if (!ended)
        return;
    // Owned until then, so that a transport destroyed first takes it along
    // and a frame still opening on a worker finds no one to hand it to.
    ended->setParent(this);
    // Either object may be gone by the time the queue has drained, so each is checked on its own.
    QPointer<ReconnectingClientTransport> self(this);
    QPointer<ClientConnection> guarded(ended);
    ended->afterReceived([self, guarded] {
        if (self)
            self->announceHost(false);
        if (guarded)
            guarded->deleteLater();
    });
    if (!m_closed)
        scheduleRedial();
}

void ReconnectingClientTransport::scheduleRedial()
{
    const std::chrono::milliseconds delay = redialDelay(m_attempts);
    // Raised after the delay is taken, so the first redial waits 500 ms.
    m_attempts = std::min(m_attempts + 1, maxAttempts);
    if (m_retryTimer)
        m_options.timers->cancel(*m_retryTimer);
    m_retryTimer = m_options.timers->singleShot(delay, [this] {
        // Forgotten first, as a timer that has fired must not be cancelled later.
        m_retryTimer.reset();
        if (!m_closed)
            redial();
    });
}

QCoro::Task<> ReconnectingClientTransport::redial()
{
    // Nothing awaits this coroutine, so the transport can be destroyed during the dial; no member
    // may be touched before the check.
    QPointer<ReconnectingClientTransport> self(this);
    Result<std::unique_ptr<QWebSocket>, QString> socket = co_await dialSocket(m_url, m_options.timers,
                                                                              redialOpenLimit);
    if (!self)
        co_return;
    if (m_closed) {
        // close() came during the dial, so the new socket is dropped instead of adopted.
        if (socket)
            socket.value()->abort();
        co_return;
    }
    if (!socket) {
        scheduleRedial();
        co_return;
    }
    adopt(std::move(socket).value());
}

QCoro::Task<> ReconnectingClientTransport::send(SessionMessage message)
{
    if (m_closed || !m_connection)
        co_return;
    co_await m_connection->send(std::move(message));
}

QCoro::Task<> ReconnectingClientTransport::sendTo(QString peerId, SessionMessage message)
{
    // The host is the only peer; a message to another id is dropped without an error.
    if (peerId == hostId)
        co_await send(std::move(message));
}

std::optional<QString> ReconnectingClientTransport::bindingFor(const QString &peerId) const
{
    return peerId == hostId && m_connection ? m_connection->channelId() : std::nullopt;
}

QCoro::Task<> ReconnectingClientTransport::close()
{
    if (m_closed)
        co_return;
    // Set first, so that nothing that happens during the close announces the host or schedules a
    // redial.
    m_closed = true;
    closeStreams();
    if (m_retryTimer)
        m_options.timers->cancel(*std::exchange(m_retryTimer, std::nullopt));
    // Moved into a local, which keeps the connection alive until its close is done while send()
    // already finds none.
    if (std::unique_ptr<ClientConnection> old = std::move(m_connection))
        co_await old->closeQuietly();
}

} // namespace kestrovale
