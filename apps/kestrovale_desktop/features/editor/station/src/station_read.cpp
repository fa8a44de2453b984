/*
 * Copies what the live reading signal says at this moment into a plain StationReadState. The
 * result is a snapshot that does not follow later changes, so callers read it anew on each
 * refresh.
 */
#include "station_read.h"

#include "kestrovale/editor_model/live_reading_signal.h"

namespace kestrovale {

StationReadState stationReadOf(const LiveReadingSignal *signal)
{
    if (!signal)
        return {};
    return StationReadState{.leading = signal->leading(),
                            .playing = signal->playing(),
                            .hasPlayed = signal->hasPlayed(),
                            .block = signal->block(),
                            .blockCount = signal->blockCount(),
                            .mode = signal->mode(),
                            .initialMode = signal->initialMode(),
                            .speed = signal->speed()};
}

} // namespace kestrovale
