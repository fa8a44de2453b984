#pragma once

#include "kestrovale/editor/caption_track.h"
#include "kestrovale/editor/export_records.h"
#include "kestrovale/editor/time_range.h"

#include <QList>

namespace kestrovale {

/// Which captions an export burns in.
struct CaptionBurner {
    /// The captions of `track` inside `range`, in track order, each cut to
    /// the range and timed from its start: a `word` style gives one caption
    /// per word, the words sharing the cut span evenly (to the nearest
    /// microsecond); the other styles one caption per cue with text. Every
    /// caption carries the style's kind, size scale and effective anchor.
    static QList<BurnCaption> resolve(const CaptionTrack &track, const TimeRange &range);
};

} // namespace kestrovale
