/*
 * Serves as the upload target for client tests: a real HTTP server whose answers are scripted and
 * whose timestamps come from a virtual clock. The route handler stores the request, runs the
 * optional hook, then takes the next status, so a test fills statuses first and reads requests
 * after its client has settled.
 */
#pragma once

#include "kestrovale/core/json.h"
#include "kestrovale/core/testing/virtual_clock.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QList>
#include <QUrl>

#include <functional>

namespace kestrovale::testing {

/// The usage collector on 127.0.0.1 (port 0): records each batch with the
/// virtual time it came at, and answers with the next scripted status (200
/// once the script is used up).
struct LoopbackCollector {
    struct Request {
        qint64 atSeconds = 0;
        OrderedJson body;
        QByteArray contentType;
    };

    explicit LoopbackCollector(const VirtualClock &timeSource) : clock(timeSource)
    {
        server.route(QStringLiteral("/2/httpapi"), QHttpServerRequest::Method::Post,
                     [this](const QHttpServerRequest &request) {
                         // Whole seconds since construction, with the fraction cut off: 30,999,999
                         // microseconds count as 30.
                         requests.append({(this->clock.nowMicroseconds() - startMicroseconds) / 1'000'000,
                                          parseJson(QString::fromUtf8(request.body())),
                                          request.value(QByteArrayLiteral("Content-Type"))});
                         // The hook sees the request already recorded and can still change the
                         // status about to be sent.
                         if (onRequest)
                             onRequest();
                         const int status = statuses.isEmpty() ? 200 : statuses.takeFirst();
                         return QHttpServerResponse(QByteArrayLiteral("{}"),
                                                    QHttpServerResponse::StatusCode(status));
                     });
        port = server.listen(QHostAddress::LocalHost, 0);
    }

    QUrl endpoint() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/2/httpapi").arg(port)); }
    /// The records of every batch, in the order they came.
    QList<OrderedJson> records() const
    {
        QList<OrderedJson> all;
        for (const Request &request : requests) {
            // Joins the batches, so a batch that was refused and sent again appears once per
            // attempt.
            for (const OrderedJson &record : request.body.at("events"))
                all.append(record);
        }
        return all;
    }

    // Held by reference, so the clock must outlive the collector. It has to stay declared above
    // startMicroseconds, whose initializer reads it.
    const VirtualClock &clock;
    qint64 startMicroseconds = clock.nowMicroseconds();
    QHttpServer server;
    quint16 port = 0;
    QList<int> statuses;
    QList<Request> requests;
    std::function<void()> onRequest;
};

} // namespace kestrovale::testing
