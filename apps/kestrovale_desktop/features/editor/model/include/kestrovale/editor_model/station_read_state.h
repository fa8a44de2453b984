#pragma once

#include "kestrovale/rirurozari/follow_state.h"

#include <optional>

namespace kestrovale {

/// What the station's controls read of the live read, filled by the view
/// from the live reading signal on each of its changes; the defaults are
/// the signal's answers while nothing is bound.
struct StationReadState {
    /// The signal leads the read (the lead is on and the read is live).
    bool leading = false;
    /// The bound read plays.
    bool playing = false;
    /// The bound read has played since it was bound.
    bool hasPlayed = false;
    /// The 1-based number of the block on air; none while not live or when
    /// the read's script has no paragraphs.
    std::optional<int> block;
    /// The paragraphs of the read's script; 0 while not live.
    int blockCount = 0;
    FollowMode mode = FollowMode::autoScroll;
    /// The follow mode the read started in: the listening device is named
    /// only for a read that began following the voice.
    std::optional<FollowMode> initialMode;
    double speed = 1.0;
};

} // namespace kestrovale
