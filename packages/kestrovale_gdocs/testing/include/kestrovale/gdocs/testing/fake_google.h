/*
 * Plays Google's token endpoint and Drive on a loopback server, and runs coroutines to their end
 * inside a plain test. loopbackConfig points the code under test at the server, while
 * FakeGoogleDrive::answer works out a reply from the request and the struct's own fields. finish
 * turns the event loop until the task has a value, moving a virtual clock on when one is given.
 */
#pragma once

#include "kestrovale/core/json.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/gdocs/gdocs_config.h"
#include "kestrovale/net/testing/loopback_http_server.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <optional>

namespace kestrovale::testing {

/// A configuration whose three Google addresses are the loopback server's.
inline GdocsConfig loopbackConfig(const LoopbackHttpServer &server)
{
    return GdocsConfig{.clientId = QStringLiteral(
                           "123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com"),
                       .authorizationEndpoint = server.url(QStringLiteral("/o/oauth2/v2/auth")),
                       .tokenEndpoint = server.url(QStringLiteral("/token")),
                       .driveBase = server.url()};
}

/// Google's token endpoint and Drive as the loopback server plays them:
/// documents by id, some gone (404), some no longer shared (403), and a
/// bearer token that must match.
struct FakeGoogleDrive {
    struct Document {
        QString name;
        QString text;
        QString modifiedTime = QStringLiteral("2026-02-02T02:02:02Z");
    };

    QHash<QString, Document> documents;
    QSet<QString> gone;
    QSet<QString> refused;
    QString validAccessToken = QStringLiteral("access-1");
    // Until a test sets its own answer, the token endpoint fails with 500.
    LoopbackHttpServer::Answer tokenAnswer = LoopbackHttpServer::json(500, "{}");

    LoopbackHttpServer::Answer answer(const LoopbackHttpServer::Request &request) const
    {
        // Comes before the bearer check, because a client asking for a token can't be expected to
        // hold a valid one yet.
        if (request.path == u"/token")
            return tokenAnswer;
        if (request.headers.value("authorization") != "Bearer " + validAccessToken.toUtf8())
            return LoopbackHttpServer::json(401, "{\"error\":{\"status\":\"UNAUTHENTICATED\"}}");
        const QStringList parts = request.path.split(u'/');
        // A leading slash makes the first part empty: "/drive/v3/files/doc1" splits into "",
        // "drive", "v3", "files" and "doc1", so the id is part 4 and five parts are the least that
        // can name a document.
        if (parts.size() < 5 || parts[1] != u"drive" || !documents.contains(parts[4]))
            return LoopbackHttpServer::json(404, "{}");
        const QString id = parts[4];
        // An id in gone or refused has an effect only if documents holds it too, and gone wins
        // when it is in both.
        if (gone.contains(id))
            return LoopbackHttpServer::json(404, "{}");
        if (refused.contains(id))
            return LoopbackHttpServer::json(403, "{}");
        // The const operator[] of QHash returns a copy and inserts nothing; binding it to a
        // reference keeps that copy alive to the end of the method.
        const Document &document = documents[id];
        // A sixth part, as in "/drive/v3/files/doc1/export", asks for the text; five parts ask for
        // the metadata.
        if (parts.size() == 6)
            return LoopbackHttpServer::Answer{.headers = {{"Content-Type", "text/plain; charset=utf-8"}},
                                              .body = document.text.toUtf8()};
        OrderedJson json = OrderedJson::object();
        json["id"] = toJsonString(id);
        json["name"] = toJsonString(document.name);
        json["modifiedTime"] = toJsonString(document.modifiedTime);
        return LoopbackHttpServer::json(200, QByteArray::fromStdString(json.dump()));
    }

    int driveRequests(const LoopbackHttpServer &server) const
    {
        // Counts refused and unauthorized requests as well, since it looks at the path alone.
        return int(std::count_if(server.requests().begin(), server.requests().end(),
                                 [](const auto &request) { return request.path.startsWith(u"/drive"); }));
    }
};

/// Runs the task on the event loop to its end; while it waits on a virtual
/// timer, the clock jumps to that timer.
template <typename T>
std::optional<T> finish(QCoro::Task<T> task, VirtualClock *clock = nullptr)
{
    // Shared with the coroutine, which may still be suspended when finish gives up and returns.
    auto result = std::make_shared<std::optional<T>>();
    // Takes the task and the result as parameters, not captures: parameters move into the
    // coroutine's frame, while the closure itself is gone after this statement.
    auto running = [](QCoro::Task<T> inner, std::shared_ptr<std::optional<T>> into) -> QCoro::Task<> {
        auto value = co_await inner;
        into->emplace(std::move(value));
    }(std::move(task), result);
    // Bounds the number of waits and timer jumps, so a task that never ends yields an empty
    // optional instead of a hung test.
    for (int turn = 0; turn < 1000 && !result->has_value(); ++turn) {
        // Wakes for the result or for a pending virtual timer. The clock is moved only if the
        // result is still absent, so a finished task leaves later timers alone.
        if (waitUntil([&] { return result->has_value() || (clock && clock->pendingTimerCount() > 0); }))
            if (!result->has_value() && clock)
                clock->advanceToNextTimer();
    }
    return *result;
}

/// The same for a task without a value; true once it has ended.
inline bool finish(QCoro::Task<> task, VirtualClock *clock = nullptr)
{
    auto wrapped = [](QCoro::Task<> inner) -> QCoro::Task<bool> {
        co_await inner;
        co_return true;
    }(std::move(task));
    // The wrapped task has a value, so this calls the template above; an empty result, meaning the
    // task did not end, becomes false.
    return finish(std::move(wrapped), clock).value_or(false);
}

} // namespace kestrovale::testing
