/*
 * Turns byte counts into a share from 0 to 1, and such a share into a frame index, with
 * out-of-range input pulled back into bounds.
 */
#include "kestrovale/media_pool/pool_fractions.h"

#include <algorithm>
#include <cmath>

namespace kestrovale {

double transferFraction(qint64 received, qint64 total)
{
    if (total <= 0)
        return 0.0;
    return std::clamp(static_cast<double>(received) / static_cast<double>(total), 0.0, 1.0);
}

int nearestFilmstripFrame(int frameCount, double fraction)
{
    // Leaving here keeps the upper bound of the clamps below from falling under zero.
    if (frameCount < 1)
        return -1;
    const double clamped = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    // std::round rounds halves away from zero.
    const auto index = static_cast<long long>(std::round(clamped * (frameCount - 1)));
    return static_cast<int>(std::clamp<long long>(index, 0, frameCount - 1));
}

} // namespace kestrovale
