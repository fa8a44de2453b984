#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/library_model/library_source.h"
#include "kestrovale/library_model/rail_row_look.h"

#include <QString>

#include <optional>

namespace kestrovale::l10n {
class AppLocalizations;
}

namespace kestrovale {

/// What a device's row makes of its source.
struct DeviceRowState {
    /// Standing by, and no library to show meanwhile.
    bool waiting = false;
    /// Reconnecting, or paired and online while its library has not come.
    bool connecting = false;
    /// Paired and gone, with nothing under way and nothing being edited.
    bool lost = false;
    /// Unpaired or waiting, without a library: a tap reaches it.
    bool needsConnect = false;
    /// Online and not waiting.
    bool live = false;
    /// Unpaired, with no drag over it and no link asked for.
    bool guest = false;
    friend bool operator==(const DeviceRowState &, const DeviceRowState &) = default;
};

/// `dragHovers`: a drag the row takes hovers over it.
DeviceRowState deviceRowState(const LibrarySource &device, bool dragHovers);

/// Which line a device's row shows under its name; the first that applies.
enum class DeviceSubtitle {
    dropSends,         ///< a drag hovers and the drop sends: "Drop to send here"
    dropReconnects,    ///< a drag hovers, the drop reaches a paired device: "Reconnect"
    dropAddsDevice,    ///< a drag hovers, the drop reaches an unpaired device: "Add a device"
    linkPending,       ///< a link waits for the device's answer
    editing,           ///< this computer edits one of its texts
    showStatus,        ///< the show's own status line of the device
    connecting,        ///< "Connecting…"
    lost,              ///< paired and offline, can be reconnected
    needsConnect,      ///< "Tap to connect"
    offline,           ///< "Offline · last snapshot"
    ready,             ///< paired, connected and ready
    connectedUnpaired, ///< connected without a pairing
};
constexpr auto enumNamesOf(DeviceSubtitle)
{
    return enumNameList(u"DeviceSubtitle",
                        {u"dropSends", u"dropReconnects", u"dropAddsDevice", u"linkPending", u"editing",
                         u"showStatus", u"connecting", u"lost", u"needsConnect", u"offline", u"ready",
                         u"connectedUnpaired"});
}

DeviceSubtitle deviceSubtitle(const LibrarySource &device, bool dragHovers, bool hasShowStatus);

/// The subtitle in words; `showStatus` is the show's line of the device.
QString deviceSubtitleText(const l10n::AppLocalizations &texts, DeviceSubtitle subtitle,
                           const std::optional<QString> &showStatus);

/// A device's row: its tile (with the pen badge while editing), name,
/// subtitle, dot, trailing icon, count, height and opacity (faded unless
/// live or connecting).
RailRowLook deviceRowLook(const l10n::AppLocalizations &texts, const LibrarySource &device, bool dragHovers,
                          const std::optional<QString> &showStatus);

} // namespace kestrovale
