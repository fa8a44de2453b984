#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/session_transport.h"

#include <QHostAddress>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace kestrovale {

class AdmissionLedger;
class RequestHeadGate;
class FrameQueue;
class LanChannel;

/// The LAN server of a hosting computer: members dial it over WebSocket,
/// agree channel keys and then trade only sealed frames. A plain HTTP
/// request gets 403; an upgrade gets 503 while the server is full, too
/// many handshakes are pending or the address is over its connection or
/// failed-authentication window. Peers are "peer-1", "peer-2", ... never
/// reused, and are announced only once their key exchange has succeeded.
/// A connection beyond 16 still sending their request head is closed
/// unanswered.
/// Until the host session admits a peer its messages are held to 64 KiB.
/// Destroy it only after `close` has ended.
class WebSocketHostTransport final : public SessionTransport,
                                     public PeerDisconnectable,
                                     public ChannelBinding,
                                     public PeerAdmission
{
    Q_OBJECT
public:
    static constexpr int maxOpenSockets = 40;
    static constexpr int maxPendingHandshakes = 8;
    /// Connections still sending their request head; more are closed
    /// without an answer.
    static constexpr int maxPendingHeads = 16;
    static constexpr qint64 maxUnadmittedMessageBytes = 64 * 1024;
    static constexpr std::chrono::seconds handshakeLimit{10};
    static constexpr std::chrono::seconds pingInterval{10};

    struct Options {
        std::shared_ptr<TimerSource> timers = TimerSource::system();
        std::shared_ptr<MonotonicClock> clock = MonotonicClock::system();
    };

    /// Listens on the address (every IPv4 address in the program, the
    /// loopback one in tests) on a port the system picks; the reason when
    /// it cannot.
    static Result<std::unique_ptr<WebSocketHostTransport>, QString> bind(const QHostAddress &address,
                                                                         Options options);
    static Result<std::unique_ptr<WebSocketHostTransport>, QString> bind(const QHostAddress &address)
    {
        return bind(address, Options{});
    }
    ~WebSocketHostTransport() override;

    quint16 port() const { return m_port; }
    std::optional<QString> remoteAddressOf(const QString &peerId) const;
    std::optional<QString> bindingFor(const QString &peerId) const override;
    /// The welcomed peer may send messages of any size from now on.
    void admit(const QString &peerId) override;

    QCoro::Task<> send(SessionMessage message) override;
    QCoro::Task<> sendTo(QString peerId, SessionMessage message) override;
    /// Writes what is queued for the peer (for at most 3 seconds), then
    /// closes its socket; `authFailure` counts against its address.
    QCoro::Task<> disconnect(QString peerId, bool authFailure = false) override;
    /// No leave events; the port accepts nothing afterwards.
    QCoro::Task<> close() override;

private:
    struct Peer;

    WebSocketHostTransport(Options options, QObject *parent = nullptr);

    bool admits(const QString &address);
    void adoptUpgraded();
    void intake(qint64 number, const QString &text);
    void completeHandshake(qint64 number, Peer &peer, const SessionMessage &message);
    void drop(qint64 number);
    void pingOrDrop(qint64 number);
    QCoro::Task<> queueWrite(qint64 number, QByteArray plaintext);
    Peer *peerOf(const QString &peerId);
    const Peer *peerOf(const QString &peerId) const;
    int pendingHandshakes() const;
    qint64 nowMs() const { return m_options.clock->nowMicroseconds() / 1000; }

    Options m_options;
    std::unique_ptr<QTcpServer> m_server;
    std::unique_ptr<QWebSocketServer> m_upgrader;
    std::unique_ptr<AdmissionLedger> m_ledger;
    std::unique_ptr<RequestHeadGate> m_gate;
    std::map<qint64, std::unique_ptr<Peer>> m_peers;
    /// Receive queues of dropped peers, until their last messages and the
    /// leave have been handed on.
    std::vector<std::shared_ptr<FrameQueue>> m_draining;
    qint64 m_lastPeerNumber = 0;
    quint16 m_port = 0;
    bool m_open = true;
};

} // namespace kestrovale
