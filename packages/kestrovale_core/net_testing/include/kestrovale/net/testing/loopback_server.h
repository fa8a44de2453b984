#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

namespace kestrovale::testing {

/// A small raw HTTP/1.1 server on 127.0.0.1 for the tests of HTTP clients.
/// It serves files with ranges and can be told, request by request, to
/// answer otherwise: a status, a redirect, a hang, a body cut off or stalled
/// after some bytes, a body sent in timed chunks that then ends, stalls, is
/// cut or reset. It keeps every request (method, path, headers, body bytes).
/// Runs on the test's event loop.
///
///     LoopbackServer server;
///     server.script([](const LoopbackServer::Request &, LoopbackServer &) {
///         return LoopbackServer::Answer{.chunks = {{0ms, "data: a\n\n"}}, .ending = Ending::cut};
///     });
class LoopbackServer : public QObject
{
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; ///< lower-case names
        /// The bytes the request line and headers were sent as, unchanged.
        QByteArray head;
        QByteArray body;
        std::optional<qint64> rangeStart;
        std::optional<qint64> rangeEnd;
    };

    /// One piece of a chunked body, sent after waiting `delay`.
    struct Chunk {
        std::chrono::milliseconds delay{0};
        QByteArray bytes;
    };

    /// How a chunked body ends after its last chunk.
    enum class Ending {
        complete, ///< the closing empty chunk
        stall,    ///< nothing more, the connection held open
        cut,      ///< the connection closed without the closing chunk
        reset,    ///< the connection reset (RST), no closing chunk
    };

    struct Answer {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        /// Never answer: the client must time out.
        bool hang = false;
        /// Reset the connection instead of answering.
        bool reset = false;
        /// Send the headers and this many body bytes, then close.
        std::optional<qint64> cutAfter;
        /// Send the headers and this many body bytes, then hang.
        std::optional<qint64> stallAfter;
        /// When not empty, the body goes in these chunks ("Transfer-Encoding:
        /// chunked", `body` unused), ending as `ending` says.
        QList<Chunk> chunks;
        Ending ending = Ending::complete;
    };

    using Script = std::function<Answer(const Request &, LoopbackServer &)>;

    /// With a TLS configuration (certificate and key) the server speaks https.
    explicit LoopbackServer(std::optional<QSslConfiguration> tls = std::nullopt);
    ~LoopbackServer() override;

    QString urlOf(const QString &path) const;
    void setFile(const QByteArray &path, QByteArray content) { m_files.insert(path, std::move(content)); }

    /// The next requests are answered by these, in order; then files are served.
    void script(Script answer) { m_scripts.push_back(std::move(answer)); }
    void scriptTimes(int times, const Script &answer)
    {
        for (int i = 0; i < times; ++i)
            script(answer);
    }

    /// The normal answer: the file with the range asked for (206), the
    /// whole file without a range (200), 404 for an unknown path.
    Answer serve(const Request &request) const;
    /// The whole file with 200, ignoring any range.
    Answer serveWhole(const Request &request) const;

    const QList<Request> &requests() const { return m_requests; }
    /// Requests the server holds without answer and that the test has not yet let time out.
    int unacknowledgedHangs() const { return m_hangs - m_acknowledgedHangs; }
    void acknowledgeHangs() { m_acknowledgedHangs = m_hangs; }
    /// Connections that went away before their chunked answer was all sent.
    int abandonedStreams() const { return m_abandoned; }

private:
    void onReadable(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Answer &answer);
    void sendChunks(QTcpSocket *socket, QList<Chunk> chunks, Ending ending);
    void resetConnection(QTcpSocket *socket);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QHash<QByteArray, QByteArray> m_files;
    std::deque<Script> m_scripts;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QTcpSocket *> m_held;
    int m_hangs = 0;
    int m_acknowledgedHangs = 0;
    int m_abandoned = 0;
};

} // namespace kestrovale::testing
