/*
 * Runs one client socket to a host: trades key offers, then seals what goes out and opens what
 * comes in. The constructor sends its own offer; `intake` builds the channel from the host's offer
 * and from then on takes only encrypted frames. Each direction has its own queue, and messages
 * sent before the channel exists wait in a bounded list. Socket errors, disconnects and
 * `closeQuietly` all meet in `end`, which acts once.
 */
#include "client_connection.h"

#include "kestrovale/session/frame_queue.h"
#include "kestrovale/session/lan_channel.h"
#include "kestrovale/session/lan_key_exchange.h"
#include "signal_wait.h"

namespace kestrovale {

ClientConnection::ClientConnection(std::unique_ptr<QWebSocket> socket, std::shared_ptr<TimerSource> timers,
                                   Events events)
    : m_socket(std::move(socket)), m_timers(std::move(timers)), m_events(std::move(events)),
      m_sendQueue(std::make_shared<FrameQueue>()), m_receiveQueue(std::make_shared<FrameQueue>())
{
    // Until the host has proved it holds the other half of the channel,
    // its texts are small: a key offer is 44 characters.
    m_socket->setMaxAllowedIncomingMessageSize(quint64(maxUnverifiedMessageBytes));
    m_socket->setMaxAllowedIncomingFrameSize(quint64(maxUnverifiedMessageBytes));
    connect(m_socket.get(), &QWebSocket::textMessageReceived, this, &ClientConnection::intake);
    connect(m_socket.get(), &QWebSocket::disconnected, this, &ClientConnection::end);
    connect(m_socket.get(), qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &ClientConnection::end);
    connect(m_socket.get(), &QWebSocket::pong, this, [this] { m_awaitingPong = false; });
    m_handshakeTimer = m_timers->singleShot(handshakeLimit, [this] {
        // The timer has fired, so its id is forgotten and nothing cancels it later.
        m_handshakeTimer.reset();
        if (!m_channel)
            m_socket->abort();
    });
    m_pingTimer = m_timers->periodic(pingInterval, [this] { pingOrEnd(); });
    if (std::optional<LanKeyExchange> generated = LanKeyExchange::generate()) {
        m_exchange = std::make_unique<LanKeyExchange>(std::move(*generated));
        m_socket->sendTextMessage(SessionCodec::encode(SessionKeyOffer{.key = m_exchange->publicKeyText()}));
    }
    // Without a key of its own the connection cannot go on.
    if (!m_exchange || m_socket->state() != QAbstractSocket::ConnectedState)
        QMetaObject::invokeMethod(this, &ClientConnection::end, Qt::QueuedConnection);
}

ClientConnection::~ClientConnection()
{
    if (m_handshakeTimer)
        m_timers->cancel(*m_handshakeTimer);
    m_timers->cancel(m_pingTimer);
    if (m_socket) {
        // Disconnected first, so that signals raised by the abort cannot call `end` on an object
        // being destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

std::optional<QString> ClientConnection::channelId() const
{
    return m_channel ? std::optional(m_channel->channelId()) : std::nullopt;
}

void ClientConnection::pingOrEnd()
{
    // Still set from the previous tick means no pong came in between; the pong handler clears it.
    if (m_awaitingPong) {
        m_socket->abort(); // a whole interval without an answer
        return;
    }
    m_awaitingPong = true;
    m_socket->ping();
}

void ClientConnection::intake(const QString &text)
{
    if (m_ended)
        return;
    const std::optional<SessionMessage> message = SessionCodec::decode(text);
    if (!message)
        return;
    if (!m_channel) {
        const auto *offer = std::get_if<SessionKeyOffer>(&*message);
        // A first readable message that is no key offer, or an offer that is not accepted, leaves
        // no channel and closes the socket. Text that cannot be decoded was already ignored above.
        std::optional<LanChannel> channel = offer && m_exchange ? m_exchange->accept(offer->key, false)
                                                                : std::nullopt;
        if (!channel) {
            m_socket->close();
            return;
        }
        // Set before the waiting messages are sent again: without a channel `send` would only put
        // them back into `m_pending`.
        m_channel = std::make_shared<LanChannel>(std::move(*channel));
        if (m_handshakeTimer)
            m_timers->cancel(*std::exchange(m_handshakeTimer, std::nullopt));
        m_socket->setMaxAllowedIncomingMessageSize(QWebSocket::maxIncomingMessageSize());
        m_socket->setMaxAllowedIncomingFrameSize(QWebSocket::maxIncomingFrameSize());
        // Into the send queue before anyone hears of the channel, so that
        // what is sent on hearing of it follows them.
        for (SessionMessage &pending : std::exchange(m_pending, {})) {
            // A QCoro task starts running when called, so each message reaches the queue in its
            // original order without being awaited here.
            const QCoro::Task<> queued = send(std::move(pending));
        }
        if (m_events.ready)
            m_events.ready();
        return;
    }
    const auto *frame = std::get_if<SessionEncryptedFrame>(&*message);
    if (!frame)
        return;
    QPointer<ClientConnection> self(this);
    // The lambda shares ownership of the channel, which thus outlives this object while a frame is
    // being opened; `self` is checked only after that wait. `m_ended` is not tested, so frames
    // received before the end are still delivered.
    m_receiveQueue->add([self, channel = m_channel, sealed = *frame]() -> QCoro::Task<> {
        const std::optional<SessionMessage> opened = co_await channel->open(sealed);
        if (self && opened && self->m_events.message)
            self->m_events.message(*opened);
    });
}

QCoro::Task<> ClientConnection::send(SessionMessage message)
{
    if (m_ended)
        co_return;
    if (!m_channel) {
        // Beyond `maxPending` the message is dropped and the caller is not told.
        if (int(m_pending.size()) < maxPending)
            m_pending.push_back(std::move(message));
        co_return;
    }
    QPointer<ClientConnection> self(this);
    // Named, not a temporary of the co_await: g++ 12 destroys such
    // temporaries twice.
    std::function<QCoro::Task<>()> write = [self, channel = m_channel,
                                            message = std::move(message)]() -> QCoro::Task<> {
        const std::optional<QString> wire = co_await channel->seal(message);
        // The connection may have ended or been destroyed while the message was being sealed, so
        // both are checked again before writing.
        if (self && !self->m_ended && wire)
            self->m_socket->sendTextMessage(*wire);
    };
    // A local owner keeps the queue alive while this coroutine is suspended, even if the
    // connection is destroyed.
    const std::shared_ptr<FrameQueue> queue = m_sendQueue;
    co_await queue->add(std::move(write));
}

void ClientConnection::afterReceived(std::function<void()> then)
{
    // Queued behind the frames already received, so `then` follows their delivery.
    m_receiveQueue->add([then = std::move(then)]() -> QCoro::Task<> {
        then();
        co_return;
    });
}

void ClientConnection::end()
{
    if (m_ended)
        return;
    // Set before the callback, so a second signal or a nested call returns at once and `ended` is
    // reported once.
    m_ended = true;
    m_pending.clear();
    if (m_handshakeTimer)
        m_timers->cancel(*std::exchange(m_handshakeTimer, std::nullopt));
    m_timers->cancel(m_pingTimer);
    if (m_events.ended)
        m_events.ended();
}

QCoro::Task<> ClientConnection::closeQuietly()
{
    // Emptied before `end`, so the owner hears neither the end nor messages still in the receive
    // queue.
    m_events = {};
    end();
    m_socket->disconnect(this);
    co_await kestrovale::closeQuietly(m_socket.get(), m_timers);
}

} // namespace kestrovale
