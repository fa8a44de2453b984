/*
 * Divides a line into equal cards with gaps only between them.
 */
#include "kestrovale/projects/project_grid_shape.h"

#include <algorithm>
#include <cmath>

namespace kestrovale {

ProjectGridShape projectGridShape(double availableWidth)
{
    // The last card has no gap after it, so one is added before dividing: 584 fits two cards of
    // (584 - 16) / 2 = 284.
    const auto fitting = int(std::floor((availableWidth + ProjectGridShape::gap)
                                        / ProjectGridShape::columnStep));
    // A line of 120 fits no column; the lower bound of 1 also keeps the division below from
    // dividing by zero.
    const int columns = std::clamp(fitting, 1, ProjectGridShape::maxColumns);
    return ProjectGridShape{
        .columns = columns,
        .cardWidth = (availableWidth - (columns - 1) * ProjectGridShape::gap) / columns,
    };
}

} // namespace kestrovale
