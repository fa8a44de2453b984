#pragma once

#include "kestrovale/devices/device_row.h"
#include "kestrovale/devices/version_mark.h"
#include "kestrovale/domain/script.h"

#include <QList>

#include <optional>

namespace kestrovale {

/// The version mark of each non-empty block of `script`, in order, over the
/// languages that the ticked rows of the show display and the script has a
/// version of: missing when any of them lacks the block, else stale when any
/// is out of date, else none (a machine's block counts as none). Empty with
/// no script, a script without block ids, or no such language.
QList<VersionMark::Kind> stationVersionMarks(const std::optional<Script> &script,
                                             const QList<DeviceRow> &showRows);

} // namespace kestrovale
