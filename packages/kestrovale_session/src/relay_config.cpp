#include "kestrovale/session/relay_config.h"

using namespace Qt::StringLiterals;

#ifndef KESTROVALE_RELAY_BASE
#define KESTROVALE_RELAY_BASE ""
#endif

namespace kestrovale {

RelayConfig RelayConfig::fromEnvironment()
{
    return parse(QString::fromUtf8(KESTROVALE_RELAY_BASE));
}

RelayConfig RelayConfig::parse(const QString &base)
{
    RelayConfig config;
    const QString trimmed = base.trimmed();
    if (trimmed.isEmpty())
        return config;
    QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return config;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https"_s)
        url.setScheme(u"wss"_s);
    else if (scheme == u"http"_s)
        url.setScheme(u"ws"_s);
    else if (scheme != u"wss"_s && scheme != u"ws"_s)
        return config;
    config.m_base = url;
    return config;
}

std::optional<QUrl> RelayConfig::updateBase() const
{
    if (!m_base)
        return std::nullopt;
    QUrl url = *m_base;
    url.setScheme(url.scheme().toLower() == u"wss"_s ? u"https"_s : u"http"_s);
    QString path = url.path();
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString last = slash >= 0 ? path.mid(slash + 1) : path;
    if (last == u"rooms"_s)
        path = path.left(path.size() - last.size()) + u"version"_s;
    else if (path.isEmpty() || path == u"/"_s)
        path = u"/version"_s;
    else if (path.endsWith(u'/'))
        path += u"version"_s;
    else
        path += u"/version"_s;
    url.setPath(path);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

} // namespace kestrovale
