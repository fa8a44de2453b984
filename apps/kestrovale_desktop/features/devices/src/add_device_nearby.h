#pragma once

// The rows of the add-device sheet's nearby list.

#include "kestrovale/devices/add_device_card_state.h"

#include <QList>

namespace kestrovale {

/// One row per addable device, in the given order: its status line and what
/// a tap does, decided by the first that fits of linked, standing by, not
/// paired or a desktop, and paired. A name shared by several devices gets
/// " · " and the address of a standing-by device, else its short id.
QList<NearbyRow> nearbyRowsOf(const QList<AddableDevice> &devices, const l10n::AppLocalizations &catalog);

} // namespace kestrovale
