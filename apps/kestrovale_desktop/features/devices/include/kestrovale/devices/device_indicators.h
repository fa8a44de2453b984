#pragma once

#include "kestrovale/devices/device_row.h"

#include <QList>

namespace kestrovale {

/// How this computer stands with its own linked devices, as the title bar's
/// devices icon shows it.
struct DevicesIndicator {
    bool linkedOnline = false; ///< a linked device of the user's own is online
    bool transferring = false; ///< texts have moved to or from them for a while
    friend bool operator==(const DevicesIndicator &, const DevicesIndicator &) = default;
};

/// How a show stands, as the title bar's cast icon shows it.
struct CastIndicator {
    bool live = false; ///< the show is starting or live
    int showing = 0;   ///< rows showing the text
    int waiting = 0;   ///< ticked rows not showing it
    friend bool operator==(const CastIndicator &, const CastIndicator &) = default;

    /// Idle gives the idle value, whatever is ticked.
    static CastIndicator of(ShowPhase phase, const QList<DeviceRow> &rows);
};

} // namespace kestrovale
