#pragma once

#include "kestrovale/session/host_session.h"
#include "kestrovale/session/session_handshake_messages.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale {

class ConnectivityHub;
class DesktopSharingSettings;

namespace l10n {
class AppLocalizations;
}

/// Which sentence the internet fallback's row says.
enum class SharingInternetNote { joinsOverCloud, localNetworkOnly, relayUnavailable };

/// What the sharing section shows, read from the hub and the sharing
/// switches each time it is built.
struct SharingPanelState {
    bool hosting = false;
    /// The invite's URI text, the QR code's content; none without an invite.
    std::optional<QString> inviteUri;
    QString pin;
    /// The admitted members, in the hub's order.
    QList<HostMember> members;
    /// This build names an internet relay.
    bool relayConfigured = false;
    bool lanOnly = false;
    /// The running session was started with a relay room, so devices can
    /// still join it over the internet.
    bool inviteHasRelay = false;

    bool internetActive() const { return relayConfigured && !lanOnly; }
    /// Internet joining was forbidden after hosting began: the room stays
    /// open until hosting restarts.
    bool stillExposed() const { return hosting && lanOnly && inviteHasRelay; }
    SharingInternetNote internetNote() const;
};

/// The state of `hub` (not hosting, without a relay, when null) and of the
/// switches (internet allowed when null).
SharingPanelState sharingPanelStateOf(const ConnectivityHub *hub, const DesktopSharingSettings *sharing);

/// The member's name, or a generic device label when it gave none: a row
/// never shows an empty line.
QString sharingMemberName(const l10n::AppLocalizations &texts, const HostMember &member);
QString sharingRoleText(const l10n::AppLocalizations &texts, SessionRole role);
/// The desk icon of a role: "star", "monitor" or "sliders".
QString sharingRoleIcon(SessionRole role);

} // namespace kestrovale
