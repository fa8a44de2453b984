/*
 * Sends the client's requests and turns the JSON answers into pages and blocks. Everything goes
 * through one request function that waits out a 429 and checks status and shape; a paging loop
 * sits on top of it for listings, and a recursive read of block children on top of that. They
 * share one state object with the settings and the network manager, which each running coroutine
 * holds for itself. The first failure ends an operation, and nothing read before it is returned.
 */
#include "kestrovale/notion/notion_api_client.h"

#include "notion_http.h"

#include "kestrovale/core/http_exchange.h"
#include "kestrovale/notion/block_mapper.h"

#include <QNetworkAccessManager>
#include <QUrlQuery>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

using Query = QList<std::pair<QString, QString>>;

NotionError malformed(const QString &what)
{
    return NotionError{.kind = NotionError::Kind::malformed, .message = what};
}

NotionError badId()
{
    return NotionError{.kind = NotionError::Kind::badPageId, .message = u"not a Notion id"_s};
}

// Seconds to wait after a 429: "7" gives 7, "0" gives 1 and "120" gives 10. A missing header, or
// one that is not a whole number, such as a date, gives 1.
std::chrono::seconds retryWait(const QByteArray &retryAfter)
{
    bool ok = false;
    const qint64 seconds = retryAfter.trimmed().toLongLong(&ok);
    return std::chrono::seconds(ok ? std::clamp<qint64>(seconds, 1, 10) : 1);
}

} // namespace

// Held by shared pointer, as running requests need the network manager and the settings even when
// the client object is gone.
struct NotionApiClient::Private {
    NotionApiSettings settings;
    QNetworkAccessManager network;

    // Drops one trailing slash of the base path, as request paths begin with one: "/proxy/" and
    // "/v1/search" give "/proxy/v1/search".
    QUrl urlOf(const QString &path, const Query &query) const
    {
        QUrl url = settings.baseUrl;
        QString basePath = url.path();
        if (basePath.endsWith(u'/'))
            basePath.chop(1);
        url.setPath(basePath + path);
        if (!query.isEmpty()) {
            QUrlQuery items;
            // Values are encoded before they are added, since the query would take a bare "&" in
            // them as a separator; "a&b" goes in as "a%26b".
            for (const auto &[key, value] : query)
                items.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
            url.setQuery(items);
        }
        return url;
    }

    QNetworkRequest requestOf(const QUrl &url) const
    {
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", "Bearer " + settings.accessToken.toUtf8());
        request.setRawHeader("Notion-Version", "2022-06-28");
        request.setRawHeader("Content-Type", "application/json");
        return request;
    }
};

namespace {

using ClientState = std::shared_ptr<NotionApiClient::Private>;

/// One request, a 429 waited out once; the answer as a JSON object.
QCoro::Task<Result<OrderedJson, NotionError>> request(ClientState d, QString path, Query query,
                                                      std::optional<OrderedJson> body)
{
    const QUrl url = d->urlOf(path, query);
    const QByteArray payload = body ? QByteArray::fromStdString(body->dump()) : QByteArray();
    // Holds copies, so the repeat after a 429 sends the same address and bytes. The presence of a
    // body, even an empty object, decides that it is a POST.
    const auto sendOnce = [d, url, payload, post = body.has_value()] {
        return sendHttp(d->network, d->requestOf(url), d->settings.transferTimeout, post, payload);
    };
    auto first = sendOnce();
    auto answer = co_await first;
    if (answer && answer->status == 429) {
        auto waiting = delay(*d->settings.timers, retryWait(answer->retryAfter));
        co_await waiting;
        auto second = sendOnce();
        answer = co_await second;
    }
    if (!answer)
        co_return answer.error().as<NotionError>();
    // A second 429 ends here too, as a status error.
    if (!answer->isSuccess()) {
        // The status and Notion's short code only: a body can echo what was sent.
        const QString reason = notion_http::shortReason(answer->body);
        co_return NotionError{.kind = NotionError::Kind::status,
                              .statusCode = answer->status,
                              .message = u"Notion answered %1"_s.arg(answer->status)
                                  + (reason.isEmpty() ? QString() : u": "_s + reason)};
    }
    OrderedJson json = parseJson(answer->text());
    if (json.is_discarded() || !json.is_object())
        co_return malformed(u"Notion answer is not a JSON object"_s);
    co_return json;
}

/// Every page of a listing: the cursor goes into the query of a GET and
/// into the body of anything else.
template <typename Item>
QCoro::Task<Result<QList<Item>, NotionError>> paginate(
    ClientState d, bool post, QString path, Query query, OrderedJson body,
    std::function<std::optional<Item>(const OrderedJson &)> parse)
{
    QList<Item> items;
    QString cursor;
    for (;;) {
        Query pageQuery = query;
        std::optional<OrderedJson> pageBody;
        // The cursor goes into this round's copy, so `body` stays as the caller gave it. For a GET
        // the page body stays unset, which is how the request function tells the two apart.
        if (post) {
            pageBody = body.is_object() ? body : OrderedJson::object();
            if (!cursor.isEmpty())
                (*pageBody)["start_cursor"] = toJsonString(cursor);
        } else if (!cursor.isEmpty()) {
            pageQuery.append({u"start_cursor"_s, cursor});
        }
        auto asking = request(d, path, pageQuery, pageBody);
        const auto json = co_await asking;
        if (!json)
            co_return json.error();
        // A missing "results" counts as an empty page, and elements that are not objects are
        // skipped, but one object that does not parse fails the whole listing.
        if (const auto results = json->find("results"); results != json->end()) {
            if (!results->is_array())
                co_return malformed(u"listing of the wrong shape"_s);
            for (const OrderedJson &element : *results) {
                if (!element.is_object())
                    continue;
                auto item = parse(element);
                if (!item)
                    co_return malformed(u"listing of the wrong shape"_s);
                items.append(std::move(*item));
            }
        }
        // Only a literal true goes on; a missing key or a value of another type ends the listing
        // with what was gathered.
        const auto more = json->find("has_more");
        if (more == json->end() || *more != true)
            break;
        const auto next = json->find("next_cursor");
        if (next == json->end() || next->is_null())
            break;
        const auto nextCursor = jsonText(*next);
        if (!nextCursor)
            co_return malformed(u"listing of the wrong shape"_s);
        // A listing that hands back the cursor it was asked with would never end.
        if (nextCursor->isEmpty() || *nextCursor == cursor)
            co_return malformed(u"listing repeats its page"_s);
        cursor = *nextCursor;
    }
    co_return items;
}

// Lists the children of a block, or of a page when given a page's id, and fills in their own
// children by calling itself. The page is depth 0; at `maxDepth` (4) the blocks come back as
// listed, so `children` stays empty even where `hasChildren` is set. Blocks are read one after
// another, which keeps their order but costs at least one request for each block whose children
// are read.
QCoro::Task<Result<QList<NotionBlock>, NotionError>> blockChildren(ClientState d, QString blockId, int depth)
{
    if (!NotionApiClient::isObjectId(blockId))
        co_return badId();
    auto listing = paginate<NotionBlock>(d, false, u"/v1/blocks/"_s + blockId + u"/children"_s,
                                         {{u"page_size"_s, u"100"_s}}, OrderedJson(), &NotionBlock::fromJson);
    auto blocks = co_await listing;
    if (!blocks || depth >= NotionApiClient::maxDepth)
        co_return blocks;
    QList<NotionBlock> listed = *blocks;
    QList<NotionBlock> kept;
    for (NotionBlock &block : listed) {
        // Child pages and databases are pages of their own, never part of this one.
        if (block.type == u"child_page" || block.type == u"child_database")
            continue;
        // Comes after the skip above, so no request is spent on the content of child pages.
        if (block.hasChildren) {
            auto reading = blockChildren(d, block.id, depth + 1);
            auto children = co_await reading;
            if (!children) {
                // A child id that cannot go into an address is a malformed answer, not a missing page.
                if (children.error().kind == NotionError::Kind::badPageId)
                    co_return malformed(u"block id of the wrong shape"_s);
                co_return children.error();
            }
            block.children = std::move(*children);
        }
        kept.append(std::move(block));
    }
    co_return kept;
}

} // namespace

NotionApiClient::NotionApiClient(NotionApiSettings settings) : d(std::make_shared<Private>())
{
    d->settings = std::move(settings);
    // The wait after a 429 uses the timers without a check, so they must be set here.
    if (!d->settings.timers)
        d->settings.timers = TimerSource::system();
}

NotionApiClient::~NotionApiClient() = default;

// The ASCII ranges are spelled out because Qt's own letter test also accepts letters such as "é".
// "/", "." and "%" fail, as does an empty id or one over 64 characters.
bool NotionApiClient::isObjectId(const QString &id)
{
    if (id.isEmpty() || id.size() > 64)
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-'
            || u == u'_';
    });
}

QCoro::Task<Result<QList<NotionObjectRef>, NotionError>> NotionApiClient::searchPages(QString query)
{
    // The coroutine keeps the state itself, so it can finish after the client object is gone;
    // nothing after a wait may use `this`.
    const auto self = d;
    OrderedJson body = OrderedJson::object();
    if (!query.isEmpty())
        body["query"] = toJsonString(query);
    body["filter"] = {{"property", "object"}, {"value", "page"}};
    body["sort"] = {{"direction", "descending"}, {"timestamp", "last_edited_time"}};
    auto listing = paginate<NotionObjectRef>(self, true, u"/v1/search"_s, {}, body,
                                             &NotionObjectRef::fromJson);
    co_return co_await listing;
}

QCoro::Task<Result<NotionObjectRef, NotionError>> NotionApiClient::pageRef(QString pageId)
{
    const auto self = d;
    if (!isObjectId(pageId))
        co_return badId();
    auto asking = request(self, u"/v1/pages/"_s + pageId, {}, std::nullopt);
    const auto json = co_await asking;
    if (!json)
        co_return json.error();
    const auto ref = NotionObjectRef::fromJson(*json);
    if (!ref)
        co_return malformed(u"page answer of the wrong shape"_s);
    co_return *ref;
}

// Title and edit time are taken from `ref`, not read again, so they are only as fresh as it is.
// Its id is checked by the block reading, which fails with `badPageId` before a request goes out.
QCoro::Task<Result<NotionPageContent, NotionError>> NotionApiClient::pageContent(NotionObjectRef ref)
{
    const auto self = d;
    auto reading = blockChildren(self, ref.id, 0);
    const auto blocks = co_await reading;
    if (!blocks)
        co_return blocks.error();
    NotionMappedContent mapped = BlockMapper::toScriptContent(*blocks);
    co_return NotionPageContent{.id = ref.id,
                                .title = ref.title,
                                .text = mapped.text,
                                .lastEditedTime = ref.lastEditedTime,
                                .format = mapped.format,
                                .hasUnsupportedContent = mapped.hasUnsupportedContent};
}

} // namespace kestrovale
