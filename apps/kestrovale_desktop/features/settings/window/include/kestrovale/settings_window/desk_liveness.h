#pragma once

#include "kestrovale/session/host_session.h"

#include <QList>

namespace kestrovale {

class DesktopConnectivity;

/// What of a show this computer takes part in now, as the hub says.
struct DeskShowPresence {
    /// Members of the session this computer hosts.
    qsizetype hostedMembers = 0;
    /// This computer sits in another host's session.
    bool joined = false;
    /// Another device casts into this computer.
    bool castComing = false;
    /// A cast into this computer is being accepted.
    bool acceptingCast = false;

    friend bool operator==(const DeskShowPresence &, const DeskShowPresence &) = default;
};

/// The members of the session the hub hosts; none while it hosts nothing
/// or is a hub that hosts no members.
QList<HostMember> hostedMembersOf(const DesktopConnectivity &hub);

DeskShowPresence deskShowPresenceOf(const DesktopConnectivity &hub);

/// The desk is live while it takes part in any show: a new identity made
/// then would cut the devices of that show off.
bool isDeskLive(const DeskShowPresence &presence);

} // namespace kestrovale
