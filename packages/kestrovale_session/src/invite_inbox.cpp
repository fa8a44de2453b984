#include "kestrovale/session/invite_inbox.h"

#include "admission_ledger.h"
#include "kestrovale/session/request_head.h"
#include "kestrovale/session/sealed_dial_replay_guard.h"
#include "signal_wait.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <exception>

using namespace Qt::StringLiterals;

namespace kestrovale {

struct InviteInbox::Connection {
    QPointer<QWebSocket> socket;
    TimerId idleTimer = 0;
    /// One envelope per connection: later messages are not read.
    bool taken = false;
};

Result<std::unique_ptr<InviteInbox>, QString> InviteInbox::bind(const QHostAddress &address,
                                                                DialTokenLister tokens,
                                                                std::shared_ptr<SealedDialReplayGuard> guard,
                                                                Options options)
{
    std::unique_ptr<InviteInbox> inbox(new InviteInbox(std::move(tokens), std::move(guard),
                                                       std::move(options)));
    if (!inbox->m_server->listen(address, 0))
        return inbox->m_server->errorString();
    inbox->m_port = inbox->m_server->serverPort();
    return inbox;
}

InviteInbox::InviteInbox(DialTokenLister tokens, std::shared_ptr<SealedDialReplayGuard> guard,
                         Options options)
    : m_tokens(std::move(tokens)), m_guard(std::move(guard)), m_options(std::move(options)),
      m_server(std::make_unique<QTcpServer>()),
      m_upgrader(std::make_unique<QWebSocketServer>(QString(), QWebSocketServer::NonSecureMode)),
      m_ledger(std::make_unique<AdmissionLedger>())
{
    connect(m_server.get(), &QTcpServer::newConnection, this, &InviteInbox::acceptConnections);
    connect(m_upgrader.get(), &QWebSocketServer::newConnection, this, &InviteInbox::adoptUpgraded);
}

InviteInbox::~InviteInbox()
{
    close();
}

void InviteInbox::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_server->close();
    for (const auto &[socket, timer] : std::exchange(m_heads, {})) {
        m_options.timers->cancel(timer);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    for (auto &[number, connection] : std::exchange(m_connections, {})) {
        m_options.timers->cancel(connection->idleTimer);
        if (connection->socket) {
            connection->socket->disconnect(this);
            connection->socket->abort();
            connection->socket->deleteLater();
        }
    }
}

void InviteInbox::acceptConnections()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        if (!m_open) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        QPointer<QTcpSocket> guarded(socket);
        m_heads[socket] = m_options.timers->singleShot(idleLimit, [this, guarded] {
            if (guarded) {
                forgetHead(guarded);
                guarded->abort();
                guarded->deleteLater();
            }
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readHead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            forgetHead(socket);
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0)
            readHead(socket);
    }
}

void InviteInbox::forgetHead(QTcpSocket *socket)
{
    const auto found = m_heads.find(socket);
    if (found == m_heads.end())
        return;
    m_options.timers->cancel(found->second);
    m_heads.erase(found);
    socket->disconnect(this);
}

void InviteInbox::readHead(QTcpSocket *socket)
{
    if (!m_heads.contains(socket))
        return;
    // Peeked, not read: the WebSocket layer reads the same head again.
    switch (readRequestHead(socket->peek(maxRequestHeadBytes))) {
    case RequestHeadVerdict::NeedMore:
        return;
    case RequestHeadVerdict::Plain:
        answerPlain(socket, "403 Forbidden");
        return;
    case RequestHeadVerdict::Upgrade:
        break;
    }
    const QString address = socket->peerAddress().isNull() ? QString() : socket->peerAddress().toString();
    if (int(m_connections.size()) >= maxOpenConnections || !m_ledger->allows(address, nowMs())) {
        answerPlain(socket, "503 Service Unavailable");
        return;
    }
    m_ledger->recordConnection(address, nowMs());
    forgetHead(socket);
    m_upgrader->handleConnection(socket);
}

void InviteInbox::answerPlain(QTcpSocket *socket, QByteArrayView status)
{
    forgetHead(socket);
    socket->write("HTTP/1.1 " + status.toByteArray() + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}

void InviteInbox::adoptUpgraded()
{
    while (QWebSocket *socket = m_upgrader->nextPendingConnection()) {
        socket->setParent(this);
        if (!m_open) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // An envelope is a few hundred bytes; nothing larger is parsed.
        socket->setMaxAllowedIncomingMessageSize(quint64(maxEnvelopeBytes));
        socket->setMaxAllowedIncomingFrameSize(quint64(maxEnvelopeBytes));
        const qint64 number = ++m_lastNumber;
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, number](const QString &text) { take(number, text); });
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [this, number](const QByteArray &) { take(number, std::nullopt); });
        connect(socket, &QWebSocket::disconnected, this, [this, number] { drop(number); });
        connection->idleTimer = m_options.timers->singleShot(idleLimit, [this, number] {
            const auto found = m_connections.find(number);
            if (found != m_connections.end() && !found->second->taken && found->second->socket)
                found->second->socket->abort();
        });
        m_connections[number] = std::move(connection);
    }
}

void InviteInbox::take(qint64 number, std::optional<QString> envelope)
{
    const auto found = m_connections.find(number);
    if (found == m_connections.end() || found->second->taken)
        return;
    found->second->taken = true;
    m_options.timers->cancel(found->second->idleTimer);
    // Runs on alone; it finds the inbox and the socket through guards.
    handle(number, std::move(envelope));
}

QCoro::Task<> InviteInbox::handle(qint64 number, std::optional<QString> envelope)
{
    QPointer<InviteInbox> self(this);
    if (m_options.readiness) {
        try {
            QCoro::Task<> ready = m_options.readiness();
            co_await ready;
        } catch (const std::exception &) {
            // Opening with the tokens there are is the best left to do.
        }
    }
    if (!self)
        co_return;
    const auto found = m_connections.find(number);
    if (found == m_connections.end() || !found->second->socket)
        co_return;
    const QPointer<QWebSocket> socket = found->second->socket;
    const bool accepted = opens(envelope);
    if (!self || !socket)
        co_return;
    socket->sendTextMessage(accepted ? u"{\"ok\":true}"_s : u"{\"ok\":false}"_s);
    const std::shared_ptr<TimerSource> timers = m_options.timers;
    QCoro::Task<> closing = closeQuietly(socket, timers);
    co_await closing;
}

bool InviteInbox::opens(const std::optional<QString> &envelope)
{
    if (!envelope)
        return false;
    std::optional<OpenedDial> opened = SealedDial::open(*envelope, m_tokens, *m_guard);
    if (!opened)
        return false;
    if (m_open)
        Q_EMIT invited(ReceivedInvite{.senderId = opened->senderId,
                                      .invite = std::move(opened->invite),
                                      .token = opened->token});
    return true;
}

void InviteInbox::drop(qint64 number)
{
    const auto found = m_connections.find(number);
    if (found == m_connections.end())
        return;
    m_options.timers->cancel(found->second->idleTimer);
    if (found->second->socket) {
        found->second->socket->disconnect(this);
        found->second->socket->deleteLater();
    }
    m_connections.erase(found);
}

} // namespace kestrovale
