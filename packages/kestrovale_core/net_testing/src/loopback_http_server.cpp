/*
 * Serves HTTP on a loopback port by recording each request and passing it to one replaceable
 * handler. Qt's HTTP server parses the bytes and calls handleRequest, which copies the request
 * into a plain value, stores it, asks the handler for an answer and writes that out. The handler,
 * the recorded requests and the held responders live in the private server object, so they last as
 * long as it does.
 */
#include "kestrovale/net/testing/loopback_http_server.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>

#include <deque>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    default:
        return "OTHER";
    }
}

} // namespace

struct LoopbackHttpServer::Private : QAbstractHttpServer {
    Handler handler;
    QList<Request> requests;
    quint16 port = 0;
    /// Responders of requests held without answer, kept until the server goes.
    std::deque<QHttpServerResponder> held;

    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        Request seen;
        seen.method = methodName(request.method());
        seen.path = request.url().path();
        seen.query = request.query();
        for (const auto &[name, value] : request.headers())
            seen.headers.insert(name.toLower(), value);
        seen.body = request.body();
        // Stored before the handler runs, so a handler that looks at requests() finds the current
        // request last in the list.
        requests.append(seen);
        const Answer answer = handler ? handler(seen) : Answer{.status = 404, .body = "not found"};
        QHttpServerResponder responder = makeResponder(request, socket);
        if (answer.hang) {
            // Returning true tells Qt the request was taken although nothing is written; false
            // would lead to missingHandler.
            held.push_back(std::move(responder));
            return true;
        }
        responder.writeStatusLine(QHttpServerResponder::StatusCode(answer.status));
        for (const auto &[name, value] : answer.headers)
            responder.writeHeader(name, value);
        responder.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
        responder.writeBody(answer.body);
        return true;
    }

    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}
};

QString LoopbackHttpServer::Request::queryItem(const QString &key) const
{
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

QUrlQuery LoopbackHttpServer::Request::form() const
{
    QUrlQuery fields;
    // A form encodes spaces as "+", which a URL query does not decode.
    QByteArray text = body;
    // This must come before the percent-decoding in queryItemValue, so that an encoded plus
    // survives: "a+b%2Bc" becomes "a b%2Bc" here and reads as "a b+c".
    text.replace('+', ' ');
    fields.setQuery(QString::fromLatin1(text));
    return fields;
}

LoopbackHttpServer::LoopbackHttpServer() : d(std::make_unique<Private>())
{
    // Port 0 lets the system pick a free port, and listen returns the one chosen, which url()
    // needs.
    d->port = d->listen(QHostAddress::LocalHost, 0);
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

QUrl LoopbackHttpServer::url(const QString &path) const
{
    // The path goes in last, so a "%20" inside it is not taken for a place marker. It must bring
    // its own leading slash.
    return QUrl(u"http://127.0.0.1:%1%2"_s.arg(d->port).arg(path));
}

void LoopbackHttpServer::setHandler(Handler handler)
{
    d->handler = std::move(handler);
}

const QList<LoopbackHttpServer::Request> &LoopbackHttpServer::requests() const
{
    return d->requests;
}

LoopbackHttpServer::Answer LoopbackHttpServer::json(int status, QByteArray body)
{
    return Answer{.status = status,
                  .headers = {{"Content-Type", "application/json; charset=UTF-8"}},
                  .body = std::move(body)};
}

} // namespace kestrovale::testing
