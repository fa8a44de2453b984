#include "kestrovale/session/session_invite.h"

#include "invite_query.h"

namespace kestrovale {

using namespace Qt::StringLiterals;

namespace {

/// The port of a form: a decimal integer from 1 to 65535; nothing beyond
/// can be dialled.
std::optional<int> portOf(const QHash<QString, QString> &form)
{
    const std::optional<qint64> port = invite::integerValue(form, u"p"_s);
    if (!port || *port <= 0 || *port > 65535)
        return std::nullopt;
    return int(*port);
}

void addFlag(InviteQueryItems &items, const QString &key, bool set)
{
    if (set)
        items.append({key, u"1"_s});
}

void addWhenNotEmpty(InviteQueryItems &items, const QString &key, const std::optional<QString> &value)
{
    if (value && !value->isEmpty())
        items.append({key, *value});
}

} // namespace

InviteQueryItems SessionRelayInvite::queryParameters() const
{
    return {{u"r"_s, room}, {u"rt"_s, token}, {u"ek"_s, key}};
}

InviteQueryItems SessionBluetoothInvite::queryParameters() const
{
    return {{u"bs"_s, bs}, {u"bk"_s, bk}};
}

std::optional<SessionInvite> SessionInvite::parse(const QString &text)
{
    const std::optional<QHash<QString, QString>> form = invite::formOf(text, u"join");
    if (!form)
        return std::nullopt;
    const std::optional<QString> host = invite::trimmedValue(*form, u"h"_s);
    const std::optional<int> port = portOf(*form);
    if (!host || !port)
        return std::nullopt;
    SessionInvite made;
    made.host = *host;
    made.port = *port;
    made.pin = form->value(u"k"_s);
    made.version = invite::integerValue(*form, u"v"_s).value_or(0);
    made.storedKey = invite::trimmedValue(*form, u"ks"_s);
    made.name = invite::trimmedValue(*form, u"n"_s);
    made.sessionId = invite::trimmedValue(*form, u"s"_s);
    const std::optional<QString> room = invite::trimmedValue(*form, u"r"_s);
    const std::optional<QString> token = invite::trimmedValue(*form, u"rt"_s);
    const std::optional<QString> key = invite::trimmedValue(*form, u"ek"_s);
    if (room && token && key && invite::isWebSocketUri(*room))
        made.relay = SessionRelayInvite{*room, *token, *key};
    const std::optional<QString> bs = invite::trimmedValue(*form, u"bs"_s);
    const std::optional<QString> bk = invite::trimmedValue(*form, u"bk"_s);
    if (bs && bk)
        made.bluetooth = SessionBluetoothInvite{*bs, *bk};
    const auto flag = [&](const QString &name) { return form->value(name) == u"1"_s; };
    made.reconnect = flag(u"rc"_s);
    made.relayFirst = flag(u"rf"_s);
    made.takesCalls = flag(u"sc"_s);
    made.sa = flag(u"sa"_s);
    made.ml = flag(u"ml"_s);
    return made;
}

QString SessionInvite::encode() const
{
    InviteQueryItems items = {{u"h"_s, host},
                              {u"p"_s, QString::number(port)},
                              {u"k"_s, pin},
                              {u"v"_s, QString::number(version)}};
    addWhenNotEmpty(items, u"ks"_s, storedKey);
    addWhenNotEmpty(items, u"n"_s, name);
    addWhenNotEmpty(items, u"s"_s, sessionId);
    if (relay)
        items.append(relay->queryParameters());
    if (bluetooth)
        items.append(bluetooth->queryParameters());
    addFlag(items, u"rc"_s, reconnect);
    addFlag(items, u"rf"_s, relayFirst);
    addFlag(items, u"sc"_s, takesCalls);
    addFlag(items, u"sa"_s, sa);
    addFlag(items, u"ml"_s, ml);
    return u"kestrovale://join?"_s + invite::encodeForm(items);
}

QUrl SessionInvite::uri() const
{
    return QUrl::fromEncoded(encode().toLatin1());
}

SessionInvite SessionInvite::copyWith(const Changes &changes) const
{
    SessionInvite copy = *this;
    copy.reconnect = changes.reconnect.value_or(reconnect);
    if (changes.relay)
        copy.relay = changes.relay;
    copy.relayFirst = changes.relayFirst.value_or(relayFirst);
    return copy;
}

QString SessionInvite::joinCredential() const
{
    return storedKey && !storedKey->isEmpty() ? *storedKey : pin;
}

QString SessionInvite::webSocketUri() const
{
    return webSocketUriOf(host, port);
}

QString LanReachable::webSocketUri() const
{
    return webSocketUriOf(primary, port);
}

QStringList LanReachable::webSocketUris() const
{
    QStringList uris = {webSocketUri()};
    for (const QString &other : addresses) {
        if (other != primary)
            uris.append(webSocketUriOf(other, port));
    }
    return uris;
}

QString webSocketUriOf(const QString &address, int port)
{
    const bool bracketed = address.contains(u':') && !address.startsWith(u'[');
    return u"ws://"_s + (bracketed ? u'[' + address + u']' : address) + u':' + QString::number(port);
}

} // namespace kestrovale
