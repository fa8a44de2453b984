#include "relay_connection.h"

#include "signal_wait.h"

#include "kestrovale/session/relay_http_status.h"

#include <QWebSocket>

namespace kestrovale {

/// A socket that opened, with the frames it took before its leg adopted
/// it: a relay speaks first (caps, peers) and the wait for the open
/// resumes only after the event that opened it.
struct RelayConnection::Dialed {
    std::unique_ptr<QWebSocket> socket;
    std::shared_ptr<QStringList> early;
};

namespace {

QCoro::Task<Result<RelayConnection::Dialed, QString>> dialRelay(QNetworkRequest request,
                                                                std::shared_ptr<TimerSource> timers,
                                                                std::chrono::milliseconds limit,
                                                                qint64 maxMessageBytes)
{
    RelayConnection::Dialed dialed{std::make_unique<QWebSocket>(), std::make_shared<QStringList>()};
    QWebSocket *socket = dialed.socket.get();
    if (maxMessageBytes > 0) {
        socket->setMaxAllowedIncomingMessageSize(quint64(maxMessageBytes));
        socket->setMaxAllowedIncomingFrameSize(quint64(maxMessageBytes));
    }
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                     [early = dialed.early](const QString &text) { early->append(text); });
    SocketOpenWait opened(*socket, *timers, limit);
    socket->open(request);
    if (!co_await opened) {
        // A refused upgrade leaves the error unknown and tells its status
        // only in the text.
        const bool told = socket->error() != QAbstractSocket::UnknownSocketError
            || relayHttpStatus(socket->errorString()).has_value();
        const QString reason = told ? socket->errorString()
                                    : QStringLiteral("the relay did not answer in time");
        socket->abort();
        dialed.socket.release()->deleteLater();
        co_return reason;
    }
    co_return std::move(dialed);
}

} // namespace

RelayConnection::RelayConnection(QNetworkRequest request, std::shared_ptr<TimerSource> timers,
                                 RelayBackoff::UnitRandom random, Events events, qint64 maxMessageBytes)
    : m_request(std::move(request)), m_timers(timers), m_backoff(std::move(timers), std::move(random)),
      m_events(std::move(events)), m_maxMessageBytes(maxMessageBytes)
{
}

RelayConnection::~RelayConnection()
{
    m_alive->alive = false;
    if (m_retryTimer)
        m_timers->cancel(m_retryTimer);
    stopPing();
    if (m_socket) {
        QObject::disconnect(m_socket.get(), nullptr, nullptr, nullptr);
        m_socket->abort();
        m_socket.release()->deleteLater();
    }
}

QCoro::Task<Result<void, QString>> RelayConnection::open()
{
    const std::shared_ptr<Alive> alive = m_alive;
    QCoro::Task<Result<Dialed, QString>> dialing = dialRelay(m_request, m_timers, openLimit,
                                                             m_maxMessageBytes);
    Result<Dialed, QString> dialed = co_await dialing;
    if (!alive->alive)
        co_return QStringLiteral("the relay leg was destroyed");
    if (!dialed)
        co_return dialed.error();
    adopt(std::move(dialed).value());
    co_return Result<void, QString>();
}

void RelayConnection::adopt(Dialed dialed)
{
    m_socket = std::move(dialed.socket);
    QWebSocket *current = m_socket.get();
    QObject::connect(current, &QWebSocket::disconnected, current, [this] { drop(); });
    QObject::connect(current, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), current,
                     [this] { drop(); });
    m_pingTimer = m_timers->periodic(pingInterval, [this] {
        if (m_socket)
            m_socket->ping();
    });
    m_backoff.connected();
    if (m_events.adopted)
        m_events.adopted();
    // Frames go on into the early list until the leg's owner, resumed by
    // the open, has had its turn to listen; then they are handed on in
    // order and later ones straight away. The hand-over is posted to the
    // socket, which outlives a leg dropped before it runs.
    QMetaObject::invokeMethod(
        current,
        [this, alive = m_alive, current, early = std::move(dialed.early)] {
            if (!alive->alive)
                return;
            QObject::disconnect(current, &QWebSocket::textMessageReceived, nullptr, nullptr);
            QObject::connect(current, &QWebSocket::textMessageReceived, current, [this](const QString &text) {
                if (m_events.frame)
                    m_events.frame(text);
            });
            for (const QString &text : std::exchange(*early, {})) {
                // A frame may end the leg (a kick, a close), and its handler
                // may destroy the leg: nothing of `this` is read after that.
                if (!alive->alive || m_socket.get() != current || m_closed)
                    return;
                if (m_events.frame)
                    m_events.frame(text);
            }
        },
        Qt::QueuedConnection);
    // Ended before it was adopted: the drop comes now.
    if (current->state() != QAbstractSocket::ConnectedState)
        drop();
}

void RelayConnection::drop()
{
    if (!m_socket)
        return;
    const int code = m_socket->closeCode();
    const std::optional<RelayVerdict> verdict = relayVerdictOf(code);
    QObject::disconnect(m_socket.get(), nullptr, nullptr, nullptr);
    m_socket->abort();
    m_socket.release()->deleteLater();
    stopPing();
    m_backoff.dropped();
    if (m_closed)
        return;
    if (m_events.dropped)
        m_events.dropped(verdict);
    if (!verdict)
        scheduleRedial();
}

void RelayConnection::scheduleRedial()
{
    if (m_retryTimer)
        m_timers->cancel(m_retryTimer);
    m_retryTimer = m_timers->singleShot(m_backoff.next(), [this] {
        m_retryTimer = 0;
        // Not awaited: it checks the leg is still alive when it resumes.
        redial();
    });
}

QCoro::Task<> RelayConnection::redial()
{
    if (m_closed)
        co_return;
    const std::shared_ptr<Alive> alive = m_alive;
    const std::shared_ptr<TimerSource> timers = m_timers;
    QCoro::Task<Result<Dialed, QString>> dialing = dialRelay(m_request, m_timers, openLimit,
                                                             m_maxMessageBytes);
    Result<Dialed, QString> dialed = co_await dialing;
    if (!alive->alive || m_closed) {
        if (dialed) {
            QPointer<QWebSocket> late = dialed.value().socket.get();
            std::move(dialed).value().socket.release()->deleteLater();
            QCoro::Task<> closing = closeQuietly(late, timers);
            co_await closing;
        }
        co_return;
    }
    if (!dialed) {
        scheduleRedial();
        co_return;
    }
    adopt(std::move(dialed).value());
}

void RelayConnection::send(const QString &text)
{
    if (m_socket && !m_closed)
        m_socket->sendTextMessage(text);
}

void RelayConnection::stopPing()
{
    if (m_pingTimer)
        m_timers->cancel(std::exchange(m_pingTimer, 0));
}

QCoro::Task<> RelayConnection::close()
{
    if (m_closed)
        co_return;
    m_closed = true;
    if (m_retryTimer)
        m_timers->cancel(std::exchange(m_retryTimer, 0));
    m_backoff.dropped();
    stopPing();
    if (!m_socket)
        co_return;
    QObject::disconnect(m_socket.get(), nullptr, nullptr, nullptr);
    QPointer<QWebSocket> socket = m_socket.release();
    QObject::connect(socket.data(), &QWebSocket::disconnected, socket.data(), &QObject::deleteLater);
    QCoro::Task<> closing = closeQuietly(socket, m_timers);
    co_await closing;
    if (socket)
        socket->deleteLater();
}

} // namespace kestrovale
