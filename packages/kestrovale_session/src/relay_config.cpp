/*
 * Parses the relay's base address and derives the room, presence, rendezvous and update URLs from
 * it. parse() stores the base with a ws or wss scheme, and leaves m_base unset for input it
 * rejects; createRoom() then returns an error and the URL getters return nothing. The path helpers
 * swap or append the last segment, so one configured address serves all endpoints.
 */
#include "kestrovale/session/relay_config.h"

#include "kestrovale/session/random_url_secret.h"

#include <QHostAddress>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

#ifndef KESTROVALE_RELAY_BASE
#define KESTROVALE_RELAY_BASE ""
#endif

namespace kestrovale {
namespace {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

/// The path with its last segment "from" replaced by `name`, or `name`
/// appended when the last segment is something else (or there is none).
QString siblingPath(QString path, const QString &from, const QString &name)
{
    // With "rooms" replaced by "presence", "/v1/rooms" and "/v1" both give "/v1/presence", and an
    // empty path gives "/presence". A trailing slash makes the last segment empty, so "/rooms/"
    // gives "/rooms/presence".
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString last = slash >= 0 ? path.mid(slash + 1) : path;
    if (last == from)
        return path.left(path.size() - last.size()) + name;
    if (path.isEmpty() || path.endsWith(u'/'))
        return (path.isEmpty() ? u"/"_s : path) + name;
    return path + u'/' + name;
}

QUrl sibling(const QUrl &base, const QString &name, bool overHttp)
{
    QUrl url = base;
    // The stored base is either wss or ws, so these two cases cover it.
    if (overHttp)
        url.setScheme(url.scheme() == u"wss"_s ? u"https"_s : u"http"_s);
    url.setPath(siblingPath(url.path(), u"rooms"_s, name));
    url.setFragment(QString());
    return url;
}

} // namespace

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
    // TLS schemes are accepted for any host, plain ones only for loopback; http to another host
    // leaves the config without a base.
    if (scheme == u"https"_s || scheme == u"wss"_s)
        url.setScheme(u"wss"_s);
    else if ((scheme == u"http"_s || scheme == u"ws"_s) && isLoopbackHost(url.host()))
        url.setScheme(u"ws"_s);
    else
        return config;
    config.m_base = url;
    return config;
}

Result<RelayRoomCredentials, QString> RelayConfig::createRoom() const
{
    if (!m_base)
        return QString::fromLatin1(relayNotConfigured);
    const QString roomId = randomUrlSecret(18);
    RelayRoomCredentials made{
        .room = *m_base,
        .hostToken = randomUrlSecret(32),
        .memberToken = randomUrlSecret(32),
        .endToEndKey = randomUrlSecret(32),
    };
    // One missing secret fails the whole call, so no room is handed out with an empty id, token or
    // key.
    if (roomId.isEmpty() || made.hostToken.isEmpty() || made.memberToken.isEmpty()
        || made.endToEndKey.isEmpty())
        return u"the secure random source failed"_s;
    // Adds the separator only where needed: "/rooms" and "/rooms/" both lead to "/rooms/" plus the
    // id.
    QString path = made.room.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    made.room.setPath(path + roomId);
    made.room.setFragment(QString());
    return made;
}

std::optional<QUrl> RelayConfig::presenceBase() const
{
    if (!m_base)
        return std::nullopt;
    return sibling(*m_base, u"presence"_s, false);
}

std::optional<QUrl> RelayConfig::rendezvousBase() const
{
    if (!m_base)
        return std::nullopt;
    return sibling(*m_base, u"codes"_s, true);
}

std::optional<QUrl> RelayConfig::updateBase() const
{
    if (!m_base)
        return std::nullopt;
    QUrl url = sibling(*m_base, u"version"_s, true);
    // The update check adds its own query.
    url.setQuery(QString());
    return url;
}

QUrl relayRoomUriFor(const QUrl &room)
{
    QUrl url = room;
    QUrlQuery query(url);
    // Removing before adding keeps a single pv item: "a=1&pv=3" becomes "a=1&pv=4".
    query.removeAllQueryItems(u"pv"_s);
    query.addQueryItem(u"pv"_s, u"4"_s);
    url.setQuery(query);
    return url;
}

QUrl relayRoomsBaseFor(const QUrl &codes)
{
    QUrl url = codes;
    const QString scheme = url.scheme().toLower();
    // Reverses the mapping of rendezvousBase(): https goes back to wss, and a final "codes"
    // segment to "rooms".
    url.setScheme(scheme == u"https"_s || scheme == u"wss"_s ? u"wss"_s : u"ws"_s);
    url.setPath(siblingPath(url.path(), u"codes"_s, u"rooms"_s));
    return url;
}

} // namespace kestrovale
