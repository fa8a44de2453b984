/*
 * Converts between times and x positions on a timeline inset at both sides, and picks what a drag
 * takes hold of. Both directions share usableWidth, so they undo each other within the duration
 * and clamp outside it.
 */
#include "kestrovale/editor/timeline_geometry.h"

#include <algorithm>
#include <cmath>

namespace kestrovale {

double TimelineGeometry::usableWidth() const
{
    // At least 1, so msForX never divides by zero when the insets fill the width.
    return std::max(1.0, size.width() - 2.0 * hit.inset);
}

double TimelineGeometry::xForMs(double ms) const
{
    if (!(durationMs > 0.0))
        return hit.inset;
    // With width 220, inset 10 and duration 1000, 250 ms lies at 10 + 0.25 × 200 = 60.
    const double fraction = std::clamp(ms / durationMs, 0.0, 1.0);
    return hit.inset + fraction * usableWidth();
}

double TimelineGeometry::msForX(double x) const
{
    if (!(size.width() > 0.0) || !(durationMs > 0.0))
        return 0.0;
    const double fraction = std::clamp((x - hit.inset) / usableWidth(), 0.0, 1.0);
    return fraction * durationMs;
}

TimelineDragTarget TimelineGeometry::pickTarget(const std::optional<TimeRange> &trim, double x,
                                                double y) const
{
    Q_UNUSED(y)
    if (!trim || !(size.width() > 0.0))
        return TimelineDragTarget::playhead;
    // The handles stand where whole milliseconds put them, as they are drawn.
    const double xIn = xForMs(double(wholeMilliseconds(trim->start)));
    const double xOut = xForMs(double(wholeMilliseconds(trim->end)));
    const double toIn = std::abs(x - xIn);
    const double toOut = std::abs(x - xOut);
    // On a tie the start handle wins, also when both handles stand at one spot.
    if (toIn <= hit.handleSlop && toIn <= toOut)
        return TimelineDragTarget::trimStart;
    if (toOut <= hit.handleSlop)
        return TimelineDragTarget::trimEnd;
    return TimelineDragTarget::playhead;
}

std::chrono::microseconds nearestWholeMilliseconds(double ms)
{
    // llround has no defined result for NaN or infinity.
    if (!std::isfinite(ms))
        return std::chrono::microseconds{0};
    return std::chrono::milliseconds(std::llround(ms));
}

} // namespace kestrovale
