#include "kestrovale/session/invite_inbox.h"

#include "admission_ledger.h"
#include "request_head_gate.h"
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
    m_gate = std::make_unique<RequestHeadGate>(
        *m_server, *m_upgrader,
        RequestHeadGate::Options{.timers = m_options.timers,
                                 .headLimit = idleLimit,
                                 .maxPendingHeads = maxOpenConnections,
                                 .admit = [this](const QString &address) {
                                     if (int(m_connections.size()) >= maxOpenConnections
                                         || !m_ledger->allows(address, nowMs()))
                                         return false;
                                     m_ledger->recordConnection(address, nowMs());
                                     return true;
                                 }});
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
    m_gate->close();
    for (auto &[number, connection] : std::exchange(m_connections, {})) {
        m_options.timers->cancel(connection->idleTimer);
        if (connection->socket) {
            connection->socket->disconnect(this);
            connection->socket->abort();
            connection->socket->deleteLater();
        }
    }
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
