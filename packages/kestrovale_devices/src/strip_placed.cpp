#include "kestrovale/devices/strip_placed.h"

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

constexpr double leastWidth = 240;
constexpr double leastHeight = 56;
constexpr double snapShare = 0.035;

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// Between `low` and `high`; `low` wins when they cross, so a bad display
// size never makes an inverted range.
double held(double value, double low, double high)
{
    return std::max(low, std::min(value, high));
}

// The first border, end or middle within `threshold` of the frame's edge.
double snapped(double start, double length, double room, double threshold)
{
    if (std::abs(start) <= threshold)
        return 0;
    if (std::abs(start + length - room) <= threshold)
        return room - length;
    if (std::abs(start + length / 2 - room / 2) <= threshold)
        return (room - length) / 2;
    return start;
}

} // namespace

QRectF stripPlaced(const QRectF &frame, QSizeF display, bool snap, bool resizing)
{
    const double roomWidth = std::max(0.0, finiteOr(display.width(), 0));
    const double roomHeight = std::max(0.0, finiteOr(display.height(), 0));
    const double minWidth = std::min(leastWidth, roomWidth);
    const double minHeight = std::min(leastHeight, roomHeight);
    double width = held(finiteOr(frame.width(), minWidth), minWidth, roomWidth);
    double height = held(finiteOr(frame.height(), minHeight), minHeight, roomHeight);
    double x = finiteOr(frame.x(), 0);
    double y = finiteOr(frame.y(), 0);
    const double thresholdX = snapShare * roomWidth;
    const double thresholdY = snapShare * roomHeight;
    if (snap && !resizing) {
        x = snapped(x, width, roomWidth, thresholdX);
        y = snapped(y, height, roomHeight, thresholdY);
    } else if (snap) {
        if (std::abs(x + width - roomWidth) <= thresholdX)
            width = roomWidth - x;
        if (std::abs(y + height - roomHeight) <= thresholdY)
            height = roomHeight - y;
        // A frame that started beyond the left or top border must not grow
        // past the display.
        width = std::min(width, roomWidth);
        height = std::min(height, roomHeight);
    }
    x = held(x, 0, roomWidth - width);
    y = held(y, 0, roomHeight - height);
    return QRectF(x, y, width, height);
}

} // namespace kestrovale
