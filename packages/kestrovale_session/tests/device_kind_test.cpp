#include "kestrovale/session/device_kind.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

TEST(DeviceCapabilities, GoBeyondDisplayUnlessAScreenIsAllTheyTell)
{
    using enum DeviceCapability;
    const struct {
        DeviceCapabilities capabilities;
        bool beyond;
    } cases[] = {
        {{}, true},
        {{display, textVersions, strip}, false},
        {{display}, false},
        {{display, control}, true},
        {{stripSubtitles}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.capabilities.beyondDisplay(), c.beyond) << c.capabilities.members().size();
}

TEST(DeviceCapabilities, KeepTheirMembersInDeclarationOrder)
{
    using enum DeviceCapability;
    const DeviceCapabilities capabilities{strip, control, strip};
    EXPECT_EQ(capabilities.members(), (QList<DeviceCapability>{control, strip}));
    EXPECT_EQ(capabilities, (DeviceCapabilities{control, strip}));
    EXPECT_TRUE(capabilities.has(control));
    EXPECT_FALSE(capabilities.has(display));
}

} // namespace
