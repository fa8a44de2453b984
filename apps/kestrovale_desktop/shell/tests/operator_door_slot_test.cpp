/*
 * Checks that an OperatorDoorSlot hands out the door bound last, is cleared only by that door's
 * own binding, and does not keep its doors alive.
 */
#include "kestrovale/shell/operator_door.h"

#include <gtest/gtest.h>

#include <memory>

namespace kestrovale {
namespace {

class FixedDoor final : public OperatorDoor
{
public:
    bool canOperate() const override { return true; }
    void toOperator() override {}
};

TEST(OperatorDoorSlot, HoldsTheLivingPagesDoorAndOnlyItsOwnBindingClearsIt)
{
    OperatorDoorSlot slot;
    EXPECT_EQ(slot.current(), nullptr);
    FixedDoor first;
    FixedDoor second;
    const OperatorDoorSlot::Binding old = slot.bind(&first);
    const OperatorDoorSlot::Binding current = slot.bind(&second);
    // The old page is disposed after the new one has started.
    slot.unbind(old);
    EXPECT_EQ(slot.current(), &second);
    slot.unbind(current);
    EXPECT_EQ(slot.current(), nullptr);
}

TEST(OperatorDoorSlot, ADoorThatIsGoneIsNotHandedOut)
{
    OperatorDoorSlot slot;
    auto door = std::make_unique<FixedDoor>();
    slot.bind(door.get());
    // The door goes without an unbind, so the slot has to notice by itself; a plain stored pointer
    // would be left dangling here.
    door.reset();
    EXPECT_EQ(slot.current(), nullptr);
}

} // namespace
} // namespace kestrovale
