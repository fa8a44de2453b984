/*
 * Sits between WebSocket clients and a server as a loopback proxy that damages chosen frames.
 * accept gives each client its own server socket; relay forwards the HTTP handshake untouched,
 * then splits the bytes into frames, and pass applies the next armed fault. Faults queue per
 * direction, are shared by all links, and are used up one per data frame. Cutting a link closes
 * both sockets at once but removes it later, from the event loop.
 */
#include "kestrovale/session/testing/faulty_link.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

#include <algorithm>
#include <optional>

namespace kestrovale::testing {

/// One direction of one connection: bytes read from `from`, written to `to`.
struct FaultyLink::Way {
    QTcpSocket *from = nullptr;
    QTcpSocket *to = nullptr;
    QByteArray buffer;
    bool handshakeDone = false;
    /// Frames held back by a delay, in order.
    std::deque<QByteArray> held;
    // While set, write queues later frames, control frames included, behind the delayed one, so a
    // delay doesn't reorder them.
    bool holding = false;
    /// A frame waiting for the next one to overtake it.
    std::optional<QByteArray> swapped;
};

// Held by unique_ptr, so the raw pointers in the ways and handlers stay valid while m_links grows.
struct FaultyLink::Link {
    std::unique_ptr<QTcpSocket> client;
    std::unique_ptr<QTcpSocket> server;
    // Indexed by int(Direction), as m_armed is.
    Way ways[2];
    bool cut = false;
};

namespace {

/// The length of the whole WebSocket frame at the start of `bytes`, or 0
/// while it is incomplete.
qsizetype frameLength(const QByteArray &bytes)
{
    if (bytes.size() < 2)
        return 0;
    const auto second = quint8(bytes[1]);
    qsizetype header = 2;
    // Values up to 125 are the length itself; 126 and 127 mean that two or eight length bytes
    // follow, high byte first. With 126, 0x01 and 0x00 the payload is 256 bytes and, unmasked, the
    // frame is 260.
    quint64 payload = second & 0x7f;
    if (payload == 126) {
        if (bytes.size() < 4)
            return 0;
        payload = (quint64(quint8(bytes[2])) << 8) | quint8(bytes[3]);
        header = 4;
    } else if (payload == 127) {
        if (bytes.size() < 10)
            return 0;
        payload = 0;
        for (int i = 2; i < 10; ++i)
            payload = (payload << 8) | quint8(bytes[i]);
        header = 10;
    }
    // The top bit marks a masked frame, which carries a four-byte key: a masked payload of 5 makes
    // 2 + 4 + 5 = 11 bytes.
    if (second & 0x80)
        header += 4;
    const quint64 total = quint64(header) + payload;
    return total <= quint64(bytes.size()) ? qsizetype(total) : 0;
}

bool isDataFrame(const QByteArray &frame)
{
    return (quint8(frame[0]) & 0x08) == 0; // opcodes 0 to 7: continuation, text, binary
}

} // namespace

FaultyLink::FaultyLink(quint16 serverPort, std::shared_ptr<TimerSource> timers, QObject *parent)
    : QObject(parent), m_serverPort(serverPort), m_timers(std::move(timers))
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &FaultyLink::accept);
}

FaultyLink::~FaultyLink()
{
    // Detached first, because closing the sockets during destruction could still call handlers on
    // this object.
    for (auto &link : m_links) {
        link->client->disconnect(this);
        link->server->disconnect(this);
    }
}

QUrl FaultyLink::url() const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port()));
}

// Faults queue in the order they are armed: dropNext followed by duplicateNext loses the first
// data frame and doubles the second.
void FaultyLink::dropNext(Direction direction)
{
    m_armed[int(direction)].push_back({Fault::Drop});
}

void FaultyLink::delayNext(Direction direction, std::chrono::milliseconds delay)
{
    m_armed[int(direction)].push_back({Fault::Delay, delay});
}

void FaultyLink::duplicateNext(Direction direction)
{
    m_armed[int(direction)].push_back({Fault::Duplicate});
}

void FaultyLink::swapNextTwo(Direction direction)
{
    m_armed[int(direction)].push_back({Fault::Swap});
}

void FaultyLink::cutInNext(Direction direction)
{
    m_armed[int(direction)].push_back({Fault::Cut});
}

void FaultyLink::cutAll()
{
    // cut only marks the link and posts its removal, so the list doesn't change under this loop.
    for (const auto &link : m_links)
        cut(link.get());
}

int FaultyLink::openCount() const
{
    // Links already cut can still be in the list until the event loop removes them, so the flag is
    // tested.
    return int(std::count_if(m_links.begin(), m_links.end(), [](const auto &link) { return !link->cut; }));
}

void FaultyLink::accept()
{
    while (QTcpSocket *accepted = m_server.nextPendingConnection()) {
        if (m_refusing) {
            accepted->abort();
            accepted->deleteLater();
            continue;
        }
        ++m_accepted;
        auto link = std::make_unique<Link>();
        link->client.reset(accepted);
        // The server would otherwise remain the parent and share ownership with the unique_ptr.
        accepted->setParent(nullptr);
        link->server = std::make_unique<QTcpSocket>();
        Link *raw = link.get();
        raw->ways[int(Direction::ToServer)].from = raw->client.get();
        raw->ways[int(Direction::ToServer)].to = raw->server.get();
        raw->ways[int(Direction::ToClient)].from = raw->server.get();
        raw->ways[int(Direction::ToClient)].to = raw->client.get();
        connect(raw->client.get(), &QTcpSocket::readyRead, this,
                [this, raw] { relay(*raw, Direction::ToServer); });
        connect(raw->server.get(), &QTcpSocket::readyRead, this,
                [this, raw] { relay(*raw, Direction::ToClient); });
        // Client bytes may arrive before the server side is connected, and relay leaves them
        // unread; this picks them up without waiting for another readyRead.
        connect(raw->server.get(), &QTcpSocket::connected, this,
                [this, raw] { relay(*raw, Direction::ToServer); });
        for (QTcpSocket *socket : {raw->client.get(), raw->server.get()})
            connect(
                socket, &QTcpSocket::disconnected, this, [this, raw] { cut(raw); }, Qt::QueuedConnection);
        connect(
            raw->server.get(), &QTcpSocket::errorOccurred, this, [this, raw] { cut(raw); },
            Qt::QueuedConnection);
        m_links.push_back(std::move(link));
        raw->server->connectToHost(QHostAddress::LocalHost, m_serverPort);
    }
}

void FaultyLink::relay(Link &link, Direction direction)
{
    Way &way = link.ways[int(direction)];
    if (link.cut || way.to->state() != QAbstractSocket::ConnectedState)
        return; // bytes wait in the socket until the far end is connected
    way.buffer += way.from->readAll();
    if (!way.handshakeDone) {
        // Each direction starts with one HTTP head. Whatever follows its blank line is already
        // frame data and stays in the buffer.
        const qsizetype end = way.buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        way.to->write(way.buffer.first(end + 4));
        way.buffer.remove(0, end + 4);
        way.handshakeDone = true;
    }
    // One read may hold several frames or part of one. The flag is tested each time because pass
    // can cut the link.
    while (!link.cut) {
        const qsizetype length = frameLength(way.buffer);
        if (length == 0)
            return;
        QByteArray frame = way.buffer.first(length);
        way.buffer.remove(0, length);
        const bool data = isDataFrame(frame);
        pass(link, way, std::move(frame), data);
    }
}

void FaultyLink::pass(Link &link, Way &way, QByteArray frame, bool data)
{
    auto &armed = m_armed[&way == &link.ways[0] ? 0 : 1];
    // Ping, pong and close frames go through without using up a fault.
    if (!data || armed.empty()) {
        write(link, way, frame);
        return;
    }
    const Armed next = armed.front();
    armed.pop_front();
    switch (next.fault) {
    case Fault::Drop:
        return;
    case Fault::Duplicate:
        write(link, way, frame);
        write(link, way, frame);
        return;
    case Fault::Swap:
        // Waits until write has sent another data frame: A then B arrives as B then A.
        way.swapped = std::move(frame);
        return;
    case Fault::Cut: {
        way.to->write(frame.first(frame.size() / 2));
        // Flushed because the abort in cut throws away unsent bytes; of an 11-byte frame, 5 are
        // written.
        way.to->flush();
        cut(&link);
        return;
    }
    case Fault::Delay: {
        way.holding = true;
        way.held.push_back(std::move(frame));
        QPointer<FaultyLink> self(this);
        Link *raw = &link;
        Way *held = &way;
        m_timers->singleShot(next.delay, [self, raw, held] {
            if (!self)
                return;
            // The timer can fire after the link was removed, so the pointer is only compared until
            // the link is found in the list.
            const bool alive = std::any_of(self->m_links.begin(), self->m_links.end(),
                                           [raw](const auto &each) { return each.get() == raw; });
            if (!alive || raw->cut)
                return;
            held->holding = false;
            while (!held->held.empty() && !raw->cut) {
                held->to->write(held->held.front());
                held->held.pop_front();
            }
        });
        return;
    }
    }
}

void FaultyLink::write(Link &link, Way &way, const QByteArray &frame)
{
    if (way.holding) {
        way.held.push_back(frame);
        return;
    }
    way.to->write(frame);
    if (way.swapped && isDataFrame(frame)) {
        way.to->write(*way.swapped);
        way.swapped.reset();
    }
    (void)link;
}

void FaultyLink::cut(Link *link)
{
    // Both sockets and the error signal can lead here, so repeat calls must do nothing.
    if (link->cut)
        return;
    link->cut = true;
    for (QTcpSocket *socket : {link->client.get(), link->server.get()}) {
        // Disconnected before the abort, so it can't queue another cut that would run after the
        // link is removed.
        socket->disconnect(this);
        socket->abort();
    }
    // The link may be in the middle of relaying: it goes after this event.
    QMetaObject::invokeMethod(
        this,
        [this, link] {
            const auto found = std::find_if(m_links.begin(), m_links.end(),
                                            [link](const auto &each) { return each.get() == link; });
            if (found != m_links.end())
                m_links.erase(found);
        },
        Qt::QueuedConnection);
}

} // namespace kestrovale::testing
