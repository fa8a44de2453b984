/*
 * Counts distinct screens by collecting ids in a set: a display listed both as member and as
 * target under the same id counts once.
 */
#include "kestrovale/editor_model/live_screen_count.h"

#include <QSet>

namespace kestrovale {

int liveScreenCount(const QList<HostMember> &members, const QStringList &presentTargets)
{
    QSet<QString> screens;
    for (const HostMember &member : members) {
        if (member.role == SessionRole::display)
            screens.insert(member.deviceId.isEmpty() ? member.peerId : member.deviceId);
    }
    for (const QString &target : presentTargets)
        screens.insert(target);
    return int(screens.size());
}

} // namespace kestrovale
