#pragma once

// What the LAN transport tests share: running a task to its end, recording
// a transport's streams, and raw sockets that speak to a server directly.

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/session/session_transport.h"

#include <QCoroTask>
#include <QTcpSocket>
#include <QWebSocket>

#include <memory>
#include <optional>
#include <stdexcept>

namespace kestrovale::testing {

/// Runs a task to its end on the event loop and gives its value.
template <typename T>
T resultOf(QCoro::Task<T> task)
{
    std::optional<T> out;
    auto collect = [](QCoro::Task<T> &inner, std::optional<T> &target) -> QCoro::Task<void> {
        target.emplace(co_await inner);
    };
    const auto collecting = collect(task, out);
    if (!waitUntil([&] { return out.has_value(); }))
        throw std::runtime_error("the task did not end");
    return std::move(*out);
}

inline void finish(QCoro::Task<> task)
{
    bool done = false;
    auto collect = [](QCoro::Task<> &inner, bool &flag) -> QCoro::Task<void> {
        co_await inner;
        flag = true;
    };
    const auto collecting = collect(task, done);
    if (!waitUntil([&] { return done; }))
        throw std::runtime_error("the task did not end");
}

/// Turns the event loop for a while, for what must not happen.
inline void spin(std::chrono::milliseconds duration)
{
    static_cast<void>(waitUntil([] { return false; }, duration));
}

/// Everything a transport emits, in order, as "+id", "-id" and
/// "id: tag" lines.
struct StreamLog {
    QStringList lines;
    QList<SessionEnvelope> envelopes;

    explicit StreamLog(SessionTransport &transport)
    {
        QObject::connect(&transport, &SessionTransport::peerEvent, [this](const TransportPeerEvent &event) {
            lines.append((event.connected ? u"+"_qs : u"-"_qs) + event.id);
        });
        QObject::connect(&transport, &SessionTransport::incoming, [this](const SessionEnvelope &envelope) {
            envelopes.append(envelope);
            lines.append(envelope.from + u": "_qs
                         + std::visit([](const auto &message) { return message.tag.toString(); },
                                      envelope.body));
        });
    }
    QStringList events() const
    {
        QStringList out;
        for (const QString &line : lines) {
            if (line.startsWith(u'+') || line.startsWith(u'-'))
                out.append(line);
        }
        return out;
    }
};

/// A WebSocket opened straight to the port, to send what no transport of
/// ours would.
inline std::unique_ptr<QWebSocket> openRawSocket(quint16 port)
{
    auto socket = std::make_unique<QWebSocket>();
    socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
    static_cast<void>(waitUntil([&] { return socket->state() != QAbstractSocket::ConnectingState; }));
    return socket;
}

/// The status line a server answers the bytes with ("" when it closed
/// without one).
inline QByteArray statusLineFor(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(request);
    QByteArray answer;
    static_cast<void>(waitUntil([&] {
        answer += socket.readAll();
        return answer.contains("\r\n") || socket.state() == QAbstractSocket::UnconnectedState;
    }));
    return answer.left(answer.indexOf("\r\n"));
}

inline QByteArray upgradeRequest()
{
    return "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

} // namespace kestrovale::testing
