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

/// A connection to a host that is dialed again whenever it drops, until
/// `close`: after 500 ms, then 1, 2, 4 and 5 seconds, staying at 5, and
/// from 500 ms again once a connection completed its key exchange. The
/// host's presence is announced only when it changes, so listeners see
/// connected and left alternate. Members joining over the LAN use it, and
/// the display windows of this computer over 127.0.0.1. Destroy it only
/// after `close` has ended.
class ReconnectingClientTransport final : public SessionTransport, public ChannelBinding
{
    Q_OBJECT
public:
    static constexpr std::chrono::seconds redialOpenLimit{6};

    struct Options {
        std::shared_ptr<TimerSource> timers = TimerSource::system();
        /// For the first open only; every redial has 6 seconds.
        std::chrono::milliseconds timeout = std::chrono::seconds(6);
    };

    /// Fails, without redialing, when the first open fails or is late.
    static QCoro::Task<Result<std::unique_ptr<ReconnectingClientTransport>, QString>> connect(
        QUrl url, Options options);
    static QCoro::Task<Result<std::unique_ptr<ReconnectingClientTransport>, QString>> connect(QUrl url)
    {
        return connect(std::move(url), Options{});
    }
    ~ReconnectingClientTransport() override;

    /// The delay before the redial that follows `attempts` failed ones.
    static std::chrono::milliseconds redialDelay(int attempts);

    QCoro::Task<> send(SessionMessage message) override;
    QCoro::Task<> sendTo(QString peerId, SessionMessage message) override;
    std::optional<QString> bindingFor(const QString &peerId) const override;
    /// No leave event follows and no redial is made.
    QCoro::Task<> close() override;

private:
    ReconnectingClientTransport(QUrl url, Options options, QObject *parent = nullptr);
    void adopt(std::unique_ptr<QWebSocket> socket);
    void connectionEnded();
    void scheduleRedial();
    QCoro::Task<> redial();
    void announceHost(bool connected);

    QUrl m_url;
    Options m_options;
    std::unique_ptr<ClientConnection> m_connection;
    bool m_closed = false;
    bool m_hostAnnounced = false;
    int m_attempts = 0;
    std::optional<TimerId> m_retryTimer;
};

} // namespace kestrovale
