/*
 * Reduces a hub to four facts and calls the desk live as soon as one of them holds.
 */
#include "kestrovale/settings_window/desk_liveness.h"

#include "kestrovale/connectivity/connectivity_hub.h"

namespace kestrovale {

// Another kind of hub gives an empty list, so its member count is 0 and only the other three facts
// can make it live.
QList<HostMember> hostedMembersOf(const DesktopConnectivity &hub)
{
    // Only the full hub admits members; the others host a bare show.
    if (const auto *full = dynamic_cast<const ConnectivityHub *>(&hub))
        return full->members();
    return {};
}

DeskShowPresence deskShowPresenceOf(const DesktopConnectivity &hub)
{
    return {.hostedMembers = hostedMembersOf(hub).size(),
            .joined = hub.isJoined(),
            .castComing = hub.castingDeviceId().has_value(),
            .acceptingCast = hub.acceptingCast()};
}

bool isDeskLive(const DeskShowPresence &presence)
{
    return presence.hostedMembers > 0 || presence.joined || presence.castComing || presence.acceptingCast;
}

} // namespace kestrovale
