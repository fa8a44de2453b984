#include "kestrovale/gdocs/google_drive_api_client.h"

#include "gdocs_http.h"

#include "kestrovale/core/http_exchange.h"
#include "kestrovale/core/white_space.h"
#include "kestrovale/gdocs/doc_text_mapper.h"

#include <QNetworkAccessManager>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

using Query = QList<std::pair<QString, QString>>;

const DateTime epochUtc = DateTime::fromMicrosecondsSinceEpoch(0, true);

GdocsError malformed(const QString &what)
{
    return GdocsError{.kind = GdocsError::Kind::malformed, .message = what};
}

std::chrono::seconds retryWait(const QByteArray &retryAfter)
{
    bool ok = false;
    const qint64 seconds = retryAfter.trimmed().toLongLong(&ok);
    return std::chrono::seconds(ok ? std::clamp<qint64>(seconds, 1, 10) : 1);
}

} // namespace

std::optional<GoogleDocRef> GoogleDocRef::fromJson(const OrderedJson &json)
{
    if (!json.is_object())
        return std::nullopt;
    GoogleDocRef ref;
    QString modified;
    const auto read = [&json](const char *key, QString &into) {
        const auto found = json.find(key);
        if (found == json.end())
            return true;
        const auto text = jsonText(*found);
        if (text)
            into = *text;
        return text.has_value();
    };
    if (!read("id", ref.id) || !read("name", ref.name) || !read("modifiedTime", modified))
        return std::nullopt;
    const auto parsed = DateTime::parseIso(modified);
    ref.modifiedTime = parsed ? parsed->toUtc() : epochUtc;
    return ref;
}

struct GoogleDriveApiClient::Private {
    GoogleDriveSettings settings;
    QNetworkAccessManager network;

    QUrl urlOf(const QString &path, const Query &query) const
    {
        QUrl url = settings.baseUrl;
        QString basePath = url.path();
        if (basePath.endsWith(u'/'))
            basePath.chop(1);
        url.setPath(basePath + path);
        if (!query.isEmpty()) {
            QUrlQuery items;
            for (const auto &[key, value] : query)
                items.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
            url.setQuery(items);
        }
        return url;
    }
};

namespace {

QCoro::Task<Result<HttpAnswer, HttpNoAnswer>> getOnce(std::shared_ptr<GoogleDriveApiClient::Private> d,
                                                      QUrl url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + d->settings.accessToken.toUtf8());
    auto sending = sendHttp(d->network, request, d->settings.transferTimeout);
    co_return co_await sending;
}

QCoro::Task<Result<QString, GdocsError>> getText(std::shared_ptr<GoogleDriveApiClient::Private> d,
                                                 QString path, Query query)
{
    const QUrl url = d->urlOf(path, query);
    auto first = getOnce(d, url);
    auto answer = co_await first;
    if (answer && (answer->status == 429 || answer->status == 403)) {
        auto waiting = delay(*d->settings.timers, retryWait(answer->retryAfter));
        co_await waiting;
        auto second = getOnce(d, url);
        answer = co_await second;
    }
    if (!answer)
        co_return answer.error().as<GdocsError>();
    if (!answer->isSuccess()) {
        const QString reason = gdocs_http::shortReason(answer->body);
        co_return GdocsError{.kind = GdocsError::Kind::status,
                             .statusCode = answer->status,
                             .message = u"Drive answered %1"_s.arg(answer->status)
                                 + (reason.isEmpty() ? QString() : u": "_s + reason)};
    }
    co_return answer->text();
}

QCoro::Task<Result<OrderedJson, GdocsError>> getJson(std::shared_ptr<GoogleDriveApiClient::Private> d,
                                                     QString path, Query query)
{
    auto getting = getText(d, path, query);
    const auto text = co_await getting;
    if (!text)
        co_return text.error();
    OrderedJson json = parseJson(*text);
    if (json.is_discarded() || !json.is_object())
        co_return malformed(u"Drive answer is not a JSON object"_s);
    co_return json;
}

QCoro::Task<Result<QList<GoogleDocRef>, GdocsError>> paginate(
    std::shared_ptr<GoogleDriveApiClient::Private> d, Query query)
{
    QList<GoogleDocRef> refs;
    QString pageToken;
    do {
        Query page = query;
        if (!pageToken.isEmpty())
            page.append({u"pageToken"_s, pageToken});
        auto getting = getJson(d, u"/drive/v3/files"_s, page);
        const auto json = co_await getting;
        if (!json)
            co_return json.error();
        if (const auto files = json->find("files"); files != json->end()) {
            if (!files->is_array())
                co_return malformed(u"file listing of the wrong shape"_s);
            for (const OrderedJson &file : *files) {
                if (!file.is_object())
                    continue;
                const auto ref = GoogleDocRef::fromJson(file);
                if (!ref)
                    co_return malformed(u"file listing of the wrong shape"_s);
                refs.append(*ref);
            }
        }
        QString next;
        if (const auto token = json->find("nextPageToken"); token != json->end()) {
            const auto text = jsonText(*token);
            if (!text)
                co_return malformed(u"file listing of the wrong shape"_s);
            next = *text;
        }
        // A listing that hands back the token it was asked with would never end.
        if (!next.isEmpty() && next == pageToken)
            co_return malformed(u"file listing repeats its page"_s);
        pageToken = next;
    } while (!pageToken.isEmpty());
    co_return refs;
}

GdocsError badDocumentId()
{
    return GdocsError{.kind = GdocsError::Kind::badDocumentId, .message = u"not a Drive document id"_s};
}

} // namespace

GoogleDriveApiClient::GoogleDriveApiClient(GoogleDriveSettings settings) : d(std::make_shared<Private>())
{
    d->settings = std::move(settings);
    if (!d->settings.timers)
        d->settings.timers = TimerSource::system();
}

GoogleDriveApiClient::~GoogleDriveApiClient() = default;

QString GoogleDriveApiClient::escape(const QString &text)
{
    QString escaped = text;
    escaped.replace(u"\\"_s, u"\\\\"_s);
    escaped.replace(u"'"_s, u"\\'"_s);
    return escaped;
}

bool GoogleDriveApiClient::isDocumentId(const QString &id)
{
    if (id.isEmpty())
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-'
            || u == u'_';
    });
}

QCoro::Task<Result<QList<GoogleDocRef>, GdocsError>> GoogleDriveApiClient::searchDocs(QString query)
{
    const auto self = d;
    const QString trimmed = trimText(query);
    QStringList conditions{u"mimeType='application/vnd.google-apps.document'"_s, u"trashed=false"_s};
    if (!trimmed.isEmpty())
        conditions.append(u"name contains '"_s + escape(trimmed) + u'\'');
    auto listing = paginate(self,
                            {{u"q"_s, conditions.join(u" and "_s)},
                             {u"orderBy"_s, u"modifiedTime desc"_s},
                             {u"pageSize"_s, u"50"_s},
                             {u"fields"_s, u"nextPageToken,files(id,name,modifiedTime)"_s},
                             {u"spaces"_s, u"drive"_s},
                             {u"corpora"_s, u"allDrives"_s},
                             {u"includeItemsFromAllDrives"_s, u"true"_s},
                             {u"supportsAllDrives"_s, u"true"_s}});
    co_return co_await listing;
}

QCoro::Task<Result<GoogleDocRef, GdocsError>> GoogleDriveApiClient::docRef(QString documentId)
{
    const auto self = d;
    if (!isDocumentId(documentId))
        co_return badDocumentId();
    auto getting = getJson(self, u"/drive/v3/files/"_s + documentId,
                           {{u"fields"_s, u"id,name,modifiedTime,mimeType"_s},
                            {u"supportsAllDrives"_s, u"true"_s}});
    const auto json = co_await getting;
    if (!json)
        co_return json.error();
    const auto ref = GoogleDocRef::fromJson(*json);
    if (!ref)
        co_return malformed(u"file answer of the wrong shape"_s);
    co_return *ref;
}

QCoro::Task<Result<GoogleDocContent, GdocsError>> GoogleDriveApiClient::docContent(GoogleDocRef ref)
{
    const auto self = d;
    if (!isDocumentId(ref.id))
        co_return badDocumentId();
    auto getting = getText(self, u"/drive/v3/files/"_s + ref.id + u"/export"_s,
                           {{u"mimeType"_s, u"text/plain"_s}});
    const auto text = co_await getting;
    if (!text)
        co_return text.error();
    co_return GoogleDocContent{.id = ref.id,
                               .title = ref.name,
                               .text = DocTextMapper::toScriptText(*text),
                               .modifiedTime = ref.modifiedTime};
}

} // namespace kestrovale
