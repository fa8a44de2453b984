/*
 * Runs a relay on a loopback port for rooms, presence mailboxes and code lookups. Each TCP
 * connection has its HTTP head peeked and recorded, then is answered as a lookup, refused, or
 * handed to the WebSocket server; adopt later finds the head again by peer port and routes the
 * socket. Text from rooms and mailboxes, and what the relay sends them, goes into m_frames, which
 * the query methods filter. While m_holding is set, incoming frames are logged but not acted on.
 * Rooms and mailboxes outlive their sockets, so the first tokens or key still bind later joins.
 */
#include "kestrovale/session/testing/fake_relay.h"

#include "kestrovale/core/json.h"

#include <QPointer>
#include <QTcpSocket>
#include <QWebSocket>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {

// Made by the first host to connect and kept when it leaves: a later host must bring the same
// hostToken, and a member must bring memberToken.
struct FakeRelay::Room {
    QString id;
    QString hostToken;
    QString memberToken;
    QWebSocket *host = nullptr;
    /// Member id to socket, and the join order.
    std::map<QString, QWebSocket *> members;
    // Kept beside the map because the map sorts ids as text, which would put m10 before m2.
    QStringList order;
};

// Stays when the owner goes, with owner set to null, so the first key still guards a reconnect.
struct FakeRelay::Mailbox {
    QByteArray presenceKey;
    QWebSocket *owner = nullptr;
};

namespace {

const QString relaySender = u"relay"_s;
const QString owner = u"owner"_s;
const QString dialer = u"dialer"_s;

// Presence frames share m_frames with room frames. The slash keeps them apart, since adopt refuses
// a room id that contains one: device d1 logs under presence/d1.
QString mailboxName(const QString &deviceId)
{
    return u"presence/"_s + deviceId;
}

QString frameText(const OrderedJson &frame)
{
    return QString::fromStdString(frame.dump());
}

// With an id the frame tells the host which member came or went; without one it tells a member the
// same about the host.
QString peerFrame(const std::optional<QString> &id, bool connected)
{
    OrderedJson frame = OrderedJson::object();
    frame["t"] = "peer";
    if (id)
        frame["id"] = toJsonString(*id);
    frame["connected"] = connected;
    return frameText(frame);
}

QString errFrame(const char *code)
{
    return frameText(OrderedJson{{"t", "err"}, {"code", code}});
}

/// The room's sockets, taken before any is closed: a close can report the
/// leave at once, which changes the room.
QList<QPointer<QWebSocket>> socketsOf(QWebSocket *host, const std::map<QString, QWebSocket *> &members,
                                      bool withMembers)
{
    // QPointer turns null when its socket is destroyed, so callers test each entry right before
    // using it.
    QList<QPointer<QWebSocket>> sockets;
    if (host)
        sockets.append(host);
    if (withMembers)
        for (const auto &[member, socket] : members)
            sockets.append(socket);
    return sockets;
}
} // namespace

FakeRelay::FakeRelay(QObject *parent)
    : QObject(parent), m_server(u"fake-relay"_s, QWebSocketServer::NonSecureMode)
{
    // m_tcp does the listening, so that readHead can look at a request before m_server sees it.
    connect(&m_tcp, &QTcpServer::newConnection, this, &FakeRelay::acceptTcp);
    connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
        // One signal may stand for several waiting sockets, so the queue is drained until it gives
        // null.
        while (QWebSocket *socket = m_server.nextPendingConnection())
            adopt(socket);
    });
    // Port 0 lets the system pick a free port, so several relays can run side by side.
    m_tcp.listen(QHostAddress::LocalHost, 0);
}

FakeRelay::~FakeRelay()
{
    QList<QPointer<QWebSocket>> others = m_dialers;
    for (auto &[id, mailbox] : m_mailboxes)
        others.append(mailbox->owner);
    for (const QPointer<QWebSocket> &socket : others)
        if (socket) {
            // Signals go first: abort can report the disconnect at once, and the handlers would
            // then change the lists and rooms being walked here.
            QObject::disconnect(socket, nullptr, this, nullptr);
            socket->abort();
        }
    for (auto &[id, room] : m_rooms)
        for (const QPointer<QWebSocket> &socket : socketsOf(room->host, room->members, true))
            if (socket) {
                QObject::disconnect(socket, nullptr, this, nullptr);
                socket->abort();
            }
}

QUrl FakeRelay::roomsBase() const
{
    return QUrl(u"ws://127.0.0.1:"_s + QString::number(port()) + u"/rooms"_s);
}

QUrl FakeRelay::presenceBase() const
{
    return QUrl(u"ws://127.0.0.1:"_s + QString::number(port()) + u"/presence"_s);
}

// Applies to the next count WebSocket upgrades. Code lookups don't use up the count, as readHead
// answers them before checking it, and a new call replaces what is left of the old one.
void FakeRelay::refuseUpgrades(int status, int count)
{
    m_refusalStatus = status;
    m_refusals = count;
}

void FakeRelay::acceptTcp()
{
    while (QTcpSocket *socket = m_tcp.nextPendingConnection()) {
        // Until it is handed over, the socket belongs to the relay: it is deleted on disconnect,
        // or together with the relay.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readHead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeRelay::readHead(QTcpSocket *socket)
{
    // Peeked, not read: the WebSocket server reads the handshake itself.
    const QByteArray head = socket->peek(16384);
    // A head can arrive in pieces. Without its closing blank line nothing is consumed, and the
    // next readyRead peeks from the start again, so the whole head has to fit in the peeked size.
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // One request is read per connection; left connected, later bytes would record the same head
    // again.
    QObject::disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    SeenRequest seen;
    const QList<QByteArray> lines = head.left(end).split('\n');
    // value() gives an empty part where one is absent, so a malformed line can't index out of
    // range. GET /rooms/r1?x=1 HTTP/1.1 yields method GET, path /rooms/r1 and query x=1.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QUrl target(QString::fromLatin1(requestLine.value(1)));
    seen.method = QString::fromLatin1(requestLine.value(0));
    seen.path = target.path();
    seen.query = target.query();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Only the first colon splits, so Host: localhost:80 keeps its port. Names are stored in
        // lower case because HTTP ignores their case and the lookups here use lower case; trimming
        // also drops the carriage return.
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            seen.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // Recorded before any answer is chosen, so refused upgrades and held lookups are seen too.
    m_requests.push_back(seen);
    if (seen.path.startsWith(u"/codes/"_s)) {
        answerRegistry(socket, seen);
        return;
    }
    if (m_refusals > 0) {
        --m_refusals;
        // This answer lacks the accept header a WebSocket handshake requires, so the client meets
        // a broken upgrade rather than an HTTP refusal.
        if (m_refusalStatus == 101) {
            socket->write("HTTP/1.1 101 Switching Protocols\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        socket->write("HTTP/1.1 " + QByteArray::number(m_refusalStatus)
                      + " Refused\r\nContent-Length: 0\r\n"
                        "Connection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    // The QWebSocket that comes out of the handshake is a new object; the peer port is what links
    // it back to this head.
    m_heads[socket->peerPort()] = seen;
    // The relay's parent link and deleteLater hook are removed before the handover, or they would
    // still act on a socket that m_server now handles.
    socket->setParent(nullptr);
    QObject::disconnect(socket, &QTcpSocket::disconnected, socket, nullptr);
    m_server.handleConnection(socket);
}

void FakeRelay::adopt(QWebSocket *socket)
{
    socket->setParent(this);
    const auto head = m_heads.find(socket->peerPort());
    // Without a recorded head the path is empty, so the socket ends at the 4003 close below. A
    // head that is found gets erased, since the system may reuse the port.
    const SeenRequest seen = head != m_heads.end() ? head->second : SeenRequest{};
    if (head != m_heads.end())
        m_heads.erase(head);
    const QString presencePrefix = u"/presence/"_s;
    if (seen.path.startsWith(presencePrefix)) {
        joinPresence(seen.path.mid(presencePrefix.size()), seen, socket);
        return;
    }
    const QString prefix = u"/rooms/"_s;
    // /rooms/r1 gives r1. /rooms/ gives an empty id and /rooms/a/b gives a/b, and both are turned
    // down.
    const QString roomId = seen.path.startsWith(prefix) ? seen.path.mid(prefix.size()) : QString();
    const QByteArray role = seen.headers.value("x-kestrovale-role");
    if (roomId.isEmpty() || roomId.contains(u'/')) {
        socket->close(QWebSocketProtocol::CloseCode(4003));
        return;
    }
    auto found = m_rooms.find(roomId);
    if (role == "host") {
        const QString hostToken = QString::fromLatin1(seen.headers.value("x-kestrovale-host-token"));
        const QString memberToken = QString::fromLatin1(seen.headers.value("x-kestrovale-member-token"));
        // The first host opens the room and fixes both tokens. For a later host only the host
        // token is compared; the member token it sends is ignored.
        if (found == m_rooms.end()) {
            auto room = std::make_unique<Room>();
            room->id = roomId;
            room->hostToken = hostToken;
            room->memberToken = memberToken;
            found = m_rooms.emplace(roomId, std::move(room)).first;
        } else if (found->second->hostToken != hostToken) {
            socket->close(QWebSocketProtocol::CloseCode(4003));
            return;
        }
        joinHost(*found->second, socket);
    } else if (role == "member") {
        const QString token = QString::fromLatin1(seen.headers.value("x-kestrovale-auth-token"));
        // A member can't open a room, so an unknown room is refused just like a wrong token. A
        // room whose host has left still takes members.
        if (found == m_rooms.end() || found->second->memberToken != token) {
            socket->close(QWebSocketProtocol::CloseCode(4003));
            return;
        }
        joinMember(*found->second, socket);
    } else {
        socket->close(QWebSocketProtocol::CloseCode(4003));
    }
}

void FakeRelay::joinHost(Room &room, QWebSocket *socket)
{
    // The field is cleared before the close, so leave no longer takes the old socket for the host
    // and doesn't tell the members that the host is gone.
    if (QWebSocket *old = std::exchange(room.host, nullptr))
        old->close(QWebSocketProtocol::CloseCode(4001));
    room.host = socket;
    // The handlers keep the id and look the room up again on each call, instead of holding a
    // reference to it.
    const QString roomId = room.id;
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, roomId](const QString &text) { fromHost(roomId, text); });
    connect(socket, &QWebSocket::disconnected, this, [this, roomId, socket] { leave(roomId, socket); });
    // The offer goes out before any peer frame. Without one no caps frame is sent, and fromHost
    // rejects a list of receivers.
    if (m_multicastOffer)
        deliver(roomId, socket, u"host"_s,
                frameText(OrderedJson{{"t", "caps"}, {"multicast", *m_multicastOffer}}));
    // Members may have been waiting, so both sides are told. After a takeover the members get
    // connected true again, with no false in between.
    for (const QString &member : room.order) {
        deliver(roomId, socket, u"host"_s, peerFrame(member, true));
        deliver(roomId, room.members[member], member, peerFrame(std::nullopt, true));
    }
}

void FakeRelay::joinMember(Room &room, QWebSocket *socket)
{
    // The counter is shared by all rooms and only goes up, so a member that reconnects comes back
    // under a new id.
    const QString memberId = u"m"_s + QString::number(m_nextMember++);
    room.members[memberId] = socket;
    room.order.append(memberId);
    const QString roomId = room.id;
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, roomId, memberId](const QString &text) { fromMember(roomId, memberId, text); });
    connect(socket, &QWebSocket::disconnected, this, [this, roomId, socket] { leave(roomId, socket); });
    // With no host yet the member hears nothing; joinHost announces both sides later.
    if (room.host) {
        deliver(roomId, room.host, u"host"_s, peerFrame(memberId, true));
        deliver(roomId, socket, memberId, peerFrame(std::nullopt, true));
    }
}

void FakeRelay::fromHost(const QString &roomId, const QString &text)
{
    // Logged before the hold is checked. Frames that arrive during a hold are dropped, not queued
    // for later.
    m_frames.push_back({roomId, u"host"_s, relaySender, text});
    const auto found = m_rooms.find(roomId);
    if (found == m_rooms.end() || m_holding)
        return;
    Room &room = *found->second;
    const OrderedJson frame = parseJson(text);
    // Reading a non-string as a string would throw, so anything but an object with a string t
    // becomes an empty kind and is answered with bad-frame.
    const std::string kind = frame.is_object() && frame.value("t", OrderedJson()).is_string()
        ? frame["t"].get<std::string>()
        : std::string();
    // A missing to becomes null, which further down means every member.
    const OrderedJson to = frame.is_object() ? frame.value("to", OrderedJson()) : OrderedJson();
    if (kind == "kick" && to.is_string()) {
        const QString member = fromJsonString(to.get<std::string>());
        // The close may run leave at once and erase this entry, so the iterator isn't used
        // afterwards. An unknown id is ignored without an error frame.
        if (auto it = room.members.find(member); it != room.members.end())
            it->second->close(QWebSocketProtocol::CloseCodeNormal);
        return;
    }
    if (kind != "msg" || !frame["body"].is_string()) {
        deliver(roomId, room.host, u"host"_s, errFrame("bad-frame"));
        return;
    }
    // Only the body is passed on, so a member can't see who else was addressed.
    const QString out = frameText(OrderedJson{{"t", "msg"}, {"body", frame["body"]}});
    QStringList targets;
    // Null means all members in join order, a string means one, and an array needs an offer at
    // least as long as itself. With an offer of 2, three ids get bad-to and nothing is sent.
    if (to.is_null()) {
        targets = room.order;
    } else if (to.is_string()) {
        targets.append(fromJsonString(to.get<std::string>()));
    } else if (to.is_array() && m_multicastOffer && std::ssize(to) <= *m_multicastOffer) {
        // Non-string entries are skipped though they count towards the limit, and an id listed
        // twice is sent to twice.
        for (const auto &id : to)
            if (id.is_string())
                targets.append(fromJsonString(id.get<std::string>()));
    } else {
        deliver(roomId, room.host, u"host"_s, errFrame("bad-to"));
        return;
    }
    // Ids with no connected member are skipped silently.
    for (const QString &member : targets)
        if (auto it = room.members.find(member); it != room.members.end())
            deliver(roomId, it->second, member, out);
}

void FakeRelay::fromMember(const QString &roomId, const QString &memberId, const QString &text)
{
    m_frames.push_back({roomId, memberId, relaySender, text});
    const auto found = m_rooms.find(roomId);
    if (found == m_rooms.end() || m_holding)
        return;
    Room &room = *found->second;
    const OrderedJson frame = parseJson(text);
    if (!frame.is_object() || frame.value("t", OrderedJson()) != "msg" || !frame["body"].is_string()) {
        deliver(roomId, room.members[memberId], memberId, errFrame("bad-frame"));
        return;
    }
    // The sender id comes from the connection, not from the frame, so a member can't pose as
    // another. Without a host the message stays in the log and the member gets no error.
    if (room.host)
        deliver(
            roomId, room.host, u"host"_s,
            frameText(OrderedJson{{"t", "msg"}, {"from", toJsonString(memberId)}, {"body", frame["body"]}}));
}

// A null socket means nothing is sent or logged, so callers can pass an absent host without a
// check. The log therefore holds only what was handed to a socket.
void FakeRelay::deliver(const QString &roomId, QWebSocket *socket, const QString &to, const QString &text)
{
    if (!socket)
        return;
    m_frames.push_back({roomId, relaySender, to, text});
    socket->sendTextMessage(text);
}

// Runs when a host or member socket disconnects and tells them apart by pointer. A host that was
// replaced matches neither, so its late close only deletes the socket.
void FakeRelay::leave(const QString &roomId, QWebSocket *socket)
{
    // Deferred, because this runs inside the socket's own signal.
    socket->deleteLater();
    const auto found = m_rooms.find(roomId);
    if (found == m_rooms.end())
        return;
    Room &room = *found->second;
    if (room.host == socket) {
        room.host = nullptr;
        // Members stay in the room, and joinHost greets them when a host returns.
        for (const QString &member : room.order)
            deliver(roomId, room.members[member], member, peerFrame(std::nullopt, false));
        return;
    }
    for (auto it = room.members.begin(); it != room.members.end(); ++it) {
        if (it->second != socket)
            continue;
        // Copied, since erase destroys the key it is read from.
        const QString member = it->first;
        room.members.erase(it);
        room.order.removeAll(member);
        deliver(roomId, room.host, u"host"_s, peerFrame(member, false));
        return;
    }
}

// Ends connections but keeps the room, so a host with the same token can return. Leaves are
// reported through the normal disconnect path.
void FakeRelay::closeRoom(const QString &roomId, int closeCode, bool members)
{
    const auto found = m_rooms.find(roomId);
    if (found == m_rooms.end())
        return;
    for (const QPointer<QWebSocket> &socket : socketsOf(found->second->host, found->second->members, members))
        if (socket)
            socket->close(QWebSocketProtocol::CloseCode(closeCode));
}

// Aborting sends no close frame, so the peers see a lost connection rather than an orderly end.
void FakeRelay::cutRoom(const QString &roomId)
{
    const auto found = m_rooms.find(roomId);
    if (found == m_rooms.end())
        return;
    for (const QPointer<QWebSocket> &socket : socketsOf(found->second->host, found->second->members, true))
        if (socket)
            socket->abort();
}

// The text goes out unchecked, so it may be a frame the relay itself would never build.
void FakeRelay::sendToHost(const QString &roomId, const QString &text)
{
    if (const auto found = m_rooms.find(roomId); found != m_rooms.end())
        deliver(roomId, found->second->host, u"host"_s, text);
}

void FakeRelay::sendToMember(const QString &roomId, const QString &memberId, const QString &text)
{
    if (const auto found = m_rooms.find(roomId); found != m_rooms.end())
        if (auto it = found->second->members.find(memberId); it != found->second->members.end())
            deliver(roomId, it->second, memberId, text);
}

// The sender is host, a member id or relay. Results are in log order and include frames received
// during a hold.
QStringList FakeRelay::framesFrom(const QString &roomId, const QString &sender) const
{
    QStringList texts;
    for (const SeenFrame &frame : m_frames)
        if (frame.room == roomId && frame.from == sender)
            texts.append(frame.text);
    return texts;
}

QStringList FakeRelay::framesTo(const QString &roomId, const QString &receiver) const
{
    QStringList texts;
    for (const SeenFrame &frame : m_frames)
        if (frame.room == roomId && frame.from == relaySender && frame.to == receiver)
            texts.append(frame.text);
    return texts;
}

bool FakeRelay::hostPresent(const QString &roomId) const
{
    const auto found = m_rooms.find(roomId);
    // A known room isn't enough, as rooms stay after their host has gone.
    return found != m_rooms.end() && found->second->host;
}

QStringList FakeRelay::members(const QString &roomId) const
{
    const auto found = m_rooms.find(roomId);
    return found != m_rooms.end() ? found->second->order : QStringList();
}

} // namespace kestrovale::testing

namespace kestrovale::testing {

void FakeRelay::joinPresence(const QString &deviceId, const SeenRequest &seen, QWebSocket *socket)
{
    const QByteArray role = seen.headers.value("x-kestrovale-role");
    if (deviceId.isEmpty() || deviceId.contains(u'/')) {
        socket->close(QWebSocketProtocol::CloseCode(4003));
        return;
    }
    // A dialer needs no key and no existing mailbox, and a device can have several at once. They
    // are tracked only so that the destructor can end them.
    if (role == "dialer") {
        m_dialers.append(socket);
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, deviceId, socket](const QString &text) { fromDialer(deviceId, socket, text); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            m_dialers.removeAll(socket);
            socket->deleteLater();
        });
        return;
    }
    const QByteArray key = seen.headers.value("x-kestrovale-presence-key");
    if (role != "owner" || key.isEmpty()) {
        socket->close(QWebSocketProtocol::CloseCode(4003));
        return;
    }
    auto found = m_mailboxes.find(deviceId);
    // The first owner sets the key; later ones must bring the same, even when no owner is
    // connected.
    if (found == m_mailboxes.end())
        found = m_mailboxes.emplace(deviceId, std::make_unique<Mailbox>(Mailbox{key, nullptr})).first;
    Mailbox &mailbox = *found->second;
    if (mailbox.presenceKey != key) {
        socket->close(QWebSocketProtocol::CloseCode(4003));
        return;
    }
    // As with hosts, a newer owner pushes out the older one, here after its key was accepted.
    if (QWebSocket *old = std::exchange(mailbox.owner, nullptr))
        old->close(QWebSocketProtocol::CloseCode(4001));
    mailbox.owner = socket;
    const QString name = mailboxName(deviceId);
    // Owner frames are only logged; nothing is sent in reply.
    connect(socket, &QWebSocket::textMessageReceived, this, [this, name](const QString &text) {
        m_frames.push_back({name, owner, relaySender, text});
    });
    connect(socket, &QWebSocket::disconnected, this, [this, deviceId, socket] {
        socket->deleteLater();
        // After a takeover the old socket may report its disconnect late, and the pointer check
        // keeps that from clearing the new owner.
        if (const auto it = m_mailboxes.find(deviceId);
            it != m_mailboxes.end() && it->second->owner == socket)
            it->second->owner = nullptr;
    });
}

void FakeRelay::fromDialer(const QString &deviceId, QWebSocket *socket, const QString &text)
{
    const QString name = mailboxName(deviceId);
    m_frames.push_back({name, dialer, relaySender, text});
    if (m_holding)
        return;
    // A preset answer replaces the whole exchange: the text isn't parsed and the owner gets
    // nothing.
    if (m_dialAnswer) {
        deliver(name, socket, dialer, *m_dialAnswer);
        return;
    }
    const OrderedJson frame = parseJson(text);
    // A malformed dial gets no err frame; it is acknowledged with delivered false, the same as a
    // dial with no owner connected.
    const bool isDial = frame.is_object() && frame.value("t", OrderedJson()) == "dial"
        && frame.value("from", OrderedJson()).is_string() && frame.value("body", OrderedJson()).is_string();
    const auto found = m_mailboxes.find(deviceId);
    QWebSocket *target = found != m_mailboxes.end() ? found->second->owner : nullptr;
    if (isDial && target)
        deliver(name, target, owner,
                frameText(OrderedJson{{"t", "dial"}, {"from", frame["from"]}, {"body", frame["body"]}}));
    // Sent after the dial was passed on. Delivered true means an owner was connected, not that it
    // read the frame.
    deliver(name, socket, dialer, frameText(OrderedJson{{"t", "ack"}, {"delivered", isDial && target}}));
}

// The mailbox and its key stay, so only an owner with the same key can take it again.
void FakeRelay::closeMailbox(const QString &deviceId, int closeCode)
{
    if (const auto found = m_mailboxes.find(deviceId); found != m_mailboxes.end() && found->second->owner)
        found->second->owner->close(QWebSocketProtocol::CloseCode(closeCode));
}

void FakeRelay::cutMailbox(const QString &deviceId)
{
    if (const auto found = m_mailboxes.find(deviceId); found != m_mailboxes.end() && found->second->owner)
        found->second->owner->abort();
}

void FakeRelay::sendToOwner(const QString &deviceId, const QString &text, bool binary)
{
    const auto found = m_mailboxes.find(deviceId);
    if (found == m_mailboxes.end() || !found->second->owner)
        return;
    if (!binary) {
        deliver(mailboxName(deviceId), found->second->owner, owner, text);
        return;
    }
    // The log entry looks the same as for a text frame, so presenceFramesTo doesn't show which
    // kind was sent.
    m_frames.push_back({mailboxName(deviceId), relaySender, owner, text});
    found->second->owner->sendBinaryMessage(text.toUtf8());
}

bool FakeRelay::ownerPresent(const QString &deviceId) const
{
    const auto found = m_mailboxes.find(deviceId);
    return found != m_mailboxes.end() && found->second->owner;
}

QStringList FakeRelay::presenceFramesFrom(const QString &deviceId, const QString &sender) const
{
    return framesFrom(mailboxName(deviceId), sender);
}

QStringList FakeRelay::presenceFramesTo(const QString &deviceId, const QString &receiver) const
{
    return framesTo(mailboxName(deviceId), receiver);
}

} // namespace kestrovale::testing

namespace kestrovale::testing {

QUrl FakeRelay::codesBase() const
{
    return QUrl(u"http://127.0.0.1:"_s + QString::number(port()) + u"/codes"_s);
}

// Replaces any earlier answer for the handle. A non-empty location adds a Location header, which a
// redirect status needs.
void FakeRelay::answerCode(const QString &handle, int status, QByteArray body, QByteArray location)
{
    m_codes[handle] = {status, std::move(body), std::move(location)};
}

void FakeRelay::registerCode(const QString &handle, const QString &deviceId)
{
    answerCode(handle, 200, frameText(OrderedJson{{"deviceId", toJsonString(deviceId)}}).toUtf8());
}

void FakeRelay::answerRegistry(QTcpSocket *socket, const SeenRequest &seen)
{
    // The request is already recorded, but the socket stays open with no bytes written, so the
    // client sees a stalled lookup.
    if (m_codeAnswersHeld)
        return;
    const auto found = m_codes.find(seen.path.mid(QStringLiteral("/codes/").size()));
    // A handle without a set answer counts as unknown: /codes/abc looks up abc and otherwise gets
    // the 404.
    const CodeAnswer answer = found != m_codes.end() ? found->second
                                                     : CodeAnswer{404, R"({"error":"unknown"})", {}};
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n";
    if (!answer.location.isEmpty())
        head += "Location: " + answer.location + "\r\n";
    socket->write(head + "Content-Type: application/json\r\nContent-Length: "
                  + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body);
    // Closes only after the pending bytes are written, so the answer isn't cut short.
    socket->disconnectFromHost();
}

} // namespace kestrovale::testing
