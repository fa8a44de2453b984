#include "kestrovale/projects/project_grid_shape.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

TEST(ProjectGridShape, FitsColumnsOfAtLeast268BetweenOneAndSix)
{
    const struct {
        double width;
        int columns;
        double cardWidth;
    } cases[] = {
        {300, 1, 300}, {551, 1, 551}, // one short of a second column
        {552, 2, 268}, {584, 2, 284}, {1180, 4, 283}, {2000, 6, 320}, {4000, 6, (4000 - 80) / 6.0},
        {120, 1, 120}, // narrower than a card: still one column, as wide as there is
    };
    for (const auto &c : cases) {
        const ProjectGridShape shape = projectGridShape(c.width);
        EXPECT_EQ(shape.columns, c.columns) << c.width;
        EXPECT_DOUBLE_EQ(shape.cardWidth, c.cardWidth) << c.width;
    }
}

} // namespace
} // namespace kestrovale
