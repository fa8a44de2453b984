#pragma once

#include "kestrovale/devices/device_row.h"

#include <QList>

namespace kestrovale {

/// Ending the show darkens some screen: a row of the show is showing the
/// read. Only then is the user asked before the show ends.
bool stationEndDarkens(const QList<DeviceRow> &showRows);

} // namespace kestrovale
