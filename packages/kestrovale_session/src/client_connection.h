#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/session_message.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWebSocket>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class FrameQueue;
class LanChannel;
class LanKeyExchange;

/// One dialed LAN connection of a client transport: it offers its key
/// first, takes the host's offer as the first message, then opens sealed
/// frames in order on its receive queue and seals what it sends on its
/// send queue. Messages given before the channel exists wait, at most
/// eight, and leave right after it is made, ahead of anything sent on
/// hearing that it is ready. Until then the host's messages are held to
/// 64 KiB. It reports once that the
/// channel is ready and once that the connection ended (socket closed or
/// failed, wrong first message, no offer in time).
class ClientConnection final : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxPending = 8;
    static constexpr qint64 maxUnverifiedMessageBytes = 64 * 1024;
    static constexpr std::chrono::seconds handshakeLimit{10};
    static constexpr std::chrono::seconds pingInterval{10};

    struct Events {
        std::function<void()> ready;
        std::function<void(const SessionMessage &)> message;
        std::function<void()> ended;
    };

    ClientConnection(std::unique_ptr<QWebSocket> socket, std::shared_ptr<TimerSource> timers, Events events);
    ~ClientConnection() override;

    bool hasChannel() const { return m_channel != nullptr; }
    std::optional<QString> channelId() const;
    QCoro::Task<> send(SessionMessage message);
    /// Runs after every frame already received has been handed on.
    void afterReceived(std::function<void()> then);
    /// Stops reporting, empties the pending list and closes the socket
    /// quietly (at most 3 seconds).
    QCoro::Task<> closeQuietly();

private:
    void intake(const QString &text);
    void end();
    void pingOrEnd();

    std::unique_ptr<QWebSocket> m_socket;
    std::shared_ptr<TimerSource> m_timers;
    Events m_events;
    std::unique_ptr<LanKeyExchange> m_exchange;
    std::shared_ptr<LanChannel> m_channel;
    std::shared_ptr<FrameQueue> m_sendQueue;
    std::shared_ptr<FrameQueue> m_receiveQueue;
    std::vector<SessionMessage> m_pending;
    std::optional<TimerId> m_handshakeTimer;
    TimerId m_pingTimer = 0;
    bool m_awaitingPong = false;
    bool m_ended = false;
};

} // namespace kestrovale
