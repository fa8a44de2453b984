#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

namespace kestrovale::testing {

/// An HTTP/1.1 server on 127.0.0.1, on a port of its own, answering each
/// request with what the test's handler says. It keeps every request it
/// got, in order. Runs on the test's event loop.
///
///     LoopbackHttpServer server;
///     server.setHandler([](const LoopbackHttpServer::Request &request) {
///         return LoopbackHttpServer::Answer{.status = 200, .body = "{}"};
///     });
///     client.get(server.url(u"/drive/v3/files"_s));
class LoopbackHttpServer
{
public:
    struct Request {
        QByteArray method;
        QString path;
        QUrlQuery query;
        QHash<QByteArray, QByteArray> headers; ///< lower-case names
        QByteArray body;

        /// A query item, decoded.
        QString queryItem(const QString &key) const;
        /// The body's form fields ("application/x-www-form-urlencoded"), decoded.
        QUrlQuery form() const;
    };

    struct Answer {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        /// Never answer: the client must give up by itself.
        bool hang = false;
    };

    using Handler = std::function<Answer(const Request &)>;

    LoopbackHttpServer();
    ~LoopbackHttpServer();

    /// The server's address with this path ("http://127.0.0.1:port/path").
    QUrl url(const QString &path = {}) const;
    /// Answers every request from now on; without one every request gets 404.
    void setHandler(Handler handler);
    const QList<Request> &requests() const;

    /// A JSON answer with this status.
    static Answer json(int status, QByteArray body);

    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace kestrovale::testing
