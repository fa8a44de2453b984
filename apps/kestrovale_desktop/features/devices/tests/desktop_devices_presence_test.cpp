/*
 * Checks two derived values under a clock the tests move by hand: a busy flag that shows only
 * after 600 ms of unbroken work, and a devices indicator that joins that flag with whether a
 * linked device is online. The tests change a live value or the fake hub's mounted list, then read
 * the result or count how often it was told. A change to the mounted list of an existing presence
 * is followed by tellChanged, while a live value passes on its own changes. Clock, hub and source
 * are declared before the object under test, so they outlive it.
 */
#include "kestrovale/connectivity/testing/fake_library_hub.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/devices/desktop_devices_presence.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Sets the four fields these tests vary and leaves the rest of MountedSource at its defaults.
MountedSource source(QString id, bool online, DeviceTier tier, bool localDisplay = false)
{
    MountedSource s;
    s.deviceId = std::move(id);
    s.online = online;
    s.tier = tier;
    s.localDisplay = localDisplay;
    return s;
}

} // namespace

TEST(SustainedBusyTest, ShowsOnlyAfterSixHundredMillisecondsOfWorkAndGoesTheMomentItEnds)
{
    kestrovale::testing::VirtualClock clock;
    LiveValue<bool> source(false);
    SustainedBusy busy(source, clock);

    source.set(true);
    clock.advance(500ms);
    source.set(false);
    // A timer left over from the 500 ms spell would fire 100 ms into this second and turn the
    // value on, although the work has ended.
    clock.advance(1s);
    EXPECT_FALSE(busy.value().value()) << "a 500 ms spell never shows";
    EXPECT_EQ(clock.pendingTimerCount(), 0);

    source.set(true);
    clock.advance(599ms);
    EXPECT_FALSE(busy.value().value());
    // Together with the 599 ms before it, this pins the threshold: the value is still off at 599
    // and on at exactly 600.
    clock.advance(1ms);
    EXPECT_TRUE(busy.value().value()) << "shows at 600 ms";
    clock.advance(100ms);
    source.set(false);
    EXPECT_FALSE(busy.value().value()) << "goes the moment the work ends";
}

TEST(SustainedBusyTest, ABreakStartsTheWaitOver)
{
    kestrovale::testing::VirtualClock clock;
    // The source is already busy when SustainedBusy is built, so the wait has to begin in the
    // constructor, without a change to set it off.
    LiveValue<bool> source(true);
    SustainedBusy busy(source, clock);
    clock.advance(400ms);
    source.set(false);
    clock.advance(50ms);
    source.set(true);
    // The first spell's 600 ms mark falls 150 ms into this advance and must pass unnoticed. The
    // new spell began at 450 ms, so at 950 ms it is 500 ms old, and the last 100 ms bring it to
    // 600.
    clock.advance(500ms);
    EXPECT_FALSE(busy.value().value()) << "600 ms since the first start, but only 500 of the new spell";
    clock.advance(100ms);
    EXPECT_TRUE(busy.value().value());
}

TEST(SustainedBusyTest, GoingAwayCancelsItsTimer)
{
    kestrovale::testing::VirtualClock clock;
    LiveValue<bool> source(true);
    {
        SustainedBusy busy(source, clock);
        EXPECT_EQ(clock.pendingTimerCount(), 1);
    }
    // Destruction has to cancel the pending timer; otherwise its callback would later run on an
    // object that no longer exists.
    EXPECT_EQ(clock.pendingTimerCount(), 0);
    source.set(false); // no listener left to reach the gone one
}

// A source counts when it is online, of the linked tier and not this computer's own display. A
// screen beside a linked phone does not hide the phone.
TEST(DesktopDevicesPresenceTest, ALinkedDeviceOnlineCountsButScreensAndOwnWindowsDoNot)
{
    struct Case {
        const char *what;
        QList<MountedSource> sources;
        bool linkedOnline;
    };
    const Case cases[] = {
        {"nothing", {}, false},
        {"a linked phone online", {source(u"phone"_s, true, DeviceTier::linked)}, true},
        {"a linked phone away", {source(u"phone"_s, false, DeviceTier::linked)}, false},
        {"a screen online", {source(u"tv"_s, true, DeviceTier::screen)}, false},
        {"this computer's own display window",
         {source(u"window"_s, true, DeviceTier::linked, /*localDisplay=*/true)},
         false},
        {"a screen and a linked phone",
         {source(u"tv"_s, true, DeviceTier::screen), source(u"phone"_s, true, DeviceTier::linked)},
         true},
    };
    for (const Case &c : cases) {
        kestrovale::testing::FakeLibraryHub hub;
        hub.mounted = c.sources;
        kestrovale::testing::VirtualClock clock;
        LiveValue<bool> busy(false);
        // The mounted list was filled before this line and no change is told afterwards, so the
        // first value has to be worked out on construction.
        DesktopDevicesPresence presence(hub, busy, clock);
        EXPECT_EQ(presence.value().value(), (DevicesIndicator{.linkedOnline = c.linkedOnline})) << c.what;
    }
}

TEST(DesktopDevicesPresenceTest, FollowsTheHubAndTheSustainedBusyAndTellsOnlyRealChanges)
{
    kestrovale::testing::FakeLibraryHub hub;
    kestrovale::testing::VirtualClock clock;
    LiveValue<bool> busy(false);
    DesktopDevicesPresence presence(hub, busy, clock);
    int told = 0;
    const ScopedConnection watch = presence.value().observe([&] { ++told; });

    // The list does change, but an online screen leaves both linkedOnline and transferring as they
    // were, so observers must not be told.
    hub.mounted = {source(u"tv"_s, true, DeviceTier::screen)};
    hub.tellChanged();
    EXPECT_EQ(told, 0) << "a hub change that alters neither fact";

    hub.mounted.append(source(u"phone"_s, true, DeviceTier::linked));
    hub.tellChanged();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(presence.value().value(), (DevicesIndicator{.linkedOnline = true}));

    busy.set(true);
    // The raw busy flag alone tells nothing. The indicator follows the sustained one, so the
    // second notification comes when the 600 ms are up.
    EXPECT_EQ(told, 1);
    clock.advance(600ms);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(presence.value().value(), (DevicesIndicator{.linkedOnline = true, .transferring = true}));
    // The end of the work needs no clock step: transferring drops and the third notification comes
    // within this call.
    busy.set(false);
    EXPECT_EQ(presence.value().value(), (DevicesIndicator{.linkedOnline = true}));
    EXPECT_EQ(told, 3);
}
