#include "kestrovale/host/window_geometry.h"

#include <algorithm>

namespace kestrovale::host {

namespace {

int truncated(double value)
{
    return int(value);
}

} // namespace

QRectF logicalRect(const QRect &physical, double scale)
{
    if (!(scale > 0))
        scale = 1.0;
    // QRect's right() is one short of the edge; work with the edges.
    return QRectF(physical.left() / scale, physical.top() / scale, physical.width() / scale,
                  physical.height() / scale);
}

QRect physicalRect(const QRectF &logical, double scale)
{
    if (!(scale > 0))
        scale = 1.0;
    return QRect(truncated(logical.left() * scale), truncated(logical.top() * scale),
                 truncated(logical.width() * scale), truncated(logical.height() * scale));
}

int clampedStart(int value, int length, int low, int high)
{
    if (value > high - length)
        return high - length < low ? low : high - length;
    if (value < low)
        return low;
    return value;
}

QRect placeNewWindow(const NewWindowRequest &request)
{
    const double scale = request.scale > 0 ? request.scale : 1.0;
    const QRect &work = request.workArea;
    const int clientWidth = truncated(request.size.width() * scale);
    const int clientHeight = truncated(request.size.height() * scale);
    const int outerWidth = std::min(clientWidth + request.frame.left() + request.frame.right(), work.width());
    const int outerHeight = std::min(clientHeight + request.frame.top() + request.frame.bottom(),
                                     work.height());

    const QRect anchor = request.anchor.value_or(QRect(work.topLeft(), QSize(0, 0)));
    int left = 0;
    int top = 0;
    if (request.overlay) {
        left = anchor.left() + (anchor.width() - outerWidth) / 2;
        top = anchor.top() + (anchor.height() / 2 - outerHeight) / 2;
    } else {
        const int offset = truncated(48 * scale);
        left = anchor.left() + offset;
        top = anchor.top() + offset;
    }
    const int workRight = work.left() + work.width();
    const int workBottom = work.top() + work.height();
    left = clampedStart(left, outerWidth, work.left(), workRight);
    top = clampedStart(top, outerHeight, work.top(), workBottom);
    return QRect(left, top, outerWidth, outerHeight);
}

} // namespace kestrovale::host
