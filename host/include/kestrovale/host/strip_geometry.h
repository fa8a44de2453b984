#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>

namespace kestrovale::host {

// The overlay strip's place on a display. Like `placeNewWindow`, the
// arithmetic is in physical pixels with the display's scale, every rounding
// truncating toward zero; the channel speaks logical pixels of the display.

/// The smallest strip, in logical pixels: room for its handle and a line.
inline constexpr QSize kMinimumStripSize{240, 56};

/// Where a strip stands, in logical pixels from its display's top-left
/// corner (the whole screen's, not the work area's).
struct StripRectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const StripRectangle &, const StripRectangle &) = default;
};

/// The strip's outer rectangle (physical) as a place on a display whose
/// whole screen is `monitor` (physical) at that scale.
StripRectangle stripRectangleOn(const QRect &outer, const QRect &monitor, double scale);

/// The outer rectangle (physical) for a place asked on a display: at least
/// the smallest strip, at most the work area, and moved inside the work
/// area.
QRect placeStrip(const StripRectangle &asked, const QRect &monitor, const QRect &workArea, double scale);

/// The outer size after growing by (dx, dy) logical pixels; never below the
/// smallest strip, with no upper bound.
QSize resizedStrip(const QSize &outer, double dx, double dy, double scale);

} // namespace kestrovale::host
