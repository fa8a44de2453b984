#include "kestrovale/media_pool/wave_gain.h"

#include <algorithm>
#include <cmath>

namespace kestrovale {

double waveGain(const QList<double> &peaks)
{
    double largest = 0;
    for (const double peak : peaks)
        if (std::isfinite(peak))
            largest = std::max(largest, peak);
    if (largest <= 0)
        return 1;
    return std::min(8.0, 1 / largest);
}

} // namespace kestrovale
