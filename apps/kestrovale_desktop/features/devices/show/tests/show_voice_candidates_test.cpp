/*
 * Tests that showVoiceCandidates lists the ticked devices and leaves out this computer's own
 * displays and window.
 */
#include "kestrovale/show/show_voice_candidates.h"

#include "kestrovale/connectivity/standing_ticks.h"
#include "kestrovale/desktop/testing/test_engine.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

TEST(ShowVoiceCandidates, TheShowsTickedDevicesInTheirOrderWithoutThisComputersScreens)
{
    testing::TestEngine test;
    StandingTicks ticks(test.engine.preferences());
    EXPECT_TRUE(showVoiceCandidates(ticks).isEmpty());

    // Own screens are ticked in between the devices, so the expected list shows them dropped while
    // phone stays ahead of tablet.
    ticks.set(u"phone"_s, true);
    ticks.set(u"this-computer:display:HDMI-1"_s, true);
    ticks.set(u"tablet"_s, true);
    ticks.set(u"this-computer:window"_s, true);
    EXPECT_EQ(showVoiceCandidates(ticks), (QStringList{u"phone"_s, u"tablet"_s}));

    ticks.set(u"phone"_s, false);
    EXPECT_EQ(showVoiceCandidates(ticks), QStringList{u"tablet"_s}) << "an unticked device no longer listens";
}

} // namespace
} // namespace kestrovale
