/*
 * Carries session messages between this client and a single host over a WebSocket. connect dials
 * first and builds a transport only around a socket that opened; adopt then wraps it in a
 * ClientConnection, whose callbacks become peer events and delivered envelopes under one fixed
 * peer id. The connection ending or a call to close clears m_open, and later sends do nothing.
 */
#include "kestrovale/session/websocket_client_transport.h"

#include "client_connection.h"
#include "socket_dial.h"

namespace kestrovale {
namespace {
const QString hostId = QStringLiteral("host");
}

QCoro::Task<Result<std::unique_ptr<WebSocketClientTransport>, QString>> WebSocketClientTransport::connect(
    QUrl url, Options options)
{
    Result<std::unique_ptr<QWebSocket>, QString> socket = co_await dialSocket(url, options.timers, openLimit);
    if (!socket)
        co_return socket.error();
    std::unique_ptr<WebSocketClientTransport> transport(new WebSocketClientTransport(std::move(options)));
    transport->adopt(std::move(socket).value());
    co_return std::move(transport);
}

WebSocketClientTransport::WebSocketClientTransport(Options options, QObject *parent)
    : SessionTransport(parent), m_options(std::move(options))
{
}

WebSocketClientTransport::~WebSocketClientTransport() = default;

void WebSocketClientTransport::adopt(std::unique_ptr<QWebSocket> socket)
{
    m_connection = std::make_unique<ClientConnection>(
        std::move(socket), m_options.timers,
        ClientConnection::Events{
            .ready =
                [this] {
                    if (m_open)
                        announce(TransportPeerEvent{.id = hostId, .connected = true});
                },
            .message =
                [this](const SessionMessage &message) {
                    deliver(SessionEnvelope{.from = hostId, .body = message});
                },
            .ended =
                [this] {
                    // close clears m_open before it closes the connection, so an ending this side
                    // asked for is not announced as a lost host, and a repeated one is not
                    // announced twice.
                    if (!m_open)
                        return;
                    m_open = false;
                    // Even without a channel: the caller learns the attempt is over.
                    m_connection->afterReceived([this] {
                        announce(TransportPeerEvent{.id = hostId, .connected = false});
                    });
                },
        });
}

QCoro::Task<> WebSocketClientTransport::send(SessionMessage message)
{
    if (!m_open || !m_connection)
        co_return;
    co_await m_connection->send(std::move(message));
}

QCoro::Task<> WebSocketClientTransport::sendTo(QString peerId, SessionMessage message)
{
    // The host is the sole peer here; a message for another id is dropped without an error.
    if (peerId == hostId)
        co_await send(std::move(message));
}

std::optional<QString> WebSocketClientTransport::bindingFor(const QString &peerId) const
{
    return peerId == hostId && m_connection ? m_connection->channelId() : std::nullopt;
}

QCoro::Task<> WebSocketClientTransport::close()
{
    // Tests the streams, not m_open: after the host has gone m_open is already false, yet the
    // streams still have to be closed.
    if (streamsClosed())
        co_return;
    m_open = false;
    closeStreams();
    if (m_connection)
        co_await m_connection->closeQuietly();
}

} // namespace kestrovale
