#pragma once

#include "kestrovale/ai/ai_http.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/llm/testing/running_task.h"
#include "kestrovale/net/testing/loopback_server.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QStringList>

#include <chrono>
#include <memory>

namespace kestrovale::testing {

/// The cloud tests' ground: a raw loopback server that plays the service,
/// one HTTP access over a client that never takes a proxy, with a short
/// idle limit, and every "[ai]" line it writes.
class CloudFixture : public TestFixture
{
protected:
    CloudFixture() { network.setProxy(QNetworkProxy::NoProxy); }

    std::shared_ptr<AiHttp> httpWith(std::shared_ptr<TimerSource> timers = {},
                                     std::chrono::milliseconds idle = std::chrono::seconds(1))
    {
        return std::make_shared<AiHttp>(AiHttpSettings{.network = &network,
                                                       .timers = std::move(timers),
                                                       .idleLimit = idle,
                                                       .diagnostics = [this](const QString &line) {
                                                           diagnostics.append(line);
                                                       }});
    }

    /// Runs the task to its end on the event loop.
    template <typename T>
    T finish(QCoro::Task<T> task)
    {
        Running<T> running(std::move(task));
        EXPECT_TRUE(waitUntil([&] { return running.done(); })) << "the task did not end";
        return std::move(running.result());
    }

    QUrl base() const { return QUrl(server.urlOf(QString())); }

    /// A status with a JSON body.
    static LoopbackServer::Script answering(int status, QByteArray body,
                                            QList<std::pair<QByteArray, QByteArray>> headers = {})
    {
        return [status, body, headers](const LoopbackServer::Request &, LoopbackServer &) {
            auto all = headers;
            all.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
            return LoopbackServer::Answer{.status = status, .headers = all, .body = body};
        };
    }

    /// The request's headers without those Qt adds by itself.
    static QHash<QByteArray, QByteArray> ownHeaders(const LoopbackServer::Request &request)
    {
        QHash<QByteArray, QByteArray> headers = request.headers;
        for (const char *transport :
             {"host", "connection", "content-length", "accept-encoding", "accept-language", "user-agent"})
            headers.remove(transport);
        return headers;
    }

    QNetworkAccessManager network;
    LoopbackServer server;
    QStringList diagnostics;
};

} // namespace kestrovale::testing
