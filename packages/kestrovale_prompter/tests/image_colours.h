#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>

#include <algorithm>
#include <cstdlib>

namespace kestrovale::testing {

/// The colours of a box of an image (clipped to it), the most frequent
/// first; alpha is left out.
inline QList<QRgb> coloursByShare(const QImage &image, const QRect &box)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    const QRect inside = box.intersected(rgb.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[rgb.pixel(x, y) & 0xFFFFFF];
    }
    QList<QRgb> colours = counts.keys();
    std::sort(colours.begin(), colours.end(), [&counts](QRgb a, QRgb b) {
        return counts.value(a) != counts.value(b) ? counts.value(a) > counts.value(b) : a < b;
    });
    return colours;
}

/// Every channel within `tolerance` of the other colour's.
inline bool nearColour(QRgb a, QRgb b, int tolerance = 6)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace kestrovale::testing
