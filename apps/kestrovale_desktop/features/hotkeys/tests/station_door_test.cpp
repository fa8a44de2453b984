/*
 * Checks how a StationDoor passes calls to whichever handler is bound and what it answers when
 * there is none. Each scope has one door, which is how the binding side and the calling side meet.
 * bind gives back a Binding that unbind needs, so a page can remove only its own handler.
 */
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

    // Captured by reference in the handler, so changing it later changes the answers without
    // binding again.
    bool live = true;
    QList<int> steps;
    int ends = 0;
    const StationDoor::Binding binding = door.bind(StationDoorHandler{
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
    // The second step is recorded although it was answered false: the handler did run, and its
    // answer only decides whether the step counts as taken.
    EXPECT_EQ(steps, (QList<int>{-1, 1}));
    resultOf(door.end());
    // The end called before binding was not kept for later, so only the second one reaches the
    // handler.
    EXPECT_EQ(ends, 1);

    door.unbind(binding);
    EXPECT_FALSE(door.toTop());
    EXPECT_FALSE(door.hasHandler());
}

TEST_F(StationDoorTest, APageThatGoesLateLeavesTheNextPagesHandlerBound)
{
    EngineScope scope;
    StationDoor &door = StationDoor::of(scope);
    // Takes a pointer because the handler outlives this call; the flag it sets belongs to the
    // test.
    const auto taking = [](bool *pressed) {
        return StationDoorHandler{.undoJump = {}, .end = {}, .stepBlock = {}, .toTop = [pressed] {
                                      *pressed = true;
                                      return std::optional<bool>(true);
                                  }};
    };
    bool first = false;
    bool second = false;
    const StationDoor::Binding old = door.bind(taking(&first));
    // Replaces the first handler without an unbind, which leaves the old Binding outdated.
    const StationDoor::Binding current = door.bind(taking(&second));
    // The old page is disposed after the new one has started.
    door.unbind(old);
    // Had unbind cleared whatever was bound, the late call with old would have removed the second
    // handler and this would be false.
    EXPECT_TRUE(door.toTop());
    EXPECT_TRUE(second);
    EXPECT_FALSE(first);
    door.unbind(current);
    EXPECT_FALSE(door.hasHandler());
}

} // namespace
