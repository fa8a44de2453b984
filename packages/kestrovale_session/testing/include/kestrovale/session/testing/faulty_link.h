#pragma once

#include "kestrovale/core/timer_source.h"

#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

class QTcpSocket;

namespace kestrovale::testing {

/// A TCP relay on 127.0.0.1 between WebSocket clients and a server under
/// test, which breaks chosen frames on real sockets: it drops, delays (on
/// a timer source, so in virtual time), duplicates or swaps whole data
/// frames, cuts a connection in the middle of one, or refuses connections.
/// The HTTP handshake and control frames (ping, pong, close) pass
/// untouched; faults apply to the data frames that follow, one armed fault
/// per frame, in the order they were armed.
class FaultyLink final : public QObject
{
    Q_OBJECT
public:
    enum class Direction { ToServer, ToClient };

    FaultyLink(quint16 serverPort, std::shared_ptr<TimerSource> timers, QObject *parent = nullptr);
    ~FaultyLink() override;

    quint16 port() const { return m_server.serverPort(); }
    /// "ws://127.0.0.1:" and the link's port.
    QUrl url() const;

    /// The next data frame that way is lost.
    void dropNext(Direction direction);
    /// The next data frame that way, and all after it until then, leave
    /// when the timer source reaches the delay.
    void delayNext(Direction direction, std::chrono::milliseconds delay);
    /// The next data frame that way arrives twice.
    void duplicateNext(Direction direction);
    /// The next data frame that way leaves after the one following it.
    void swapNextTwo(Direction direction);
    /// Half of the next data frame that way is written, then the
    /// connection is cut at both ends.
    void cutInNext(Direction direction);
    /// New connections are closed as soon as they are accepted; open ones
    /// stay.
    void setRefusing(bool refusing) { m_refusing = refusing; }
    /// Cuts every open connection at both ends.
    void cutAll();

    /// Connections relayed so far, refused ones not counted.
    int acceptedCount() const { return m_accepted; }
    int openCount() const;

private:
    enum class Fault { Drop, Delay, Duplicate, Swap, Cut };
    struct Armed {
        Fault fault;
        std::chrono::milliseconds delay{0};
    };
    struct Way;
    struct Link;

    void accept();
    void relay(Link &link, Direction direction);
    void pass(Link &link, Way &way, QByteArray frame, bool data);
    void write(Link &link, Way &way, const QByteArray &frame);
    void cut(Link *link);

    QTcpServer m_server;
    quint16 m_serverPort;
    std::shared_ptr<TimerSource> m_timers;
    std::deque<Armed> m_armed[2];
    std::vector<std::unique_ptr<Link>> m_links;
    bool m_refusing = false;
    int m_accepted = 0;
};

} // namespace kestrovale::testing
