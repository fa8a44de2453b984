/*
 * Makes the Notion settings from compile-time texts, checks that their addresses may carry a
 * token, and puts together the authorization address. Building that address does not ask
 * `isConfigured`, so a caller that needs the check must make it first.
 */
#include "kestrovale/notion/notion_config.h"

#include <QHostAddress>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

QUrl buildAddress(const char *value)
{
    const QString text = QString::fromUtf8(value);
    return text.isEmpty() ? QUrl() : QUrl(text);
}

} // namespace

NotionConfig NotionConfig::ofBuild()
{
    return NotionConfig{.clientId = QString::fromUtf8(KESTROVALE_NOTION_CLIENT_ID),
                        .callbackUrl = buildAddress(KESTROVALE_NOTION_CALLBACK_URL),
                        .apiBase = buildAddress(KESTROVALE_NOTION_API_BASE)};
}

bool isSafeNotionAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == u"https")
        return true;
    if (url.scheme() != u"http")
        return false;
    return QHostAddress(url.host()).isLoopback();
}

bool NotionConfig::isConfigured() const
{
    return !clientId.isEmpty() && !clientId.startsWith(u"YOUR_")
        && !callbackUrl.toString().contains(u"example.") && isSafeNotionAddress(callbackUrl)
        && isSafeNotionAddress(apiBase);
}

NotionOAuthConfig NotionOAuthConfig::forApp(const NotionConfig &config)
{
    return NotionOAuthConfig{.clientId = config.clientId,
                             .redirectUri = config.callbackUrl.toString(QUrl::FullyEncoded),
                             .apiBase = config.apiBase};
}

QUrl NotionOAuthConfig::authorizeUrl(const QString &state) const
{
    QUrl url = apiBase;
    QString basePath = url.path();
    // The added path begins with a slash, so one at the end of the base would be doubled.
    if (basePath.endsWith(u'/'))
        basePath.chop(1);
    url.setPath(basePath + u"/v1/oauth/authorize"_s);
    QUrlQuery query;
    // Encodes each value before adding it, so a "&" in the redirect address or the state stays
    // part of its value and does not start a new item.
    const auto add = [&query](const QString &key, const QString &value) {
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(u"client_id"_s, clientId);
    add(u"redirect_uri"_s, redirectUri);
    add(u"response_type"_s, u"code"_s);
    add(u"owner"_s, u"user"_s);
    add(u"state"_s, state);
    url.setQuery(query);
    return url;
}

} // namespace kestrovale
