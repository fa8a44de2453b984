#include "kestrovale/design/colors/box_shadow.h"

#include "kestrovale/design/colors/color_math.h"

#include <algorithm>

namespace kestrovale {

namespace {

double mix(double a, double b, double t)
{
    return a + (b - a) * t;
}

BoxShadow lerpShadow(const BoxShadow &a, const BoxShadow &b, double t)
{
    return {.color = lerpColor(a.color, b.color, t),
            .offsetX = mix(a.offsetX, b.offsetX, t),
            .offsetY = mix(a.offsetY, b.offsetY, t),
            .blur = std::max(0.0, mix(a.blur, b.blur, t)),
            .spread = mix(a.spread, b.spread, t)};
}

/// The shadow at `factor` of its strength: colour alpha and geometry scaled.
BoxShadow scaled(const BoxShadow &shadow, double factor)
{
    return {.color = lerpColor(shadow.color & 0x00FFFFFF, shadow.color, factor),
            .offsetX = shadow.offsetX * factor,
            .offsetY = shadow.offsetY * factor,
            .blur = shadow.blur * factor,
            .spread = shadow.spread * factor};
}

} // namespace

ShadowList lerpShadows(const ShadowList &a, const ShadowList &b, double t)
{
    ShadowList result;
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i)
        result.append(lerpShadow(a[i], b[i], t));
    for (qsizetype i = common; i < a.size(); ++i)
        result.append(scaled(a[i], 1.0 - t));
    for (qsizetype i = common; i < b.size(); ++i)
        result.append(scaled(b[i], t));
    return result;
}

} // namespace kestrovale
