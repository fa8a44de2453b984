#include "kestrovale/library_model/media_grid_layout.h"

#include <algorithm>
#include <cmath>

namespace kestrovale {

MediaGridColumns mediaGridColumns(double width)
{
    using G = MediaGridGeometry;
    const int count = std::clamp(static_cast<int>(std::floor((width + G::gap) / G::cellPitch)), 1,
                                 G::maxColumns);
    const double share = (width - (count - 1) * G::gap) / count;
    // Down to a tenth, never to the nearest: a row of rounded-up tiles would
    // be a fraction wider than the page and wrap its last tile. The tiny
    // allowance keeps an exact tenth (205.6) from falling to the one below
    // through the binary form of the share.
    const double tileWidth = std::max(0.0, std::floor(share * 10 + 1e-9) / 10);
    return {.count = count, .tileWidth = tileWidth};
}

} // namespace kestrovale
