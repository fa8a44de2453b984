#pragma once

#include <QString>
#include <QUrl>

namespace kestrovale {

/// The build's Google settings: the app's OAuth client identifier and the
/// three Google addresses it talks to. Tests hand loopback addresses in.
struct GdocsConfig {
    /// An installed-app client identifier ("123456789012-abc….apps.googleusercontent.com").
    QString clientId;
    /// The authorization endpoint ("https://accounts.google.com/o/oauth2/v2/auth").
    QUrl authorizationEndpoint;
    /// The token endpoint ("https://oauth2.googleapis.com/token").
    QUrl tokenEndpoint;
    /// The Drive API's base; request paths ("/drive/v3/files") follow it.
    QUrl driveBase;

    /// The values this build was configured with (CMake cache values,
    /// empty when not given).
    static GdocsConfig ofBuild();

    /// False without a client identifier, with one beginning "YOUR_", or
    /// when an address is missing or would send tokens in the clear (plain
    /// http is only accepted to the loopback interface).
    bool isConfigured() const;
    /// The client identifier in Google's reversed form for custom URL
    /// schemes ("com.googleusercontent.apps.123…"); the whole identifier
    /// stands for the identifier part when it lacks Google's domain.
    QString reverseClientId() const;
    /// `reverseClientId` followed by ":/oauth2redirect".
    QString redirectUri() const;
};

/// True for an https address, or an http one to the loopback interface.
bool isSafeGoogleAddress(const QUrl &url);

} // namespace kestrovale
