/*
 * Serves one growing file over HTTP on this computer, so that a player can read it while it is
 * still being written. serve() picks a free port and a token, url() carries both, and onRequest()
 * refuses what doesn't match. An accepted request gets a ProxyAnswer and a detached write()
 * coroutine, which sends the head and then slices as the file reports more bytes. close() has to
 * cut the open answers and wake what they wait on, because the coroutines hold the state
 * themselves and would otherwise stay suspended.
 */
#include "kestrovale/connectivity/progressive_proxy_server.h"

#include "kestrovale/connectivity/growing_proxy_file.h"
#include "kestrovale/connectivity/http_byte_range.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/session/crypto/constant_time.h"

#include "../hub/connectivity_log.h"

#include <QFile>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <set>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// The most bytes waited for in one step, and also the backlog in the socket above which the writer
// pauses.
constexpr qint64 sliceBytes = 65'536;
constexpr qsizetype tokenBytes = 16;
using Status = QHttpServerResponder::StatusCode;

std::optional<QByteArray> headerValue(const QHttpServerRequest &request, QByteArrayView name)
{
    // HTTP header names ignore case; if a header is repeated, the first one wins.
    for (const auto &[key, value] : request.headers())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

/// One answer being written: the kept responder and its socket. The
/// responder is let go while its socket still lives, whichever of the
/// client, the server's close or the answer's end comes first.
struct ProxyAnswer {
    std::optional<QHttpServerResponder> responder;
    QPointer<QTcpSocket> socket;
    // Set when the client leaves or the server closes. The responder is reset right after, so the
    // writer has to test this after each wait before it writes again.
    bool cut = false;
    std::shared_ptr<InlineOneShot<bool>> drained = InlineOneShot<bool>::make();
    QList<QMetaObject::Connection> connections;

    // A fresh signal goes in before the old one fires: a writer that resumes and finds the socket
    // still full waits on the new one.
    void wakeWriter() { std::exchange(drained, InlineOneShot<bool>::make())->complete(true); }
    /// Ends the answer; a short one also ends its connection, since the
    /// client would wait for the bytes it was promised.
    void finish(bool whole)
    {
        // Disconnected first, so that ending the connection can't call back into this answer.
        // finish() may run twice, once on a cut and again when write() ends; the second time the
        // list and the responder are already empty.
        for (const QMetaObject::Connection &connection : std::as_const(connections))
            QObject::disconnect(connection);
        connections.clear();
        responder.reset();
        if (!whole && socket)
            socket->disconnectFromHost();
    }
};

} // namespace

struct ProgressiveProxyServer::State : std::enable_shared_from_this<ProgressiveProxyServer::State> {
    ProgressiveProxyServerSettings settings;
    // Weak, because the file owns its server through setServer(): a strong pointer would close a
    // circle and neither would be freed.
    std::weak_ptr<GrowingProxyFile> file;
    QByteArray token;
    std::unique_ptr<QHttpServer> http;
    quint16 port = 0;
    // Answers not yet ended: write() takes out its own, close() takes them all at once.
    std::set<std::shared_ptr<ProxyAnswer>> answers;
    bool closed = false;

    void onRequest(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    QCoro::Task<> write(std::shared_ptr<GrowingProxyFile> served, std::optional<QByteArray> range,
                        std::shared_ptr<ProxyAnswer> answer);
    /// Writes bytes `start` to `end` as the file grows; false when the
    /// answer stopped short.
    QCoro::Task<bool> writeBody(std::shared_ptr<GrowingProxyFile> served, qint64 start, qint64 end,
                                std::shared_ptr<ProxyAnswer> answer);
    void close();
};

void ProgressiveProxyServer::State::onRequest(const QHttpServerRequest &request,
                                              QHttpServerResponder &&responder)
{
    std::shared_ptr<GrowingProxyFile> served = file.lock();
    const QByteArray given = request.query().queryItemValue(u"token"_s, QUrl::FullyDecoded).toLatin1();
    // A closed server, a vanished file, another path and a wrong token all look the same to the
    // client.
    if (closed || !served || request.url().path() != u"/proxy.mp4"_s
        || !crypto::constantTimeEquals(given, token)) {
        responder.write(Status::NotFound);
        return;
    }
    auto answer = std::make_shared<ProxyAnswer>();
    // Read before the responder is moved away in the next step.
    answer->socket = responder.socket();
    answer->responder.emplace(std::move(responder));
    if (answer->socket) {
        // Weak, so that the connections don't prolong the life of the answer or the file.
        const std::weak_ptr<ProxyAnswer> weak = answer;
        const std::weak_ptr<GrowingProxyFile> weakFile = served;
        answer->connections.append(QObject::connect(answer->socket, &QTcpSocket::bytesWritten, answer->socket,
                                                    [weak] {
                                                        if (const auto held = weak.lock())
                                                            held->wakeWriter();
                                                    }));
        answer->connections.append(QObject::connect(answer->socket, &QTcpSocket::disconnected, answer->socket,
                                                    [weak, weakFile] {
                                                        const auto held = weak.lock();
                                                        if (!held)
                                                            return;
                                                        // Both waits are woken, since this slot can't know
                                                        // whether the writer waits for the socket to drain
                                                        // or for the file to grow. Other answers woken
                                                        // through the file check again and go on waiting.
                                                        held->cut = true;
                                                        held->finish(true);
                                                        held->wakeWriter();
                                                        if (const auto waitedOn = weakFile.lock())
                                                            waitedOn->wake();
                                                    }));
    }
    // Inserted before write() is called: a QCoro task starts at once, and an answer without a body
    // ends and erases itself within that call.
    answers.insert(answer);
    detach(write(std::move(served), headerValue(request, "range"), std::move(answer)), u"proxy answer"_s);
}

QCoro::Task<> ProgressiveProxyServer::State::write(std::shared_ptr<GrowingProxyFile> served,
                                                   std::optional<QByteArray> range,
                                                   std::shared_ptr<ProxyAnswer> answer)
{
    // Held until the answer ends, also after the server closed.
    const std::shared_ptr<State> self = shared_from_this();
    // The expected size and not the written one, so the head can promise the full length while the
    // file is still short.
    const qint64 total = served->expectedBytes();
    const auto parsed = parseByteRange(range ? std::optional<QByteArrayView>(*range) : std::nullopt, total);
    // A first byte past the end gets an empty answer.
    const std::optional<ByteRange> asked = parsed ? parsed.value() : std::nullopt;
    const qint64 start = asked ? asked->start : 0;
    const qint64 end = !parsed ? -1 : asked ? asked->end : total - 1;
    // With 1000 bytes expected, "bytes=200-299" gives a length of 100, no range gives 0 to 999 and
    // a length of 1000, and "bytes=1000-" leaves end at -1 and so a length of 0.
    const qint64 length = end >= start ? end - start + 1 : 0;
    // Good only up to the co_await below, as a cut resets the responder.
    QHttpServerResponder &responder = *answer->responder;
    responder.writeStatusLine(asked ? Status::PartialContent : Status::Ok);
    responder.writeHeader("accept-ranges", "bytes");
    responder.writeHeader("content-type", "video/mp4");
    responder.writeHeader("content-length", QByteArray::number(length));
    if (asked)
        responder.writeHeader("content-range",
                              "bytes " + QByteArray::number(start) + '-' + QByteArray::number(end) + '/'
                                  + QByteArray::number(total));
    // Ends the head; the body follows as the file grows.
    responder.writeBody(QByteArray());
    bool whole = true;
    if (length > 0) {
        auto body = writeBody(served, start, end, answer);
        whole = co_await body;
    }
    // Finds nothing after close(), which has already taken the set.
    answers.erase(answer);
    answer->finish(whole);
}

QCoro::Task<bool> ProgressiveProxyServer::State::writeBody(std::shared_ptr<GrowingProxyFile> served,
                                                           qint64 start, qint64 end,
                                                           std::shared_ptr<ProxyAnswer> answer)
{
    while (start <= end) {
        const qint64 sliceEnd = std::min(start + sliceBytes - 1, end);
        // Asks for a count, not a position: the first slice of a long answer covers bytes 0 to
        // 65535 and needs 65536 written. The predicate lets a cut answer out of the wait.
        auto waiting = served->waitForBytes(sliceEnd + 1, [answer] { return answer->cut; });
        const Result<void, QString> written = co_await waiting;
        if (answer->cut || !written)
            co_return false;
        // Never reads past what was reported written; bytes beyond that may not be in the file
        // yet.
        qint64 left = std::min(sliceEnd - start + 1, served->writtenBytes() - start);
        if (left < 1)
            co_return false;
        // Opened for each slice: the file may have moved to its final name
        // since the last one.
        QFile reading(served->path());
        if (!reading.open(QIODevice::ReadOnly) || !reading.seek(start))
            co_return false;
        // Counts empty reads in a row, and any bytes set it back to 0. With a stallLimit of 3,
        // three pauses are allowed and the fourth empty read ends the answer.
        int stalls = 0;
        while (left > 0) {
            const QByteArray bytes = reading.read(left);
            if (bytes.isEmpty()) {
                // The writer counts bytes it has handed on that may reach
                // the disk a little later.
                if (++stalls > settings.stallLimit) {
                    qCWarning(connectivityLog)
                        << "ProgressiveProxyServer: proxy file read stalled past what was "
                           "reported written";
                    co_return false;
                }
                auto pause = delay(*settings.timers, settings.stallPause);
                co_await pause;
                if (answer->cut)
                    co_return false;
                continue;
            }
            stalls = 0;
            answer->responder->writeBody(bytes);
            // Both move by what was really read, so a short read goes on at the next byte.
            start += bytes.size();
            left -= bytes.size();
        }
        // At most about one slice waits in the socket: a client that reads
        // slowly does not make this computer hold the file in memory.
        while (!answer->cut && answer->socket && answer->socket->bytesToWrite() > sliceBytes) {
            // Nothing suspends between the size check and taking the signal, so no bytesWritten is
            // missed in between. The loop then checks again, because one such signal may leave the
            // backlog still too large.
            auto drained = answer->drained->wait();
            co_await drained;
        }
        if (answer->cut)
            co_return false;
    }
    co_return true;
}

void ProgressiveProxyServer::State::close()
{
    if (closed)
        return;
    // Set before anything is woken: a request that comes in from here on is refused, and a second
    // close() returns at once.
    closed = true;
    // Swapped out, because a woken writer may run to its end and erase itself from answers while
    // this loop is still going.
    const std::set<std::shared_ptr<ProxyAnswer>> open = std::exchange(answers, {});
    for (const std::shared_ptr<ProxyAnswer> &answer : open) {
        answer->cut = true;
        const QPointer<QTcpSocket> socket = answer->socket;
        // Comes before abort(): the responder goes while the socket lives, and the disconnected
        // slot is off by the time abort() ends the connection.
        answer->finish(true);
        if (socket)
            socket->abort();
        answer->wakeWriter();
    }
    // Answers waiting for more bytes sleep on the file, where wakeWriter() doesn't reach them.
    if (const std::shared_ptr<GrowingProxyFile> served = file.lock())
        served->wake();
    // Last, when no answer holds a responder of this server any more. The listener goes with it as
    // its child.
    http.reset();
}

ProgressiveProxyServer::ProgressiveProxyServer(std::shared_ptr<State> state) : m_state(std::move(state)) {}

// Running answers can keep the state alive beyond this object, so letting go of m_state alone
// would not stop them.
ProgressiveProxyServer::~ProgressiveProxyServer()
{
    close();
}

// Gives null when there is no token, no file or no port to listen on. Otherwise the caller owns
// the server, and destroying it cuts the open answers.
std::unique_ptr<ProgressiveProxyServer> ProgressiveProxyServer::serve(std::shared_ptr<GrowingProxyFile> file,
                                                                      ProgressiveProxyServerSettings settings)
{
    const std::optional<QString> token = randomHex(settings.random, tokenBytes);
    if (!token || !file)
        return nullptr;
    auto state = std::make_shared<State>();
    state->settings = std::move(settings);
    state->file = file;
    state->token = token->toLatin1();
    state->http = std::make_unique<QHttpServer>();
    auto *tcp = new QTcpServer(state->http.get());
    // Port 0 lets the system choose a free one, which is why the number is read back only after
    // listening.
    if (!tcp->listen(QHostAddress::LocalHost, 0)) {
        qCWarning(connectivityLog) << "ProgressiveProxyServer: cannot listen on loopback:"
                                   << tcp->errorString();
        return nullptr;
    }
    state->port = tcp->serverPort();
    state->http->bind(tcp);
    // Weak, since the state owns the HTTP server and with it this handler. No route is registered,
    // so requests arrive at the missing handler and onRequest() checks the path itself.
    const std::weak_ptr<State> weak = state;
    state->http->setMissingHandler([weak](const QHttpServerRequest &request,
                                          QHttpServerResponder &&responder) {
        if (const std::shared_ptr<State> held = weak.lock())
            held->onRequest(request, std::move(responder));
        else
            responder.write(Status::NotFound);
    });
    return std::unique_ptr<ProgressiveProxyServer>(new ProgressiveProxyServer(std::move(state)));
}

// Path and query name have to stay the same as those onRequest() tests.
QUrl ProgressiveProxyServer::url() const
{
    QUrl address;
    address.setScheme(u"http"_s);
    address.setHost(u"127.0.0.1"_s);
    address.setPort(m_state->port);
    address.setPath(u"/proxy.mp4"_s);
    address.setQuery(u"token="_s + QString::fromLatin1(m_state->token));
    return address;
}

void ProgressiveProxyServer::close()
{
    m_state->close();
}

// Falls to 0 in close(), even if some coroutines have yet to return.
int ProgressiveProxyServer::openAnswerCount() const
{
    return static_cast<int>(m_state->answers.size());
}

} // namespace kestrovale
