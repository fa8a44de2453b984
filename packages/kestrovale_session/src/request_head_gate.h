#pragma once

#include "kestrovale/core/timer_source.h"

#include <QByteArrayView>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

class QTcpServer;
class QTcpSocket;
class QWebSocketServer;

namespace kestrovale {

/// The door of a LAN WebSocket server: it accepts connections, reads each
/// request head without taking it, answers 403 to a plain request and 503 to
/// an upgrade its owner does not admit, and hands the rest to the WebSocket
/// server. Heads are bounded in number and in time, so connections that
/// never finish one cannot hold the process's descriptors.
class RequestHeadGate final : public QObject
{
public:
    struct Options {
        std::shared_ptr<TimerSource> timers;
        /// How long a head may take from the connection's accept.
        std::chrono::milliseconds headLimit;
        /// Heads being read at once; more connections are closed unanswered.
        int maxPendingHeads = 16;
        /// True when an upgrade from this address (empty when unknown) may
        /// go on; the owner records what it admits.
        std::function<bool(const QString &address)> admit;
    };

    RequestHeadGate(QTcpServer &server, QWebSocketServer &upgrader, Options options);
    ~RequestHeadGate() override;

    /// Refuses every later connection and aborts the heads still being read.
    void close();

private:
    void acceptConnections();
    void readHead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, QByteArrayView status);
    void forgetHead(QTcpSocket *socket);
    void abortHeads();

    QTcpServer &m_server;
    QWebSocketServer &m_upgrader;
    Options m_options;
    bool m_open = true;
    std::map<QTcpSocket *, TimerId> m_heads;
};

} // namespace kestrovale
