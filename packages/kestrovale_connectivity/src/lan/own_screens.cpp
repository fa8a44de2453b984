/*
 * Recognises members of a session that are display windows on the host's own computer, and invites
 * that lead back to the host's own session. A member counts as such a window when its role is
 * display, its connection comes from loopback and its key starts with localDisplayIdPrefix. The
 * address comes from a lookup the caller supplies; without one no member qualifies.
 */
#include "kestrovale/connectivity/own_screens.h"

#include "kestrovale/connectivity/lan_addresses.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

std::optional<QHostAddress> lanRemoteAddressOf(
    const QString &connectionId, QStringView lanPrefix,
    const std::function<std::optional<QHostAddress>(const QString &peerId)> &lanPeerAddress)
{
    QString peerId = connectionId;
    // With the prefix "lan:", "lan:p1" looks up "p1" and a bare "p1" gives no address. An empty
    // prefix passes every id on unchanged.
    if (!lanPrefix.isEmpty()) {
        if (!connectionId.startsWith(lanPrefix))
            return std::nullopt;
        peerId = connectionId.mid(lanPrefix.size());
    }
    if (!lanPeerAddress)
        return std::nullopt;
    return lanPeerAddress(peerId);
}

bool isLoopbackDisplay(SessionRole role, const std::optional<QHostAddress> &remoteAddress,
                       QStringView memberId)
{
    // Normalising first lets an IPv4 loopback peer seen through an IPv6 socket count as well.
    return role == SessionRole::display && remoteAddress && normalizedPeerAddress(*remoteAddress).isLoopback()
        && memberId.startsWith(localDisplayIdPrefix);
}

QString memberKeyOf(const HostMember &member)
{
    return member.deviceId.isEmpty() ? member.peerId : member.deviceId;
}

bool isOwnScreen(const HostMember &member, const RemoteAddressOf &remoteAddressOf)
{
    // The address is looked up by peerId, while the prefix is tested on the member key, which is
    // the deviceId when there is one.
    const std::optional<QHostAddress> remote = remoteAddressOf ? remoteAddressOf(member.peerId)
                                                               : std::nullopt;
    return isLoopbackDisplay(member.role, remote, memberKeyOf(member));
}

bool hasLocalDisplay(const QList<HostMember> &members, const RemoteAddressOf &remoteAddressOf)
{
    return std::any_of(members.cbegin(), members.cend(),
                       [&](const HostMember &member) { return isOwnScreen(member, remoteAddressOf); });
}

QStringList localDisplayWindowIds(const QList<HostMember> &members, const RemoteAddressOf &remoteAddressOf)
{
    QStringList ids;
    for (const HostMember &member : members) {
        const QString key = memberKeyOf(member);
        if (!isOwnScreen(member, remoteAddressOf) || !key.startsWith(localDisplayIdPrefix))
            continue;
        // A window joins once; a second connection under its id is the same window.
        const QString id = key.mid(localDisplayIdPrefix.size());
        // A key that is the bare prefix names no window and is left out.
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

bool isOwnInvite(const std::optional<SessionInvite> &hubInvite, const SessionInvite &invite)
{
    if (!hubInvite)
        return false;
    // An equal, non-empty session id is enough, even at another host or port. Otherwise host and
    // port decide, so an invite with a different session id at the same host and port is still the
    // host's own.
    if (invite.sessionId && !invite.sessionId->isEmpty() && invite.sessionId == hubInvite->sessionId)
        return true;
    return invite.host == hubInvite->host && invite.port == hubInvite->port;
}

} // namespace kestrovale
