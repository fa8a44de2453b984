#pragma once

#include "kestrovale/editor_model/station_read_state.h"

namespace kestrovale {

class LiveReadingSignal;

/// What the station's rules need of the read, as the signal says it now;
/// the defaults without a signal.
StationReadState stationReadOf(const LiveReadingSignal *signal);

} // namespace kestrovale
