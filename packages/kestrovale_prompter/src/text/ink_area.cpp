#include "text/ink_area.h"

#include <algorithm>

namespace kestrovale {

QRegion inkAreaOf(const QImage &image, QRgb ground, bool mirrored)
{
    const int width = image.width();
    QRegion ink;
    int top = -1;
    int left = width;
    int right = 0;
    const auto endRun = [&](int bottom) {
        if (top < 0)
            return;
        ink += QRect(mirrored ? width - right : left, top, right - left, bottom - top);
        top = -1;
        left = width;
        right = 0;
    };
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int first = 0;
        while (first < width && row[first] == ground)
            ++first;
        if (first == width) {
            endRun(y);
            continue;
        }
        int last = width;
        while (row[last - 1] == ground)
            --last;
        if (top < 0)
            top = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    endRun(image.height());
    return ink;
}

} // namespace kestrovale
