/*
 * Speaks HTTP/1.1 by hand over plain or TLS sockets, so that a test decides what is sent and how
 * the connection ends. onReadable gathers bytes per socket until a request is whole, records it,
 * takes the answer from the next queued script or else from the stored files, and hands it to
 * respond. respond writes a plain body itself and leaves chunks to sendChunks, which works through
 * them by timers. Buffers and held sockets are kept by raw socket pointer, so the disconnect
 * handler drops those entries before the socket is deleted.
 */
#include "kestrovale/net/testing/loopback_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QSslServer>
#include <QTimer>

#include <sys/socket.h>

namespace kestrovale::testing {

LoopbackServer::LoopbackServer(std::optional<QSslConfiguration> tls) : m_tls(tls.has_value())
{
    if (tls) {
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(*tls);
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    m_server->listen(QHostAddress::LocalHost, 0);
    // This signal comes once a socket is in the pending queue, for TLS after the handshake. The
    // loop empties the queue, as several sockets may be waiting.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                m_held.removeAll(socket);
                // The socket is still emitting this signal, so its deletion has to wait for the
                // event loop.
                socket->deleteLater();
            });
        }
    });
}

LoopbackServer::~LoopbackServer()
{
    // The sockets go with the server object below; their last signals must
    // not reach members already destroyed.
    for (QTcpSocket *socket : m_server->findChildren<QTcpSocket *>())
        socket->disconnect(this);
    m_server->close();
}

QString LoopbackServer::urlOf(const QString &path) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_server->serverPort())
        .arg(path);
}

LoopbackServer::Answer LoopbackServer::serveWhole(const Request &request) const
{
    const auto found = m_files.constFind(request.path);
    if (found == m_files.constEnd())
        return Answer{.status = 404};
    return Answer{.status = 200, .body = *found};
}

LoopbackServer::Answer LoopbackServer::serve(const Request &request) const
{
    const auto found = m_files.constFind(request.path);
    if (found == m_files.constEnd())
        return Answer{.status = 404};
    if (!request.rangeStart)
        return serveWhole(request);
    const qint64 size = found->size();
    const qint64 start = *request.rangeStart;
    // Offsets count from 0, so a start equal to the size is already past the last byte.
    if (start >= size)
        return Answer{.status = 416, .headers = {{"Content-Range", "bytes */" + QByteArray::number(size)}}};
    // Both bounds are inclusive and the end is clamped to the file: for 10 bytes, "bytes=4-99"
    // gives end 9, a body of 6 bytes and "bytes 4-9/10".
    const qint64 end = std::min(request.rangeEnd.value_or(size - 1), size - 1);
    return Answer{.status = 206,
                  .headers = {{"Content-Range",
                               "bytes " + QByteArray::number(start) + '-' + QByteArray::number(end) + '/'
                                   + QByteArray::number(size)}},
                  .body = found->mid(start, end - start + 1)};
}

void LoopbackServer::onReadable(QTcpSocket *socket)
{
    QByteArray buffer = m_buffers.value(socket) + socket->readAll();
    m_buffers.remove(socket);
    // One read may bring part of a request or several at once, so the loop goes on until no whole
    // request is left in the buffer.
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (!buffer.isEmpty())
                m_buffers.insert(socket, buffer);
            return;
        }
        const QByteArray head = buffer.left(end);
        const QList<QByteArray> lines = head.split('\n');
        Request request;
        request.head = head;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype index = 1; index < lines.size(); ++index) {
            const QByteArray line = lines[index].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        const qint64 length = request.headers.value("content-length").toLongLong();
        // The 4 is the blank line's "\r\n\r\n". With the head ending at 50 and a length of 10,
        // nothing is handled before 64 bytes are there; the head is then parsed again from the
        // start. A missing length reads as 0, so no body is awaited.
        if (buffer.size() < end + 4 + length) {
            m_buffers.insert(socket, buffer); // the body is still on its way
            return;
        }
        request.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        const QByteArray range = request.headers.value("range");
        if (range.startsWith("bytes=")) {
            const QList<QByteArray> bounds = range.mid(6).split('-');
            request.rangeStart = bounds.value(0).toLongLong();
            // An open range such as "bytes=5-" leaves the end unset, and serve() then runs to the
            // last byte.
            if (!bounds.value(1).isEmpty())
                request.rangeEnd = bounds.value(1).toLongLong();
        }
        m_requests.append(request);
        Answer answer;
        if (!m_scripts.empty()) {
            // Taken off the queue before it runs, so a script may itself call script() to queue
            // more. The request is already in requests() by then.
            const Script next = std::move(m_scripts.front());
            m_scripts.pop_front();
            answer = next(request, *this);
        } else {
            answer = serve(request);
        }
        respond(socket, answer);
        if (answer.hang || answer.reset || answer.stallAfter || answer.cutAfter || !answer.chunks.isEmpty())
            return; // nothing more is read from this connection
    }
}

// The option has to be set while the descriptor is open, because abort() closes it.
void LoopbackServer::resetConnection(QTcpSocket *socket)
{
    // A zero linger time makes the close a reset instead of an orderly end.
    const linger now{1, 0};
    ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
    socket->abort();
}

void LoopbackServer::respond(QTcpSocket *socket, const Answer &answer)
{
    if (answer.hang) {
        // This count never goes down, not even when the client gives up and the socket leaves
        // m_held; acknowledgeHangs() catches up with it instead.
        ++m_hangs;
        m_held.append(socket);
        return;
    }
    if (answer.reset) {
        resetConnection(socket);
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n";
    for (const auto &[name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    if (!answer.chunks.isEmpty()) {
        socket->write(head + "Transfer-Encoding: chunked\r\n\r\n");
        sendChunks(socket, answer.chunks, answer.ending);
        return;
    }
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n";
    // The length header names the full body even when less is sent, which is how the client can
    // tell: a 10-byte body with cutAfter 4 announces 10 and delivers 4. cutAfter wins over
    // stallAfter, and a value beyond the body sends all of it.
    const qint64 sent = answer.cutAfter ? *answer.cutAfter
        : answer.stallAfter             ? *answer.stallAfter
                                        : answer.body.size();
    socket->write(head + answer.body.left(sent));
    if (answer.cutAfter) {
        socket->flush();
        socket->disconnectFromHost();
    } else if (answer.stallAfter) {
        ++m_hangs;
        m_held.append(socket);
    }
}

// Each call sends one chunk and then calls itself with the rest, so a delay counts from the chunk
// before: delays of 10 and 20 ms send at about 10 and 30 ms. The ending follows the last chunk
// without a further wait.
void LoopbackServer::sendChunks(QTcpSocket *socket, QList<Chunk> chunks, Ending ending)
{
    const QPointer<QTcpSocket> alive(socket);
    if (chunks.isEmpty()) {
        switch (ending) {
        case Ending::complete:
            socket->write("0\r\n\r\n");
            break;
        case Ending::stall:
            ++m_hangs;
            m_held.append(socket);
            break;
        case Ending::cut:
            socket->flush();
            socket->disconnectFromHost();
            break;
        case Ending::reset:
            // abort() discards what Qt still has buffered, so the chunks are pushed out first.
            socket->flush();
            resetConnection(socket);
            break;
        }
        return;
    }
    const Chunk next = chunks.takeFirst();
    QTimer::singleShot(next.delay, this, [this, alive, next, chunks = std::move(chunks), ending] {
        // The client may leave during the wait and the socket be deleted, which the QPointer shows
        // as null. Returning here ends the chain, so a stream is counted once however many chunks
        // remain.
        if (!alive || alive->state() != QAbstractSocket::ConnectedState) {
            ++m_abandoned;
            return;
        }
        // A chunk of size 0 would end the body, so an empty one only adds its delay. Sizes are
        // written in hexadecimal: 17 bytes go out as "11".
        if (!next.bytes.isEmpty())
            alive->write(QByteArray::number(next.bytes.size(), 16) + "\r\n" + next.bytes + "\r\n");
        sendChunks(alive, chunks, ending);
    });
}

} // namespace kestrovale::testing
