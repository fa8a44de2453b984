#pragma once

#include "kestrovale/gdocs/gdocs_config.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace kestrovale {

/// What the authorization address names: the client, where Google sends
/// the user back, and the scopes asked for.
struct GoogleOAuthConfig {
    QString clientId;
    QString redirectUri;
    /// Drive read-only, "openid" and "email", in this order.
    QStringList scopes;
    QUrl authorizationEndpoint;

    static GoogleOAuthConfig forApp(const GdocsConfig &config);

    /// The authorization endpoint with the client, the redirect, the scopes,
    /// the state and the S256 challenge; offline access with consent, so
    /// that a refresh token comes back.
    QUrl authorizeUrl(const QString &challenge, const QString &state) const;
};

/// Google's read-only Drive scope.
inline constexpr auto driveReadOnlyScope = u"https://www.googleapis.com/auth/drive.readonly";

} // namespace kestrovale
