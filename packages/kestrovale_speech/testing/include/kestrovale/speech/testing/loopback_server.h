#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>

#include <deque>
#include <functional>
#include <optional>

namespace kestrovale::testing {

/// A small HTTP/1.1 server on 127.0.0.1 for the store's tests: it serves
/// files with ranges and can be told, request by request, to answer
/// otherwise (a status, an ignored range, a wrong range, a redirect, a hang,
/// a cut-off body). Runs on the test's event loop.
class LoopbackServer : public QObject
{
    Q_OBJECT

public:
    struct Request {
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; ///< lower-case names
        std::optional<qint64> rangeStart;
        std::optional<qint64> rangeEnd;
    };

    struct Answer {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        /// Never answer: the client must time out.
        bool hang = false;
        /// Send the headers and this many body bytes, then close.
        std::optional<qint64> cutAfter;
        /// Send the headers and this many body bytes, then hang.
        std::optional<qint64> stallAfter;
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

private:
    void onReadable(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Answer &answer);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QHash<QByteArray, QByteArray> m_files;
    std::deque<Script> m_scripts;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QTcpSocket *> m_held;
    int m_hangs = 0;
    int m_acknowledgedHangs = 0;
};

} // namespace kestrovale::testing
