#pragma once

#include <QList>
#include <QRgb>

namespace kestrovale {

/// One shadow of a box: a copy of the box's shape grown by `spread`, moved by the
/// offset, blurred by `blur` (a radius, in logical pixels) and filled with `color`.
/// An entry without offset and blur but with a spread draws a rim around the box.
struct BoxShadow {
    QRgb color = 0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    double blur = 0.0;
    double spread = 0.0;

    bool isRim() const { return offsetX == 0.0 && offsetY == 0.0 && blur == 0.0 && spread > 0.0; }

    friend bool operator==(const BoxShadow &, const BoxShadow &) = default;
};

/// Shadows drawn in order, the first one lowest.
using ShadowList = QList<BoxShadow>;

/// Shadow by shadow; an entry present in one list only fades in or out with `t`.
ShadowList lerpShadows(const ShadowList &a, const ShadowList &b, double t);

} // namespace kestrovale
