// The questions the host session asks the hub about members and callers,
// and what the hub does for devices that come back by the PIN.
#include "kestrovale/connectivity/own_screens.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "connectivity_log.h"
#include "hub_state.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

HostSessionDecisions ConnectivityHub::State::decisions()
{
    return HostSessionDecisions{
        .callDecision =
            [this](const ScreenCallRequest &request) {
                // A call is answered by joining the caller's show as its
                // screen, which this computer does only while it sits in no
                // other show.
                if (!takesCalls(request.deviceId))
                    return false;
                if (control.session()) {
                    qCInfo(connectivityLog).noquote()
                        << u"[screen-call] declined: busy in another show ("_s + request.deviceId + u")"_s;
                    return false;
                }
                return true;
            },
        .roomDecision = [this](SessionRole role, const QString &memberId,
                               const QString &connectionId) { return admits(role, memberId, connectionId); },
        .pairingDecision = [this](SessionRole role,
                                  const QString &connectionId) { return mayPair(role, connectionId); },
    };
}

bool ConnectivityHub::State::admits(SessionRole role, const QString &memberId, const QString &connectionId)
{
    // The ids of this computer's own display windows are theirs alone: a
    // device on the network that claims one would be taken for a window of
    // this computer (no pairing, no device row, a lost-leader relay).
    if (memberId.startsWith(localDisplayIdPrefix)
        && !isLoopbackDisplay(role, remoteAddressOf(connectionId), memberId)) {
        qCInfo(connectivityLog).noquote()
            << u"DesktopConnectivity: refused a display id from elsewhere ("_s + connectionId + u")"_s;
        return false;
    }
    admittedAs.insert(connectionId, memberId);
    return true;
}

bool ConnectivityHub::State::mayPair(SessionRole role, const QString &connectionId) const
{
    return !isLoopbackDisplay(role, remoteAddressOf(connectionId), admittedAs.value(connectionId));
}

bool ConnectivityHub::State::takesCalls(const QString &callerId) const
{
    // A cast in, a joined host or another screen makes this computer busy;
    // its own caller's earlier connection does not count.
    const bool casting = castHostId.has_value() || acceptingCast;
    const bool joined = control.session() != nullptr;
    const bool displays = std::ranges::any_of(members, [&callerId](const HostMember &member) {
        return member.role == SessionRole::display && (callerId.isEmpty() || memberKeyOf(member) != callerId);
    });
    if (casting || joined || displays) {
        qCInfo(connectivityLog).noquote() << u"[screen-call] declined: busy (cast "_s
                + castHostId.value_or(u"-"_s) + u", member "_s + (joined ? u"true"_s : u"false"_s)
                + u", displays "_s + (displays ? u"true"_s : u"false"_s) + u")"_s;
        return false;
    }
    return true;
}

void ConnectivityHub::State::allowBackInByCode(const QList<HostMember> &previous,
                                               const QList<HostMember> &next)
{
    if (!settings.knownDevices)
        return;
    QSet<QString> before;
    for (const HostMember &member : previous)
        before.insert(member.peerId);
    for (const HostMember &member : next) {
        if (before.contains(member.peerId) || member.deviceId.isEmpty()
            || isOwnScreen(member,
                           [this](const QString &connectionId) { return remoteAddressOf(connectionId); }))
            continue;
        settings.knownDevices->allowAgainByCode(member.deviceId, true);
    }
}

std::optional<QHostAddress> ConnectivityHub::State::remoteAddressOf(const QString &connectionId) const
{
    if (!lanHost || lanPrefix.isEmpty())
        return std::nullopt;
    return lanRemoteAddressOf(
        connectionId, lanPrefix, [this](const QString &peerId) -> std::optional<QHostAddress> {
            if (!lanHost->remoteAddressOf)
                return std::nullopt;
            const std::optional<QHostAddress> address = lanHost->remoteAddressOf(peerId);
            if (!address)
                return std::nullopt;
            return normalizedPeerAddress(*address);
        });
}

} // namespace kestrovale
