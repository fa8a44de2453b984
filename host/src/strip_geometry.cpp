#include "kestrovale/host/strip_geometry.h"

#include "kestrovale/host/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace kestrovale::host {

namespace {

double validScale(double scale)
{
    return scale > 0 && std::isfinite(scale) ? scale : 1.0;
}

/// Logical pixels to device pixels, held where an `int` holds them (a
/// conversion of NaN or of a number out of range is undefined): NaN is no
/// distance, an infinity the furthest.
int devicePixels(double logical, double scale)
{
    const double device = logical * scale;
    return std::isnan(device) ? 0 : int(std::clamp(device, -1e7, 1e7));
}

} // namespace

StripRectangle stripRectangleOn(const QRect &outer, const QRect &monitor, double scale)
{
    scale = validScale(scale);
    return {.x = (outer.left() - monitor.left()) / scale,
            .y = (outer.top() - monitor.top()) / scale,
            .width = outer.width() / scale,
            .height = outer.height() / scale};
}

QRect placeStrip(const StripRectangle &asked, const QRect &monitor, const QRect &workArea, double scale)
{
    scale = validScale(scale);
    const int width = std::min(devicePixels(std::max<double>(kMinimumStripSize.width(), asked.width), scale),
                               workArea.width());
    const int height = std::min(
        devicePixels(std::max<double>(kMinimumStripSize.height(), asked.height), scale), workArea.height());
    const int left = devicePixels(asked.x, scale) + monitor.left();
    const int top = devicePixels(asked.y, scale) + monitor.top();
    return QRect(clampedStart(left, width, workArea.left(), workArea.left() + workArea.width()),
                 clampedStart(top, height, workArea.top(), workArea.top() + workArea.height()), width,
                 height);
}

QSize resizedStrip(const QSize &outer, double dx, double dy, double scale)
{
    scale = validScale(scale);
    return QSize(std::max(int(kMinimumStripSize.width() * scale), devicePixels(dx, scale) + outer.width()),
                 std::max(int(kMinimumStripSize.height() * scale), devicePixels(dy, scale) + outer.height()));
}

} // namespace kestrovale::host
