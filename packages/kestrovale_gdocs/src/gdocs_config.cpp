#include "kestrovale/gdocs/gdocs_config.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The domain every Google installed-app client identifier ends in.
constexpr auto googleClientDomain = u".apps.googleusercontent.com";

QUrl buildAddress(const char *value)
{
    const QString text = QString::fromUtf8(value);
    return text.isEmpty() ? QUrl() : QUrl(text);
}

} // namespace

GdocsConfig GdocsConfig::ofBuild()
{
    return GdocsConfig{
        .clientId = QString::fromUtf8(KESTROVALE_GDOCS_CLIENT_ID),
        .authorizationEndpoint = buildAddress(KESTROVALE_GDOCS_AUTHORIZATION_ENDPOINT),
        .tokenEndpoint = buildAddress(KESTROVALE_GDOCS_TOKEN_ENDPOINT),
        .driveBase = buildAddress(KESTROVALE_GDOCS_DRIVE_BASE),
    };
}

bool isSafeGoogleAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == u"https")
        return true;
    if (url.scheme() != u"http")
        return false;
    const QHostAddress host(url.host());
    return host.isLoopback();
}

bool GdocsConfig::isConfigured() const
{
    return !clientId.isEmpty() && !clientId.startsWith(u"YOUR_") && isSafeGoogleAddress(authorizationEndpoint)
        && isSafeGoogleAddress(tokenEndpoint) && isSafeGoogleAddress(driveBase);
}

QString GdocsConfig::reverseClientId() const
{
    const QStringView domain(googleClientDomain);
    const QString identifier = clientId.endsWith(domain) ? clientId.chopped(domain.size()) : clientId;
    QStringList labels = domain.mid(1).toString().split(u'.');
    std::reverse(labels.begin(), labels.end());
    return labels.join(u'.') + u'.' + identifier;
}

QString GdocsConfig::redirectUri() const
{
    return reverseClientId() + u":/oauth2redirect"_s;
}

} // namespace kestrovale
