#pragma once

#include <QString>
#include <QUrl>

namespace kestrovale {

/// The build's Notion settings: the app's OAuth client identifier, the
/// address of the maker's callback service that ends a sign-in, and the
/// API's base. Tests hand loopback addresses in.
struct NotionConfig {
    /// A UUID text of 36 characters.
    QString clientId;
    /// The callback service's "/callback" address, where Notion sends its answer.
    QUrl callbackUrl;
    /// The API's base ("https://api.notion.com"); request paths follow it.
    QUrl apiBase;

    /// The values this build was configured with (CMake cache values).
    static NotionConfig ofBuild();

    /// False without a client identifier, with one beginning "YOUR_", with a
    /// callback address that holds "example.", or when an address is missing
    /// or would carry a token in the clear (plain http only to loopback).
    bool isConfigured() const;
};

/// The scheme of the address the callback service sends the browser to.
inline constexpr auto notionCallbackScheme = u"kestrovale";

/// True for an https address, or an http one to the loopback interface.
bool isSafeNotionAddress(const QUrl &url);

/// What the authorization address names.
struct NotionOAuthConfig {
    QString clientId;
    QString redirectUri;
    QUrl apiBase;

    static NotionOAuthConfig forApp(const NotionConfig &config);

    /// "/v1/oauth/authorize" on the API base with "client_id",
    /// "redirect_uri", "response_type" = "code", "owner" = "user" and
    /// "state", in this order.
    QUrl authorizeUrl(const QString &state) const;
};

} // namespace kestrovale
