#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/session_transport.h"

#include <QUrl>

#include <chrono>
#include <memory>

class QWebSocket;

namespace kestrovale {

class ClientConnection;

/// One dialed connection to a host's LAN server, for where one attempt is
/// enough (calling a device, reaching one to link it). Its only peer is
/// "host", announced once the key exchange succeeded and reported gone
/// when the connection ends, after every message already received; it is
/// never dialed again. Destroy it only after `close` has ended.
class WebSocketClientTransport final : public SessionTransport, public ChannelBinding
{
    Q_OBJECT
public:
    static constexpr std::chrono::seconds openLimit{6};

    struct Options {
        std::shared_ptr<TimerSource> timers = TimerSource::system();
    };

    /// Dials "ws://host:port"; the reason when the socket does not open
    /// within 6 seconds.
    static QCoro::Task<Result<std::unique_ptr<WebSocketClientTransport>, QString>> connect(QUrl url,
                                                                                           Options options);
    static QCoro::Task<Result<std::unique_ptr<WebSocketClientTransport>, QString>> connect(QUrl url)
    {
        return connect(std::move(url), Options{});
    }
    ~WebSocketClientTransport() override;

    /// Sealed to the host once the channel exists; before it, up to eight
    /// messages wait and later ones are dropped.
    QCoro::Task<> send(SessionMessage message) override;
    /// `send` for "host"; any other id gets nothing.
    QCoro::Task<> sendTo(QString peerId, SessionMessage message) override;
    std::optional<QString> bindingFor(const QString &peerId) const override;
    /// No leave event follows.
    QCoro::Task<> close() override;

private:
    WebSocketClientTransport(Options options, QObject *parent = nullptr);
    void adopt(std::unique_ptr<QWebSocket> socket);

    Options m_options;
    std::unique_ptr<ClientConnection> m_connection;
    bool m_open = true;
};

} // namespace kestrovale
