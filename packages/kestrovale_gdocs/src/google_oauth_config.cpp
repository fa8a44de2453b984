/*
 * Builds the address that opens Google's consent page for the authorization code flow with PKCE.
 * forApp copies the app's client id, redirect address and endpoint into the object, and
 * authorizeUrl adds the challenge and state of one sign-in attempt.
 */
#include "kestrovale/gdocs/google_oauth_config.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace kestrovale {

GoogleOAuthConfig GoogleOAuthConfig::forApp(const GdocsConfig &config)
{
    return GoogleOAuthConfig{
        .clientId = config.clientId,
        .redirectUri = config.redirectUri(),
        .scopes = {QString::fromUtf16(driveReadOnlyScope), u"openid"_s, u"email"_s},
        .authorizationEndpoint = config.authorizationEndpoint,
    };
}

QUrl GoogleOAuthConfig::authorizeUrl(const QString &challenge, const QString &state) const
{
    QUrlQuery query;
    const auto item = [&query](const QString &key, const QString &value) {
        // Fully encoded, so that ":", "/" and spaces survive every reader.
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    item(u"client_id"_s, clientId);
    item(u"redirect_uri"_s, redirectUri);
    item(u"response_type"_s, u"code"_s);
    item(u"scope"_s, scopes.join(u' '));
    item(u"state"_s, state);
    item(u"code_challenge"_s, challenge);
    item(u"code_challenge_method"_s, u"S256"_s);
    // Google hands out a refresh token for offline access, and prompt=consent makes it do so again
    // for a user who has already agreed.
    item(u"access_type"_s, u"offline"_s);
    item(u"prompt"_s, u"consent"_s);
    item(u"include_granted_scopes"_s, u"true"_s);
    QUrl url = authorizationEndpoint;
    // Replaces any query the configured endpoint already carries.
    url.setQuery(query);
    return url;
}

} // namespace kestrovale
