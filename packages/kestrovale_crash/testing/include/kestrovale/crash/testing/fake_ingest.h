#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QList>
#include <QPair>
#include <QString>

namespace kestrovale::testing {

/// The crash-report service on loopback (port 0): records what reaches the envelope path, answers with
/// the status the test chose.
struct FakeIngest {
    QHttpServer server;
    quint16 port = 0;
    QList<QByteArray> bodies;
    QList<QList<QPair<QByteArray, QByteArray>>> headers;
    int others = 0;
    QHttpServerResponse::StatusCode status = QHttpServerResponse::StatusCode::Ok;

    FakeIngest()
    {
        server.route(QStringLiteral("/api/42/envelope/"), QHttpServerRequest::Method::Post,
                     [this](const QHttpServerRequest &request) {
                         bodies.append(request.body());
                         headers.append(request.headers());
                         return QHttpServerResponse(QByteArrayLiteral("{}"), status);
                     });
        server.afterRequest([this](QHttpServerResponse &&response, const QHttpServerRequest &request) {
            if (request.url().path() != QStringLiteral("/api/42/envelope/"))
                ++others;
            return std::move(response);
        });
        port = server.listen(QHostAddress::LocalHost, 0);
    }

    QString dsn() const { return QStringLiteral("http://k@127.0.0.1:%1/42").arg(port); }
    int requests() const { return int(bodies.size()) + others; }
};

} // namespace kestrovale::testing
