/*
 * Plays Notion's API on a loopback HTTP server for tests, with helpers that build a configuration,
 * rich text and blocks. A test fills the public fields of the fake and passes the server's
 * requests to `answer`, which checks the token first and then chooses by path between a page, a
 * block's children and a general 404. Answering changes no state, so the same request gets the
 * same answer until the test changes a field.
 */
#pragma once

#include "kestrovale/core/json.h"
#include "kestrovale/net/testing/loopback_http_server.h"
#include "kestrovale/notion/notion_config.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace kestrovale::testing {

/// A configuration whose API and callback service are the loopback server's.
inline NotionConfig loopbackNotionConfig(const LoopbackHttpServer &server)
{
    return NotionConfig{.clientId = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"),
                        .callbackUrl = server.url(QStringLiteral("/callback")),
                        .apiBase = server.url()};
}

/// One rich-text element: {"plain_text": …, "annotations": {…}}.
inline OrderedJson richText(const QString &text, bool bold = false, bool italic = false,
                            bool underline = false)
{
    OrderedJson element = OrderedJson::object();
    element["type"] = "text";
    element["plain_text"] = toJsonString(text);
    // All three flags are written as booleans, false ones too.
    element["annotations"] = {{"bold", bold}, {"italic", italic}, {"underline", underline}};
    return element;
}

/// A block of a type with one plain rich-text element (none for an empty text).
inline OrderedJson block(const QString &id, const QString &type, const QString &text = {},
                         bool hasChildren = false)
{
    OrderedJson json = OrderedJson::object();
    json["object"] = "block";
    json["id"] = toJsonString(id);
    json["type"] = toJsonString(type);
    json["has_children"] = hasChildren;
    OrderedJson payload = OrderedJson::object();
    payload["rich_text"] = OrderedJson::array();
    // An empty text leaves an empty array under "rich_text", not an absent key.
    if (!text.isEmpty())
        payload["rich_text"].push_back(richText(text));
    // The payload goes under the type's own name, where NotionBlock::fromJson looks for it.
    json[toJsonString(type)] = payload;
    return json;
}

/// Notion's pages and blocks as the loopback server plays them: pages by
/// id with a title and a time, the children of each block (served in pages
/// of `pageSize`), pages gone (404) or no longer shared (403), and a bearer
/// token that must match (401 otherwise, as for a revoked token).
struct FakeNotion {
    // The default time lets a test set a title alone.
    struct Page {
        QString title;
        QString lastEditedTime = QStringLiteral("2026-02-02T02:02:02.000Z");
    };

    // A page must be a key here to be found; another id is answered with 404.
    QHash<QString, Page> pages;
    /// Block id (a page id for its top-level blocks) → its children.
    QHash<QString, QList<OrderedJson>> children;
    // Looked at before `refused`, so an id in both sets gives 404.
    QSet<QString> gone;
    QSet<QString> refused;
    // Changing it while a client keeps the old value plays a revoked token.
    QString validAccessToken = QStringLiteral("secret_access_1");
    // Sets the size of a listing, whatever page_size the request asks for. It must be above 0:
    // otherwise a listing would not move on and its cursor would repeat.
    int pageSize = 100;

    LoopbackHttpServer::Answer answer(const LoopbackHttpServer::Request &request) const
    {
        // Comes before the path is looked at, so a wrong token gives 401 even for an unknown page.
        if (request.headers.value("authorization") != "Bearer " + validAccessToken.toUtf8())
            return LoopbackHttpServer::json(
                401,
                "{\"object\":\"error\",\"status\":401,\"code\":\"unauthorized\",\"message\":\"API token is "
                "invalid.\"}");
        // The leading slash makes the first part empty: "/v1/pages/abc" gives "", "v1", "pages"
        // and "abc", four parts with the id at index 3.
        const QStringList parts = request.path.split(u'/');
        if (parts.size() == 4 && parts[2] == u"pages") {
            const QString id = parts[3];
            if (const auto failure = refusal(id))
                return *failure;
            OrderedJson json = OrderedJson::object();
            json["object"] = "page";
            json["id"] = toJsonString(id);
            json["last_edited_time"] = toJsonString(pages[id].lastEditedTime);
            OrderedJson title = OrderedJson::object();
            title["type"] = "title";
            title["title"] = OrderedJson::array({richText(pages[id].title)});
            json["properties"] = {{"Name", title}};
            return LoopbackHttpServer::json(200, QByteArray::fromStdString(json.dump()));
        }
        if (parts.size() == 5 && parts[2] == u"blocks" && parts[4] == u"children") {
            const QString id = parts[3];
            // Only page ids can be refused. A nested block's id is not in `pages`, and refusal()
            // would answer it with 404.
            if (pages.contains(id))
                if (const auto failure = refusal(id))
                    return *failure;
            // An id without an entry gives an empty list with status 200.
            const QList<OrderedJson> all = children.value(id);
            // The cursor is the index of the next child as text, and an absent one converts to 0.
            // Four children with a pageSize of 2 give items 0 and 1 with the cursor "2", then
            // items 2 and 3 with a null cursor.
            const qsizetype start = request.queryItem(QStringLiteral("start_cursor")).toLongLong();
            const qsizetype end = std::min<qsizetype>(all.size(), start + pageSize);
            OrderedJson json = OrderedJson::object();
            json["object"] = "list";
            json["results"] = OrderedJson::array();
            for (qsizetype i = start; i < end; ++i)
                json["results"].push_back(all[i]);
            json["has_more"] = end < all.size();
            json["next_cursor"] = end < all.size() ? OrderedJson(std::to_string(end)) : OrderedJson(nullptr);
            return LoopbackHttpServer::json(200, QByteArray::fromStdString(json.dump()));
        }
        return LoopbackHttpServer::json(
            404, "{\"object\":\"error\",\"status\":404,\"code\":\"object_not_found\"}");
    }

    // Counts what the server received under /v1/, including requests answered with an error; calls
    // to /callback are left out.
    int apiRequests(const LoopbackHttpServer &server) const
    {
        return int(std::count_if(server.requests().begin(), server.requests().end(),
                                 [](const auto &request) { return request.path.startsWith(u"/v1/"); }));
    }

private:
    std::optional<LoopbackHttpServer::Answer> refusal(const QString &id) const
    {
        // A page that was never added looks the same as a deleted one.
        if (!pages.contains(id) || gone.contains(id))
            return LoopbackHttpServer::json(
                404, "{\"object\":\"error\",\"status\":404,\"code\":\"object_not_found\"}");
        if (refused.contains(id))
            return LoopbackHttpServer::json(
                403, "{\"object\":\"error\",\"status\":403,\"code\":\"restricted_resource\"}");
        return std::nullopt;
    }
};

} // namespace kestrovale::testing
