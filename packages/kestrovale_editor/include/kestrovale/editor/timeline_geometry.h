#pragma once

#include "kestrovale/editor/editor_enums.h"
#include "kestrovale/editor/time_range.h"

#include <QSizeF>

#include <chrono>
#include <optional>

namespace kestrovale {

/// The pointer constants of the editor's timeline, the same for every band.
struct TimelineHitConfig {
    /// Empty margin at each horizontal end of the time axis: time 0 sits at
    /// `inset`, the end of the span at width − `inset`.
    double inset = 10.0;
    /// How far a press may lie from a trim handle, horizontally, and still grab it.
    double handleSlop = 12.0;

    friend bool operator==(const TimelineHitConfig &, const TimelineHitConfig &) = default;
};

/// The time/pixel mapping of the editor's timeline and the choice of what a
/// drag grabs: a value made afresh for every layout pass and gesture, so
/// nothing in it is ever stale. Only the width of `size` enters the mapping.
/// Times are milliseconds as doubles; every result stays finite for any
/// width or span.
struct TimelineGeometry {
    QSizeF size;
    double durationMs = 0.0;
    TimelineHitConfig hit;

    /// The width the span is spread over, at least 1 px so a narrow band
    /// never divides by zero.
    double usableWidth() const;
    /// `inset` for every time when the span is empty; times outside the span
    /// are held at its ends.
    double xForMs(double ms) const;
    /// The time at x, not yet made whole: 0 in the left margin, the whole
    /// span in the right one, 0 for a band without width.
    double msForX(double x) const;
    /// A drag that starts within `handleSlop` of a trim handle grabs it (the
    /// in point on a tie); anything else, and every drag without a trim,
    /// moves the playhead. The vertical position plays no part.
    TimelineDragTarget pickTarget(const std::optional<TimeRange> &trim, double x, double y) const;
};

/// A time from the timeline as the controller takes it: whole milliseconds
/// to the nearest, halves away from zero.
std::chrono::microseconds nearestWholeMilliseconds(double ms);

} // namespace kestrovale
