/*
 * Accepts many peers over WebSocket and encrypts the messages exchanged with them. The gate asks
 * admits about an address, adoptUpgraded registers the upgraded socket under a new number, and the
 * first message that decodes must be a key offer, from which the peer's channel is made. Only then
 * is the peer announced. Received frames are opened through a queue per peer, and outgoing
 * messages are sealed and written through another. Callbacks carry the peer's number and look it
 * up in m_peers, because the peer may be dropped while they wait.
 */
#include "kestrovale/session/websocket_host_transport.h"

#include "admission_ledger.h"
#include "kestrovale/session/frame_queue.h"
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/lan_channel.h"
#include "kestrovale/session/lan_key_exchange.h"
#include "request_head_gate.h"
#include "signal_wait.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <vector>

namespace kestrovale {
namespace {

const QString peerPrefix = QStringLiteral("peer-");

// The reverse of peerIdOf: "peer-12" gives 12, while "peer-", "peer-0", "peer-x" and a number too
// large for qint64 give nothing.
std::optional<qint64> peerNumberOf(const QString &peerId)
{
    if (!peerId.startsWith(peerPrefix))
        return std::nullopt;
    bool number = false;
    const qint64 value = QStringView(peerId).sliced(peerPrefix.size()).toLongLong(&number, 10);
    return number && value > 0 ? std::optional(value) : std::nullopt;
}

QString peerIdOf(qint64 number)
{
    return peerPrefix + QString::number(number);
}

} // namespace

// What is kept for one socket from its upgrade until drop or close. The channel doubles as the
// state: null while the handshake is pending, set once keys are agreed.
struct WebSocketHostTransport::Peer {
    // Not owned here: the transport is the socket's QObject parent, and this pointer turns null
    // when the socket is deleted.
    QPointer<QWebSocket> socket;
    QString address;
    std::shared_ptr<LanChannel> channel;
    // Both queues are made on first use, so null means nothing was ever queued. They are shared
    // because a queue may have to outlive its peer while jobs still run.
    std::shared_ptr<FrameQueue> sendQueue;
    std::shared_ptr<FrameQueue> receiveQueue;
    // Empty once the timer has fired or been cancelled, so a spent id is not cancelled again.
    std::optional<TimerId> handshakeTimer;
    TimerId pingTimer = 0;
    bool awaitingPong = false;

    FrameQueue &sending()
    {
        if (!sendQueue)
            sendQueue = std::make_shared<FrameQueue>();
        return *sendQueue;
    }
    FrameQueue &receiving()
    {
        if (!receiveQueue)
            receiveQueue = std::make_shared<FrameQueue>();
        return *receiveQueue;
    }
};

Result<std::unique_ptr<WebSocketHostTransport>, QString> WebSocketHostTransport::bind(
    const QHostAddress &address, Options options)
{
    std::unique_ptr<WebSocketHostTransport> transport(new WebSocketHostTransport(std::move(options)));
    // Port 0 lets the system pick a free port, which is read back below. On failure the half-made
    // transport is destroyed and the caller gets the server's error text.
    if (!transport->m_server->listen(address, 0))
        return transport->m_server->errorString();
    transport->m_port = transport->m_server->serverPort();
    return transport;
}

WebSocketHostTransport::WebSocketHostTransport(Options options, QObject *parent)
    : SessionTransport(parent), m_options(std::move(options)), m_server(std::make_unique<QTcpServer>()),
      m_upgrader(std::make_unique<QWebSocketServer>(QString(), QWebSocketServer::NonSecureMode)),
      m_ledger(std::make_unique<AdmissionLedger>())
{
    // Connections wait in the server's own queue only until this loop
    // turn reads them; the limits below are what bounds them.
    m_gate = std::make_unique<RequestHeadGate>(
        *m_server, *m_upgrader,
        RequestHeadGate::Options{.timers = m_options.timers,
                                 .headLimit = handshakeLimit,
                                 .maxPendingHeads = maxPendingHeads,
                                 .admit = [this](const QString &address) {
                                     // Checked before recording, so a refused attempt is not
                                     // entered in the ledger as a connection.
                                     if (!admits(address))
                                         return false;
                                     m_ledger->recordConnection(address, nowMs());
                                     return true;
                                 }});
    connect(m_upgrader.get(), &QWebSocketServer::newConnection, this, &WebSocketHostTransport::adoptUpgraded);
}

WebSocketHostTransport::~WebSocketHostTransport()
{
    // The timer callbacks hold a bare this, and the timer source is shared and may live longer, so
    // each timer is cancelled here. Sockets are disconnected before abort, whose signal would
    // otherwise run drop and erase from the map this loop walks.
    for (auto &[number, peer] : m_peers) {
        if (peer->handshakeTimer)
            m_options.timers->cancel(*peer->handshakeTimer);
        m_options.timers->cancel(peer->pingTimer);
        if (peer->socket) {
            peer->socket->disconnect(this);
            peer->socket->abort();
            peer->socket->deleteLater();
        }
    }
}

bool WebSocketHostTransport::admits(const QString &address)
{
    return m_open && int(m_peers.size()) < maxOpenSockets && pendingHandshakes() < maxPendingHandshakes
        && m_ledger->allows(address, nowMs());
}

int WebSocketHostTransport::pendingHandshakes() const
{
    int pending = 0;
    // A peer without a channel is still shaking hands: with five peers of which three have
    // channels, the result is 2.
    for (const auto &[number, peer] : m_peers)
        pending += peer->channel ? 0 : 1;
    return pending;
}

void WebSocketHostTransport::adoptUpgraded()
{
    while (QWebSocket *socket = m_upgrader->nextPendingConnection()) {
        // Qt makes the socket a child of the upgrader; from here on it belongs to the transport.
        socket->setParent(this);
        // Counted again here, where the peers are: every head read in the
        // same turn passed the check that answers 503.
        if (!m_open || int(m_peers.size()) >= maxOpenSockets || pendingHandshakes() >= maxPendingHandshakes) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Numbers go up and are not reused, so a late callback for a dropped peer finds nothing
        // instead of a newer peer.
        const qint64 number = ++m_lastPeerNumber;
        auto peer = std::make_unique<Peer>();
        peer->socket = socket;
        peer->address = socket->peerAddress().isNull() ? QString() : socket->peerAddress().toString();
        // A stranger's texts are parsed on this loop: small until welcomed.
        socket->setMaxAllowedIncomingMessageSize(quint64(maxUnadmittedMessageBytes));
        socket->setMaxAllowedIncomingFrameSize(quint64(maxUnadmittedMessageBytes));
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, number](const QString &text) { intake(number, text); });
        connect(socket, &QWebSocket::disconnected, this, [this, number] { drop(number); });
        connect(socket, &QWebSocket::pong, this, [this, number] {
            if (const auto found = m_peers.find(number); found != m_peers.end())
                found->second->awaitingPong = false;
        });
        peer->handshakeTimer = m_options.timers->singleShot(handshakeLimit, [this, number] {
            const auto found = m_peers.find(number);
            if (found == m_peers.end())
                return;
            // Cleared first, as the timer has now fired. The peer itself stays in the map until
            // the socket's disconnected signal reaches drop.
            found->second->handshakeTimer.reset();
            if (!found->second->channel)
                closeQuietly(found->second->socket, m_options.timers);
        });
        peer->pingTimer = m_options.timers->periodic(pingInterval, [this, number] { pingOrDrop(number); });
        m_peers[number] = std::move(peer);
    }
}

// Runs once per ping interval. A peer that falls silent just after a pong is pinged at the next
// tick and aborted at the one after, so it lasts about two intervals at most.
void WebSocketHostTransport::pingOrDrop(qint64 number)
{
    const auto found = m_peers.find(number);
    if (found == m_peers.end() || !found->second->socket)
        return;
    Peer &peer = *found->second;
    if (peer.awaitingPong) {
        // No answer for a whole interval: the peer is gone without a close.
        peer.socket->abort();
        // The abort may already have run drop, which frees the Peer, so nothing here may use it
        // any more.
        return;
    }
    peer.awaitingPong = true;
    peer.socket->ping();
}

void WebSocketHostTransport::intake(qint64 number, const QString &text)
{
    const auto found = m_peers.find(number);
    if (found == m_peers.end())
        return;
    Peer &peer = *found->second;
    const std::optional<SessionMessage> message = SessionCodec::decode(text);
    if (!message)
        return;
    // Until the channel exists a decoded message goes to the handshake; afterwards anything but an
    // encrypted frame is ignored.
    if (!peer.channel) {
        completeHandshake(number, peer, *message);
        return;
    }
    const auto *frame = std::get_if<SessionEncryptedFrame>(&*message);
    if (!frame)
        return;
    QPointer<WebSocketHostTransport> self(this);
    const std::shared_ptr<LanChannel> channel = peer.channel;
    // Opening a frame can suspend, so frames wait their turn and are delivered in the order
    // received. The job holds the channel itself, which lets frames already received be opened
    // even after drop has removed the peer.
    peer.receiving().add([self, number, channel, sealed = *frame]() -> QCoro::Task<> {
        const std::optional<SessionMessage> opened = co_await channel->open(sealed);
        if (self && opened)
            self->deliver(SessionEnvelope{.from = peerIdOf(number), .body = *opened});
    });
}

void WebSocketHostTransport::completeHandshake(qint64 number, Peer &peer, const SessionMessage &message)
{
    const auto *offer = std::get_if<SessionKeyOffer>(&message);
    const std::optional<LanKeyExchange> own = offer ? LanKeyExchange::generate() : std::nullopt;
    std::optional<LanChannel> channel = own ? own->accept(offer->key, true) : std::nullopt;
    // A message that is no offer, a failed key generation and an unacceptable key all end here,
    // with the socket closed and no peer announced.
    if (!channel) {
        closeQuietly(peer.socket, m_options.timers);
        return;
    }
    peer.channel = std::make_shared<LanChannel>(std::move(*channel));
    if (peer.handshakeTimer)
        m_options.timers->cancel(*std::exchange(peer.handshakeTimer, std::nullopt));
    // Sent directly and before the announcement, so the peer has this side's key ahead of any
    // frame that a listener's reply may cause. The channel is set by then, so that reply can be
    // sealed.
    peer.socket->sendTextMessage(SessionCodec::encode(SessionKeyOffer{.key = own->publicKeyText()}));
    announce(TransportPeerEvent{.id = peerIdOf(number), .connected = true});
}

void WebSocketHostTransport::drop(qint64 number)
{
    const auto found = m_peers.find(number);
    if (found == m_peers.end())
        return;
    // Taken out of the map before anything is announced, so a listener that looks the peer up
    // finds it gone.
    std::unique_ptr<Peer> peer = std::move(found->second);
    m_peers.erase(found);
    if (peer->handshakeTimer)
        m_options.timers->cancel(*peer->handshakeTimer);
    m_options.timers->cancel(peer->pingTimer);
    if (peer->socket) {
        peer->socket->disconnect(this);
        peer->socket->deleteLater();
    }
    // A peer that did not finish the handshake was not announced, so its leaving is not either.
    if (!peer->channel)
        return;
    const TransportPeerEvent leave{.id = peerIdOf(number), .connected = false};
    if (!peer->receiveQueue) {
        announce(leave);
        return;
    }
    // After every message already received from the peer; the queue
    // outlives the peer until it has run dry.
    std::erase_if(m_draining, [](const auto &queue) { return queue->isIdle(); });
    QPointer<WebSocketHostTransport> self(this);
    peer->receiveQueue->add([self, leave]() -> QCoro::Task<> {
        if (self)
            self->announce(leave);
        co_return;
    });
    m_draining.push_back(std::move(peer->receiveQueue));
}

// The pointer is good only while the peer stays in m_peers; do not keep it across a co_await,
// during which drop may free it.
WebSocketHostTransport::Peer *WebSocketHostTransport::peerOf(const QString &peerId)
{
    const std::optional<qint64> number = peerNumberOf(peerId);
    const auto found = number ? m_peers.find(*number) : m_peers.end();
    return found == m_peers.end() ? nullptr : found->second.get();
}

const WebSocketHostTransport::Peer *WebSocketHostTransport::peerOf(const QString &peerId) const
{
    return const_cast<WebSocketHostTransport *>(this)->peerOf(peerId);
}

std::optional<QString> WebSocketHostTransport::remoteAddressOf(const QString &peerId) const
{
    const Peer *peer = peerOf(peerId);
    return peer && !peer->address.isEmpty() ? std::optional(peer->address) : std::nullopt;
}

std::optional<QString> WebSocketHostTransport::bindingFor(const QString &peerId) const
{
    const Peer *peer = peerOf(peerId);
    return peer && peer->channel ? std::optional(peer->channel->channelId()) : std::nullopt;
}

// Lifts the small size limits set in adoptUpgraded. Finishing the handshake does not do this; the
// caller has to admit the peer by id.
void WebSocketHostTransport::admit(const QString &peerId)
{
    Peer *peer = peerOf(peerId);
    if (!peer || !peer->socket)
        return;
    peer->socket->setMaxAllowedIncomingMessageSize(QWebSocket::maxIncomingMessageSize());
    peer->socket->setMaxAllowedIncomingFrameSize(QWebSocket::maxIncomingFrameSize());
}

QCoro::Task<> WebSocketHostTransport::queueWrite(qint64 number, QByteArray plaintext)
{
    const auto found = m_peers.find(number);
    if (found == m_peers.end() || !found->second->channel)
        co_return;
    QPointer<WebSocketHostTransport> self(this);
    // Named, not a temporary of the co_await: g++ 12 destroys such
    // temporaries twice.
    std::function<QCoro::Task<>()> write = [self, number,
                                            plaintext = std::move(plaintext)]() -> QCoro::Task<> {
        if (!self)
            co_return;
        // Looked up when the job's turn comes, since the peer may have left while the message was
        // queued.
        const auto peer = self->m_peers.find(number);
        if (peer == self->m_peers.end() || !peer->second->socket || !peer->second->channel)
            co_return;
        const QPointer<QWebSocket> socket = peer->second->socket;
        const std::shared_ptr<LanChannel> channel = peer->second->channel;
        const std::optional<QString> wire = co_await channel->sealBytes(plaintext);
        if (!self || !socket || !wire)
            co_return;
        // Sealing may have suspended, so the peer is checked again before the write.
        const auto still = self->m_peers.find(number);
        if (still != self->m_peers.end() && still->second->socket == socket)
            socket->sendTextMessage(*wire);
    };
    // Called for its effect: it creates the queue if there is none. The shared copy below then
    // keeps the queue alive during the wait, even if the peer is dropped.
    found->second->sending();
    const std::shared_ptr<FrameQueue> queue = found->second->sendQueue;
    co_await queue->add(std::move(write));
}

QCoro::Task<> WebSocketHostTransport::sendTo(QString peerId, SessionMessage message)
{
    const std::optional<qint64> number = peerNumberOf(peerId);
    if (!number)
        co_return;
    co_await queueWrite(*number, plaintextOfMessage(message));
}

QCoro::Task<> WebSocketHostTransport::send(SessionMessage message)
{
    const QByteArray plaintext = plaintextOfMessage(message);
    // Tasks start as they are created, so each peer's write is queued before the first is awaited.
    // Peers still in the handshake are skipped.
    std::vector<QCoro::Task<>> writes;
    for (const auto &[number, peer] : m_peers) {
        if (peer->channel)
            writes.push_back(queueWrite(number, plaintext));
    }
    for (auto &writing : writes)
        co_await writing;
}

QCoro::Task<> WebSocketHostTransport::disconnect(QString peerId, bool authFailure)
{
    Peer *peer = peerOf(peerId);
    if (!peer)
        co_return;
    // Recorded before the socket is looked at, so the failure counts even if the socket is already
    // gone.
    if (authFailure && !peer->address.isEmpty())
        m_ledger->recordAuthFailure(peer->address, nowMs());
    if (!peer->socket)
        co_return;
    const QPointer<QWebSocket> socket = peer->socket;
    if (peer->sendQueue) {
        // What was queued before leaves first, for at most 3 seconds.
        const std::shared_ptr<FrameQueue> queue = peer->sendQueue;
        std::function<QCoro::Task<>()> nothing = []() -> QCoro::Task<> { co_return; };
        // The empty job stands behind the earlier writes and so marks their end: with two messages
        // waiting it runs third.
        QCoro::Task<> drained = queue->add(std::move(nothing));
        co_await awaitAtMost(std::move(drained), m_options.timers, std::chrono::seconds(3));
    }
    co_await closeQuietly(socket, m_options.timers);
}

QCoro::Task<> WebSocketHostTransport::close()
{
    if (!m_open)
        co_return;
    // Cleared before the first wait, so no newcomer is admitted or adopted while the rest closes,
    // and a second call returns at once.
    m_open = false;
    closeStreams();
    m_gate->close();
    std::vector<QPointer<QWebSocket>> sockets;
    for (auto &[number, peer] : m_peers) {
        if (peer->handshakeTimer)
            m_options.timers->cancel(*peer->handshakeTimer);
        m_options.timers->cancel(peer->pingTimer);
        if (peer->socket) {
            // Keeps drop from running for these sockets: the timers are cancelled here, and no
            // leave event is sent for each peer.
            peer->socket->disconnect(this);
            sockets.push_back(peer->socket);
        }
    }
    m_peers.clear();
    m_draining.clear();
    m_server->close();
    // A copy, because the transport may be destroyed during the waits below; from here on only
    // locals are used.
    const std::shared_ptr<TimerSource> timers = m_options.timers;
    // All at once: each waits up to 3 seconds for its peer's answer.
    std::vector<QCoro::Task<>> closing;
    for (const QPointer<QWebSocket> &socket : sockets)
        closing.push_back(closeQuietly(socket, timers));
    for (QCoro::Task<> &each : closing)
        co_await each;
    for (const QPointer<QWebSocket> &socket : sockets) {
        // The pointer is null if the socket was deleted meanwhile, for instance along with its
        // parent transport.
        if (socket)
            socket->deleteLater();
    }
}

} // namespace kestrovale
