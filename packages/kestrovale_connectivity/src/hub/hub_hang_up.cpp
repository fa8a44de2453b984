// Hanging up on members: the user's own hang-up, members the user removed
// once nothing more is owed to them, and called devices let go. Every drop
// goes the one way: the goodbye "removed", out of the session's members,
// the connection closed.
#include "kestrovale/connectivity/own_screens.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "connectivity_log.h"
#include "hub_state.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

const QString removedReason = u"removed"_s;

} // namespace

bool ConnectivityHub::isHungUp(const QString &deviceId) const
{
    return d->hungUp.contains(deviceId);
}

void ConnectivityHub::disconnectDevice(const QString &deviceId)
{
    d->hungUp.insert(deviceId);
    d->dismissMembers(deviceId);
    Q_EMIT changed();
}

void ConnectivityHub::releaseCalledDevice(const QString &memberKey)
{
    d->dismissMembers(memberKey);
}

void ConnectivityHub::State::dismissMembers(const QString &key)
{
    if (!hostSession)
        return;
    // Dismissing changes the member list under the loop: the peers first.
    QStringList peers;
    for (const HostMember &member : std::as_const(members)) {
        if (memberKeyOf(member) == key && hostSession->memberOf(member.peerId))
            peers.append(member.peerId);
    }
    for (const QString &peer : std::as_const(peers)) {
        if (hostSession && hostSession->dismiss(peer, removedReason))
            qCInfo(connectivityLog).noquote() << u"[hang-up] "_s + key + u" on "_s + peer;
    }
}

void ConnectivityHub::State::hangUpOnRemoved()
{
    const std::shared_ptr<SecureKnownDevicesStore> store = settings.knownDevices;
    if (!hostSession || !store)
        return;
    // A member still owed a notice stays until the notice is paid; one the
    // store still holds a token for is only a screen again, not removed.
    QStringList removed;
    for (const HostMember &member : std::as_const(members)) {
        const QString key = memberKeyOf(member);
        if (store->removedByUser(key) && !store->tokenFor(key) && !store->memberTokenFor(key)
            && !(settings.unlinkNotices && settings.unlinkNotices->owes(key)) && !removed.contains(key))
            removed.append(key);
    }
    for (const QString &key : std::as_const(removed))
        dismissMembers(key);
}

} // namespace kestrovale
