#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/sealed_dial.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QObject>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace kestrovale {

class AdmissionLedger;
class RequestHeadGate;
class SealedDialReplayGuard;

/// A sealed dial the LAN inbox opened.
struct ReceivedInvite {
    QString senderId;
    SessionInvite invite;
    QString token;
    friend bool operator==(const ReceivedInvite &, const ReceivedInvite &) = default;
};

/// Where hosts on the LAN hand this device their sealed dials: a WebSocket
/// server that takes one envelope per connection and answers {"ok": true}
/// when it opened, {"ok": false} when not, then closes. A plain HTTP
/// request gets 403. Strangers reach it, so it keeps the LAN host's
/// limits: a connection that has not sent its envelope within
/// `idleLimit` is closed, a frame over `maxEnvelopeBytes` closes its
/// connection, and an upgrade gets 503 while `maxOpenConnections` are open
/// or its address is over the host's connection window.
class InviteInbox final : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::seconds idleLimit{10};
    static constexpr qint64 maxEnvelopeBytes = 64 * 1024;
    static constexpr int maxOpenConnections = 16;

    /// Awaited before each envelope is opened (the known-devices store's
    /// load, so that its tokens are there); a failure of it is ignored.
    using Readiness = std::function<QCoro::Task<>()>;

    struct Options {
        std::shared_ptr<TimerSource> timers = TimerSource::system();
        std::shared_ptr<MonotonicClock> clock = MonotonicClock::system();
        Readiness readiness;
    };

    /// Listens on the address (every IPv4 address in the program, the
    /// loopback one in tests) on a port the system picks, opening dials
    /// with the sender's tokens under the engine's guard; the reason when
    /// it cannot listen.
    static Result<std::unique_ptr<InviteInbox>, QString> bind(const QHostAddress &address,
                                                              DialTokenLister tokens,
                                                              std::shared_ptr<SealedDialReplayGuard> guard,
                                                              Options options);
    ~InviteInbox() override;

    quint16 port() const { return m_port; }
    bool isOpen() const { return m_open; }
    /// Drops every open connection and accepts none afterwards; nothing is
    /// emitted from then on. A closed inbox is not reopened.
    void close();

Q_SIGNALS:
    void invited(const ReceivedInvite &invite);

private:
    struct Connection;

    InviteInbox(DialTokenLister tokens, std::shared_ptr<SealedDialReplayGuard> guard, Options options);

    void adoptUpgraded();
    void take(qint64 number, std::optional<QString> envelope);
    QCoro::Task<> handle(qint64 number, std::optional<QString> envelope);
    bool opens(const std::optional<QString> &envelope);
    void drop(qint64 number);
    qint64 nowMs() const { return m_options.clock->nowMicroseconds() / 1000; }

    DialTokenLister m_tokens;
    std::shared_ptr<SealedDialReplayGuard> m_guard;
    Options m_options;
    std::unique_ptr<QTcpServer> m_server;
    std::unique_ptr<QWebSocketServer> m_upgrader;
    std::unique_ptr<AdmissionLedger> m_ledger;
    std::unique_ptr<RequestHeadGate> m_gate;
    std::map<qint64, std::unique_ptr<Connection>> m_connections;
    qint64 m_lastNumber = 0;
    quint16 m_port = 0;
    bool m_open = true;
};

} // namespace kestrovale
