#include "kestrovale/hotkeys/station_door.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

class StationDoorTest : public TestFixture
{};

TEST_F(StationDoorTest, TheHandlerDecidesAndNoneMeansNotTaken)
{
    EngineScope scope;
    StationDoor &door = StationDoor::of(scope);
    EXPECT_EQ(&StationDoor::of(scope), &door);
    EXPECT_FALSE(door.stepBlock(1));
    EXPECT_FALSE(door.toTop());
    EXPECT_FALSE(door.undoJump());
    resultOf(door.end()); // completes at once

    bool live = true;
    QList<int> steps;
    int ends = 0;
    door.setHandler(StationDoorHandler{
        .undoJump = [] { return std::optional<bool>(); },
        .end = [&ends]() -> QCoro::Task<void> {
            ++ends;
            co_return;
        },
        .stepBlock =
            [&](int direction) {
                steps.append(direction);
                return std::optional<bool>(live);
            },
        .toTop = [&] { return std::optional<bool>(live); },
    });
    EXPECT_TRUE(door.stepBlock(-1));
    EXPECT_TRUE(door.toTop());
    EXPECT_FALSE(door.undoJump()); // none: not taken
    live = false;
    EXPECT_FALSE(door.stepBlock(1));
    EXPECT_EQ(steps, (QList<int>{-1, 1}));
    resultOf(door.end());
    EXPECT_EQ(ends, 1);

    door.setHandler(std::nullopt);
    EXPECT_FALSE(door.toTop());
    EXPECT_FALSE(door.hasHandler());
}

} // namespace
