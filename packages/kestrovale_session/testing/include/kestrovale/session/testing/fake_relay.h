#pragma once

#include "kestrovale/session/relay_config.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <QWebSocketServer>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTcpSocket;
class QWebSocket;

namespace kestrovale::testing {

/// A relay service for tests, in the test's own process on 127.0.0.1 (an
/// ephemeral port), speaking the relay's rooms protocol: a host opens a
/// room by dialing it with its host and member tokens, members join with
/// the member token, and the relay announces them with "peer" frames,
/// forwards "msg" frames (batched "to" lists after "caps"), removes a
/// member on "kick" and answers a frame it refuses with "err".
///
/// Beside the rooms it serves presence mailboxes ("/presence/<device id>"):
/// the first owner claims a mailbox with its presence key (another key is
/// closed with 4003, a second owner with the key supersedes the first with
/// 4001), and a dialer's {"t": "dial"} is handed to the owner while one is
/// connected and answered with {"t": "ack", "delivered"}.
///
/// Beside them it serves the screen-code registry: a GET of
/// "/codes/<handle>" is answered with what the test registered for that
/// handle, and with 404 for any other.
///
/// Scripts: refuse the next upgrades with an HTTP status, close a room's
/// or mailbox's connections with a code (4001 to 4004 among them), cut
/// them, hold frames instead of forwarding (or answering) them, answer
/// dialers with any text, and send any text to a host, member or owner (so
/// a test replays, reorders or reflects what it saw). It records every
/// request head and every frame in both directions.
class FakeRelay final : public QObject
{
    Q_OBJECT
public:
    /// One upgrade request as it arrived.
    struct SeenRequest {
        QString method;
        QString path;
        QString query;
        QMap<QByteArray, QByteArray> headers; ///< names in lower case
    };
    /// One frame: `from` is "host", a member id or "relay" (what the relay
    /// sent); `to` names the receiver the same way. A mailbox's frames have
    /// the room "presence/<device id>" and the parties "owner" and "dialer".
    struct SeenFrame {
        QString room;
        QString from;
        QString to;
        QString text;
    };

    explicit FakeRelay(QObject *parent = nullptr);
    ~FakeRelay() override;

    quint16 port() const { return m_tcp.serverPort(); }
    /// "ws://127.0.0.1:<port>/rooms".
    QUrl roomsBase() const;
    /// A configuration pointed at this relay.
    RelayConfig config() const { return RelayConfig::parse(roomsBase().toString()); }

    /// `config().presenceBase()`: "ws://127.0.0.1:<port>/presence".
    QUrl presenceBase() const;

    /// The next `count` upgrades are answered with this HTTP status (101:
    /// a switch without its WebSocket headers, a refusal without a status).
    void refuseUpgrades(int status, int count = 1);
    /// A host that dials is told "caps" with this limit first; none: no caps.
    void setMulticastOffer(std::optional<int> limit) { m_multicastOffer = limit; }
    /// Frames from hosts and members are recorded but not forwarded.
    void setHolding(bool holding) { m_holding = holding; }

    /// Closes the host's (and, with `members`, every member's) connection of
    /// the room with the code; the room stays.
    void closeRoom(const QString &roomId, int closeCode, bool members = true);
    /// Drops the room's connections without a close handshake.
    void cutRoom(const QString &roomId);
    /// Sends the text to the room's host or to a member, as the relay.
    void sendToHost(const QString &roomId, const QString &text);
    void sendToMember(const QString &roomId, const QString &memberId, const QString &text);

    /// Dialers are answered with this text and nothing is handed to the
    /// owner; none: the service as usual.
    void setDialAnswer(std::optional<QString> text) { m_dialAnswer = std::move(text); }
    /// Closes the mailbox owner's connection with the code; the claim stays.
    void closeMailbox(const QString &deviceId, int closeCode);
    /// Drops the owner's connection without a close handshake.
    void cutMailbox(const QString &deviceId);
    /// Sends the text to the mailbox's owner, as the relay; `binary` as a
    /// binary message.
    void sendToOwner(const QString &deviceId, const QString &text, bool binary = false);
    bool ownerPresent(const QString &deviceId) const;
    /// The mailbox's frames the relay received from "owner" or "dialer".
    QStringList presenceFramesFrom(const QString &deviceId, const QString &sender) const;
    /// The mailbox's frames the relay sent to "owner" or "dialer".
    QStringList presenceFramesTo(const QString &deviceId, const QString &receiver) const;

    /// "http://127.0.0.1:<port>/codes", as `config().rendezvousBase()` gives it.
    QUrl codesBase() const;
    /// The registry answers a GET of this handle with the status and body,
    /// and with a "Location" header when one is given.
    void answerCode(const QString &handle, int status, QByteArray body, QByteArray location = {});
    /// 200 with {"deviceId": the id}.
    void registerCode(const QString &handle, const QString &deviceId);
    /// While held, the registry reads requests and answers none.
    void setCodeAnswersHeld(bool held) { m_codeAnswersHeld = held; }

    const std::vector<SeenRequest> &requests() const { return m_requests; }
    const std::vector<SeenFrame> &frames() const { return m_frames; }
    /// The frames the relay received from that sender ("host" or a member id).
    QStringList framesFrom(const QString &roomId, const QString &sender) const;
    /// The frames the relay sent to that receiver.
    QStringList framesTo(const QString &roomId, const QString &receiver) const;
    bool hostPresent(const QString &roomId) const;
    /// Member ids in the order they joined.
    QStringList members(const QString &roomId) const;

private:
    struct Room;
    struct Mailbox;
    struct Pending;
    void acceptTcp();
    void readHead(QTcpSocket *socket);
    void adopt(QWebSocket *socket);
    void joinHost(Room &room, QWebSocket *socket);
    void joinMember(Room &room, QWebSocket *socket);
    void fromHost(const QString &roomId, const QString &text);
    void fromMember(const QString &roomId, const QString &memberId, const QString &text);
    void deliver(const QString &roomId, QWebSocket *socket, const QString &to, const QString &text);
    void leave(const QString &roomId, QWebSocket *socket);
    void joinPresence(const QString &deviceId, const SeenRequest &seen, QWebSocket *socket);
    void fromDialer(const QString &deviceId, QWebSocket *dialer, const QString &text);
    void answerRegistry(QTcpSocket *socket, const SeenRequest &seen);

    QTcpServer m_tcp;
    QWebSocketServer m_server;
    std::map<QString, std::unique_ptr<Room>> m_rooms;
    std::map<QString, std::unique_ptr<Mailbox>> m_mailboxes;
    /// Dialers still connected, aborted with the relay.
    QList<QPointer<QWebSocket>> m_dialers;
    std::optional<QString> m_dialAnswer;
    struct CodeAnswer {
        int status = 404;
        QByteArray body;
        QByteArray location;
    };
    std::map<QString, CodeAnswer> m_codes;
    bool m_codeAnswersHeld = false;
    /// Heads by the client's port, until its upgrade is done.
    std::map<quint16, SeenRequest> m_heads;
    int m_refusals = 0;
    int m_refusalStatus = 0;
    std::optional<int> m_multicastOffer;
    bool m_holding = false;
    int m_nextMember = 1;
    std::vector<SeenRequest> m_requests;
    std::vector<SeenFrame> m_frames;
};

} // namespace kestrovale::testing
