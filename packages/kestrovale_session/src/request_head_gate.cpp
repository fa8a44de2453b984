/*
 * Takes each new connection of a TCP server, peeks at its request head until it can be classified,
 * and then answers with an error status or passes the socket to the WebSocket server. The map of
 * pending heads is the shared state: it ties each socket being read to its time limit. A socket
 * must leave the map, with its timer cancelled and its signals cut, before it is aborted, answered
 * or handed over.
 */
#include "request_head_gate.h"

#include "kestrovale/session/request_head.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocketServer>

namespace kestrovale {

RequestHeadGate::RequestHeadGate(QTcpServer &server, QWebSocketServer &upgrader, Options options)
    : m_server(server), m_upgrader(upgrader), m_options(std::move(options))
{
    connect(&m_server, &QTcpServer::newConnection, this, &RequestHeadGate::acceptConnections);
}

RequestHeadGate::~RequestHeadGate()
{
    abortHeads();
}

void RequestHeadGate::close()
{
    m_open = false;
    abortHeads();
}

void RequestHeadGate::abortHeads()
{
    // The map is emptied before the loop and each socket is disconnected before its abort, so the
    // disconnected handler cannot change the map while it is being walked.
    for (const auto &[socket, timer] : std::exchange(m_heads, {})) {
        m_options.timers->cancel(timer);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void RequestHeadGate::acceptConnections()
{
    // One newConnection signal may stand for several waiting connections, so the queue is drained.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        if (!m_open || int(m_heads.size()) >= m_options.maxPendingHeads) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A head that never ends would hold the socket for ever.
        QPointer<QTcpSocket> guarded(socket);
        m_heads[socket] = m_options.timers->singleShot(m_options.headLimit, [this, guarded] {
            if (guarded) {
                // Forgetting first cuts the disconnected handler, which the abort would otherwise
                // trigger.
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
        // Bytes that arrived before readyRead was connected may bring no further signal, so they
        // are read now.
        if (socket->bytesAvailable() > 0)
            readHead(socket);
    }
}

// Does nothing for a socket that is no longer pending, so the end of a head may be reported twice.
void RequestHeadGate::forgetHead(QTcpSocket *socket)
{
    const auto found = m_heads.find(socket);
    if (found == m_heads.end())
        return;
    m_options.timers->cancel(found->second);
    m_heads.erase(found);
    socket->disconnect(this);
}

void RequestHeadGate::readHead(QTcpSocket *socket)
{
    if (!m_heads.contains(socket))
        return;
    // Peeked, not read: the WebSocket layer reads the same head again.
    switch (readRequestHead(socket->peek(maxRequestHeadBytes))) {
    case RequestHeadVerdict::NeedMore:
        return;
    case RequestHeadVerdict::Plain:
        answer(socket, "403 Forbidden");
        return;
    case RequestHeadVerdict::Upgrade:
        break;
    }
    const QString address = socket->peerAddress().isNull() ? QString() : socket->peerAddress().toString();
    // The owner is asked only for a complete upgrade and once per socket, because both outcomes
    // take the socket out of the map.
    if (!m_open || !m_options.admit(address)) {
        answer(socket, "503 Service Unavailable");
        return;
    }
    // Without this the head's time limit would later abort a working WebSocket.
    forgetHead(socket);
    m_upgrader.handleConnection(socket);
}

void RequestHeadGate::answer(QTcpSocket *socket, QByteArrayView status)
{
    forgetHead(socket);
    socket->write("HTTP/1.1 " + status.toByteArray() + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
    // The socket is its own receiver here, so it is deleted even if the gate goes first.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The disconnect may already have completed before the connection above was made, and its
    // signal would then be missed.
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}

} // namespace kestrovale
