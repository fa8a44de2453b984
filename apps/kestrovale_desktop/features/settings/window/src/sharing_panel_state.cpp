/*
 * Turns the live hub and the sharing settings into a plain snapshot, and maps its values to the
 * texts and icons shown. The snapshot does not follow later changes, so callers take a new one
 * after each.
 */
#include "kestrovale/settings_window/sharing_panel_state.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/devices/desktop_sharing_settings.h"
#include "kestrovale/l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

// A missing relay outranks the LAN choice: with no relay and lanOnly set, the note is still
// relayUnavailable.
SharingInternetNote SharingPanelState::internetNote() const
{
    if (!relayConfigured)
        return SharingInternetNote::relayUnavailable;
    return lanOnly ? SharingInternetNote::localNetworkOnly : SharingInternetNote::joinsOverCloud;
}

SharingPanelState sharingPanelStateOf(const ConnectivityHub *hub, const DesktopSharingSettings *sharing)
{
    SharingPanelState state;
    // Read before the hub check, so the LAN choice is reported even without a hub. Missing
    // settings count as false.
    state.lanOnly = sharing && sharing->lanOnly();
    if (!hub)
        return state;
    state.hosting = hub->isHosting();
    state.pin = hub->pin();
    state.members = hub->members();
    state.relayConfigured = !hub->relay().isEmpty();
    if (const std::optional<SessionInvite> &invite = hub->invite()) {
        state.inviteUri = invite->encode();
        state.inviteHasRelay = invite->relay.has_value();
    }
    return state;
}

QString sharingMemberName(const l10n::AppLocalizations &texts, const HostMember &member)
{
    // A name of blanks alone trims to nothing and gets the generic label, while " Tablet " becomes
    // "Tablet".
    const QString name = member.name.trimmed();
    return name.isEmpty() ? texts.handoffADevice() : name;
}

QString sharingRoleText(const l10n::AppLocalizations &texts, SessionRole role)
{
    switch (role) {
    case SessionRole::host:
        return texts.sharingRoleHost();
    case SessionRole::display:
        return texts.sharingRoleDisplay();
    case SessionRole::controller:
        // The controller shares the return after the switch, which also covers a value outside the
        // listed roles.
        break;
    }
    return texts.sharingRoleController();
}

QString sharingRoleIcon(SessionRole role)
{
    switch (role) {
    case SessionRole::host:
        return u"star"_s;
    case SessionRole::display:
        return u"monitor"_s;
    case SessionRole::controller:
        break;
    }
    return u"sliders"_s;
}

} // namespace kestrovale
