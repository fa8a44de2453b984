#pragma once

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace kestrovale::testing {

struct ImageDifference {
    double pixelShare = 0; ///< the share of pixels that differ at all
    double worstBlock = 0; ///< the greatest difference of a 4×4 block's mean, 0..1
};

inline ImageDifference differenceOf(const QImage &a, const QImage &b)
{
    ImageDifference result;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    result.pixelShare = double(differing) / double(a.width() * a.height());
    const QImage smallA = a.scaled(a.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage smallB = b.scaled(b.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < smallA.height(); ++y) {
        for (int x = 0; x < smallA.width(); ++x) {
            const QRgb p = smallA.pixel(x, y);
            const QRgb q = smallB.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            result.worstBlock = std::max(result.worstBlock, d / 255.0);
        }
    }
    return result;
}

} // namespace kestrovale::testing
