#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/relay_backoff.h"
#include "kestrovale/session/relay_verdict.h"

#include <QCoroTask>
#include <QNetworkRequest>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWebSocket;

namespace kestrovale {

/// The socket side of one relay leg: dials with the leg's headers, pings,
/// and after the first connection redials on its own after each drop until
/// it is closed or the relay ends it with a terminal code. At most one
/// socket and one retry timer at a time.
class RelayConnection
{
public:
    static constexpr std::chrono::seconds openLimit{6};
    static constexpr std::chrono::seconds pingInterval{15};

    struct Events {
        /// A text frame of the current socket.
        std::function<void(const QString &)> frame;
        /// A socket became current (the first and every redialed one).
        std::function<void()> adopted;
        /// The current socket ended; a verdict means no redial follows.
        std::function<void(std::optional<RelayVerdict>)> dropped;
    };

    /// `maxMessageBytes` above 0 bounds each incoming message and frame: a
    /// larger one ends the socket (close code 1009) and is never handed on.
    RelayConnection(QNetworkRequest request, std::shared_ptr<TimerSource> timers,
                    RelayBackoff::UnitRandom random, Events events, qint64 maxMessageBytes = 0);
    ~RelayConnection();
    RelayConnection(const RelayConnection &) = delete;
    RelayConnection &operator=(const RelayConnection &) = delete;

    /// The first dial; its reason when it fails or is late (Qt's text,
    /// which `relayHttpStatus` reads).
    QCoro::Task<Result<void, QString>> open();
    /// Writes a text frame; nothing without a current socket.
    void send(const QString &text);
    bool hasSocket() const { return m_socket != nullptr; }
    /// Ends it for good: no more events, no redial.
    QCoro::Task<> close();

    struct Dialed;

private:
    struct Alive {
        bool alive = true;
    };
    void adopt(Dialed dialed);
    void drop();
    void scheduleRedial();
    QCoro::Task<> redial();
    void stopPing();

    QNetworkRequest m_request;
    std::shared_ptr<TimerSource> m_timers;
    RelayBackoff m_backoff;
    Events m_events;
    qint64 m_maxMessageBytes = 0;
    std::unique_ptr<QWebSocket> m_socket;
    TimerId m_retryTimer = 0;
    TimerId m_pingTimer = 0;
    bool m_closed = false;
    std::shared_ptr<Alive> m_alive = std::make_shared<Alive>();
};

} // namespace kestrovale
