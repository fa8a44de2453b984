/*
 * Fetches the content of the pinned pages and searches for pages with the stored access token.
 * Each fetch or search reads the token anew and builds its own client with it. An empty token
 * means not connected and gives an empty list, while a failed read of the store is returned as an
 * error. Pinned pages are read one after another; an error other than a page being gone ends the
 * fetch and drops the pages read so far.
 */
#include "kestrovale/notion/notion_script_gateway.h"

namespace kestrovale {

namespace {

/// Deleted, or no longer shared with the app: the page is left out.
bool isGone(const NotionError &error)
{
    // Other statuses are not counted here: a 401 concerns the token, not one page, and so ends the
    // whole fetch.
    return error.kind == NotionError::Kind::badPageId
        || (error.kind == NotionError::Kind::status && (error.statusCode == 404 || error.statusCode == 403));
}

} // namespace

NotionScriptGateway::NotionScriptGateway(NotionGatewaySettings settings)
{
    if (!settings.timers)
        settings.timers = TimerSource::system();
    m_settings = std::make_shared<const NotionGatewaySettings>(std::move(settings));
}

QCoro::Task<Result<QString, NotionError>> NotionScriptGateway::accessToken()
{
    // This copy keeps the settings alive across the co_await, even if the gateway is destroyed in
    // the meantime.
    const auto settings = m_settings;
    auto reading = settings->tokens->read();
    const auto stored = co_await reading;
    if (!stored)
        co_return stored.error();
    co_return stored->has_value() ? (*stored)->accessToken : QString();
}

QCoro::Task<bool> NotionScriptGateway::isConnected()
{
    auto reading = accessToken();
    const auto token = co_await reading;
    // A store that can't be read counts as not connected; the error itself is not passed on.
    co_return token && !token->isEmpty();
}

QCoro::Task<Result<QList<NotionPageContent>, NotionError>> NotionScriptGateway::fetchScripts()
{
    const auto settings = m_settings;
    auto reading = accessToken();
    const auto token = co_await reading;
    if (!token)
        co_return token.error();
    QList<NotionPageContent> pages;
    if (token->isEmpty())
        co_return pages;
    // The callback may be unset, which is the same as nothing pinned.
    const QStringList pinned = settings->pinnedIds ? settings->pinnedIds() : QStringList();
    if (pinned.isEmpty())
        co_return pages;
    NotionApiClient client(
        NotionApiSettings{.baseUrl = settings->apiBase, .accessToken = *token, .timers = settings->timers});
    for (const QString &pageId : pinned) {
        auto asking = client.pageRef(pageId);
        const auto ref = co_await asking;
        if (!ref) {
            if (isGone(ref.error()))
                continue;
            co_return ref.error();
        }
        auto fetching = client.pageContent(*ref);
        const auto content = co_await fetching;
        if (!content) {
            // Checked again, since a page can be deleted or unshared between the two calls.
            if (isGone(content.error()))
                continue;
            co_return content.error();
        }
        pages.append(*content);
    }
    co_return pages;
}

QCoro::Task<Result<QList<NotionObjectRef>, NotionError>> NotionScriptGateway::searchPages(QString query)
{
    const auto settings = m_settings;
    auto reading = accessToken();
    const auto token = co_await reading;
    if (!token)
        co_return token.error();
    if (token->isEmpty())
        co_return QList<NotionObjectRef>();
    NotionApiClient client(
        NotionApiSettings{.baseUrl = settings->apiBase, .accessToken = *token, .timers = settings->timers});
    auto searching = client.searchPages(query);
    co_return co_await searching;
}

} // namespace kestrovale
