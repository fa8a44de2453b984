#include "kestrovale/gdocs/google_docs_script_gateway.h"

#include "kestrovale/gdocs/google_auth.h"

namespace kestrovale {

GoogleDocsScriptGateway::GoogleDocsScriptGateway(GoogleDocsGatewaySettings settings)
{
    if (!settings.wallClock)
        settings.wallClock = WallClock::system();
    if (!settings.timers)
        settings.timers = TimerSource::system();
    m_settings = std::make_shared<const GoogleDocsGatewaySettings>(std::move(settings));
}

QCoro::Task<bool> GoogleDocsScriptGateway::isConnected()
{
    const auto settings = m_settings;
    auto reading = settings->tokens->read();
    const auto tokens = co_await reading;
    co_return tokens && tokens->has_value() && !(*tokens)->refreshToken.isEmpty();
}

QCoro::Task<Result<QString, GdocsError>> GoogleDocsScriptGateway::freshAccessToken()
{
    const auto settings = m_settings;
    auto reading = settings->tokens->read();
    const auto stored = co_await reading;
    if (!stored)
        co_return stored.error();
    if (!stored->has_value() || (*stored)->refreshToken.isEmpty())
        co_return QString();
    const GoogleTokens tokens = **stored;
    if (!tokens.isExpired(settings->wallClock->currentUtc()) && !tokens.accessToken.isEmpty())
        co_return tokens.accessToken;
    GoogleAuth auth({.config = settings->config,
                     .wallClock = settings->wallClock,
                     .timeLimit = settings->tokenTimeLimit});
    auto refreshing = auth.refresh(tokens.refreshToken);
    const auto refreshed = co_await refreshing;
    if (!refreshed)
        co_return refreshed.error();
    const GoogleTokens fresh = tokens.copyWith(refreshed->accessToken,
                                               refreshed->email.isEmpty() ? tokens.email : refreshed->email,
                                               refreshed->expiresAt,
                                               refreshed->scope.isEmpty() ? tokens.scope : refreshed->scope);
    auto writing = settings->tokens->write(fresh);
    const auto written = co_await writing;
    if (!written)
        co_return written.error();
    co_return fresh.accessToken;
}

QCoro::Task<Result<QList<GoogleDocContent>, GdocsError>> GoogleDocsScriptGateway::fetchScripts()
{
    const auto settings = m_settings;
    auto freshening = freshAccessToken();
    const auto token = co_await freshening;
    if (!token)
        co_return token.error();
    QList<GoogleDocContent> contents;
    if (token->isEmpty())
        co_return contents;
    const QStringList pinned = settings->pinnedIds ? settings->pinnedIds() : QStringList();
    if (pinned.isEmpty())
        co_return contents;
    GoogleDriveApiClient client(
        {.baseUrl = settings->config.driveBase, .accessToken = *token, .timers = settings->timers});
    for (const QString &id : pinned) {
        // No document has an id that cannot go into an address: as gone as a 404.
        if (!GoogleDriveApiClient::isDocumentId(id))
            continue;
        auto asking = client.docRef(id);
        const auto ref = co_await asking;
        if (!ref && ref.error().kind == GdocsError::Kind::status && ref.error().statusCode == 404)
            continue;
        if (!ref)
            co_return ref.error();
        auto exporting = client.docContent(*ref);
        const auto content = co_await exporting;
        if (!content && content.error().kind == GdocsError::Kind::status && content.error().statusCode == 404)
            continue;
        if (!content)
            co_return content.error();
        contents.append(*content);
    }
    co_return contents;
}

QCoro::Task<Result<QList<GoogleDocRef>, GdocsError>> GoogleDocsScriptGateway::searchDocs(QString query)
{
    const auto settings = m_settings;
    auto freshening = freshAccessToken();
    const auto token = co_await freshening;
    if (!token)
        co_return token.error();
    if (token->isEmpty())
        co_return QList<GoogleDocRef>();
    GoogleDriveApiClient client(
        {.baseUrl = settings->config.driveBase, .accessToken = *token, .timers = settings->timers});
    auto searching = client.searchDocs(query);
    co_return co_await searching;
}

} // namespace kestrovale
