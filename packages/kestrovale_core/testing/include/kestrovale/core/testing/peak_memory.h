#pragma once

#include <QtGlobal>

namespace kestrovale::testing {

/// The process's peak resident memory since the last reset, in kB (Linux's
/// VmHWM); -1 when it cannot be read.
qint64 peakResidentKilobytes();

/// Starts the peak over from the present resident memory; false when the
/// kernel refused.
bool resetPeakResident();

} // namespace kestrovale::testing
