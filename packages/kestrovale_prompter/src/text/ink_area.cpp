#include "text/ink_area.h"

#include <algorithm>
#include <cstring>
#include <vector>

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
    // A row without ink is told by one compare with a row of the ground,
    // many times faster than pixel by pixel.
    const std::vector<QRgb> groundRow(std::size_t(width), ground);
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        if (std::memcmp(row, groundRow.data(), groundRow.size() * sizeof(QRgb)) == 0) {
            endRun(y);
            continue;
        }
        int first = 0;
        while (row[first] == ground)
            ++first;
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
