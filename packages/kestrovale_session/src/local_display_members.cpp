/*
 * Picks from the session members the window ids of displays that run on this machine, proven by a
 * loopback address and not by the device id alone.
 */
#include "kestrovale/session/local_display_members.h"

#include <QHostAddress>

namespace kestrovale {

bool isLoopbackAddress(const QString &address)
{
    QHostAddress parsed;
    if (!parsed.setAddress(address))
        return false;
    bool mapped = false;
    const quint32 ipv4 = parsed.toIPv4Address(&mapped);
    if (mapped)
        return QHostAddress(ipv4).isLoopback();
    return parsed.isLoopback();
}

QStringList localDisplayWindowIds(
    const QList<HostMember> &members,
    const std::function<std::optional<QString>(const QString &peerId)> &addressOf)
{
    QStringList ids;
    for (const HostMember &member : members) {
        if (member.role != SessionRole::display || !member.deviceId.startsWith(localDisplayIdPrefix))
            continue;
        const QString id = member.deviceId.mid(localDisplayIdPrefix.size());
        // Only accepted ids are in the list, so a member refused for its address does not block a
        // later one with the same id.
        if (id.isEmpty() || ids.contains(id))
            continue;
        const std::optional<QString> address = addressOf ? addressOf(member.peerId) : std::nullopt;
        if (!address || !isLoopbackAddress(*address))
            continue;
        ids.append(id);
    }
    return ids;
}

} // namespace kestrovale
