/*
 * Tests two judgements about the local network that depend on time: whether access to it is
 * proven, and whether a device has only just begun to host. LocalNetworkWatch is fed hosting
 * starts and stops, mDNS states and direct proofs, and its changes are collected in seen.
 * FreshHostingWindow is asked with the current sightings and the ended session ids, and calls back
 * when a window runs out. Time moves only through clock->advance, so a limit can be checked on
 * both sides without waiting.
 */
#include "kestrovale/connectivity/fresh_hosting_window.h"
#include "kestrovale/connectivity/local_network_watch.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class LocalNetworkWatchTest : public kestrovale::testing::TestFixture
{
protected:
    void SetUp() override
    {
        QObject::connect(&watch, &LocalNetworkWatch::accessChanged,
                         [this](LocalNetworkAccess access) { seen.append(access); });
    }

    std::shared_ptr<kestrovale::testing::VirtualClock> clock
        = std::make_shared<kestrovale::testing::VirtualClock>();
    // Declared after clock because members are initialized in order of declaration and the watch
    // takes the clock.
    LocalNetworkWatch watch{clock};
    QList<LocalNetworkAccess> seen;
};

TEST_F(LocalNetworkWatchTest, EightSecondsWithoutProofAfterHostingStartsAreUnconfirmed)
{
    watch.hostingStarted();
    // 7999 ms and 1 ms add up to exactly 8 s, so the state must change at the limit itself and not
    // a tick before or after.
    clock->advance(7999ms);
    EXPECT_EQ(watch.access(), LocalNetworkAccess::unknown);
    clock->advance(1ms);
    EXPECT_EQ(watch.access(), LocalNetworkAccess::unconfirmed);

    // Proof is still accepted after the window has run out: a running advert lifts unconfirmed to
    // granted. The initial unknown is not announced, hence two entries in seen.
    watch.advertState(MdnsServiceState::running);
    EXPECT_EQ(watch.access(), LocalNetworkAccess::granted);
    EXPECT_EQ(seen, (QList{LocalNetworkAccess::unconfirmed, LocalNetworkAccess::granted}));
}

TEST_F(LocalNetworkWatchTest, StoppingOrRestartingFromUnconfirmedIsUnknownAgain)
{
    watch.hostingStarted();
    clock->advance(8s);
    watch.hostingStopped();
    EXPECT_EQ(watch.access(), LocalNetworkAccess::unknown);

    watch.hostingStarted();
    clock->advance(8s);
    ASSERT_EQ(watch.access(), LocalNetworkAccess::unconfirmed);
    // Started again without a stop in between. The state has to fall back to unknown and the 8 s
    // have to run anew.
    watch.hostingStarted();
    EXPECT_EQ(watch.access(), LocalNetworkAccess::unknown) << "a new start doubts anew";
    // The stop comes 4 s into the window and the next 10 s pass its end. A timer left armed would
    // turn the state to unconfirmed; the pending count of zero shows that it was removed, not just
    // ignored.
    clock->advance(4s);
    watch.hostingStopped();
    clock->advance(10s);
    EXPECT_EQ(watch.access(), LocalNetworkAccess::unknown) << "the stop cancelled the doubt window";
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(LocalNetworkWatchTest, GrantedAndDeniedAreLeftOnlyByTheOppositeProof)
{
    watch.proved();
    watch.hostingStarted();
    // 10 s is longer than the doubt window, so neither its end nor the stop may take back an
    // access already proven.
    clock->advance(10s);
    watch.hostingStopped();
    EXPECT_EQ(watch.access(), LocalNetworkAccess::granted);

    watch.browseState(MdnsServiceState::refused);
    EXPECT_EQ(watch.access(), LocalNetworkAccess::denied);
    // None of these states says anything about permission, whether it comes from the advert or
    // from the browse, so denied has to survive all six calls.
    for (const MdnsServiceState state :
         {MdnsServiceState::failed, MdnsServiceState::stopped, MdnsServiceState::starting}) {
        watch.advertState(state);
        watch.browseState(state);
    }
    watch.browseState(MdnsServiceState::running);
    EXPECT_EQ(watch.access(), LocalNetworkAccess::denied) << "a running browse proves nothing";
    watch.advertState(MdnsServiceState::running);
    EXPECT_EQ(watch.access(), LocalNetworkAccess::granted);
    watch.advertState(MdnsServiceState::refused);
    EXPECT_EQ(watch.access(), LocalNetworkAccess::denied);
    // Four entries for many more inputs: a call that leaves the access as it was emits nothing.
    EXPECT_EQ(seen,
              (QList{LocalNetworkAccess::granted, LocalNetworkAccess::denied, LocalNetworkAccess::granted,
                     LocalNetworkAccess::denied}));
}

TEST_F(LocalNetworkWatchTest, AProofWithinTheWindowEndsTheDoubt)
{
    watch.hostingStarted();
    clock->advance(3s);
    watch.proved();
    // The proof came at 3 s, so this runs to 13 s, past the 8 s limit. The single entry in seen
    // shows that unconfirmed did not appear even briefly.
    clock->advance(10s);
    EXPECT_EQ(watch.access(), LocalNetworkAccess::granted);
    EXPECT_EQ(seen, QList{LocalNetworkAccess::granted});
}

// Builds a sighting through DiscoveredHost::resolved, with the attributes as a TXT record carries
// them. The sid entry is written even when sessionId is empty, while mfx is added only for a
// non-empty mesh. The result is dereferenced unchecked, so the arguments must be ones that
// resolve.
DiscoveredHost sessionOf(const QString &deviceId, const QString &sessionId, const QString &mesh = {})
{
    TxtAttributes txt{{u"hid"_s, deviceId}, {u"sid"_s, sessionId}};
    if (!mesh.isEmpty())
        txt.append({u"mfx"_s, mesh});
    return *DiscoveredHost::resolved(deviceId + u" [session]"_s, 4040, txt, {u"10.0.0.2"_s});
}

class FreshHostingTest : public kestrovale::testing::TestFixture
{
protected:
    std::shared_ptr<kestrovale::testing::VirtualClock> clock
        = std::make_shared<kestrovale::testing::VirtualClock>();
    int windowsEnded = 0;
    // The same clock is passed for both arguments, so one advance moves both together. The counter
    // is declared earlier and so outlives the object whose callback changes it.
    FreshHostingWindow fresh{clock, clock, [this] { ++windowsEnded; }};
};

TEST_F(FreshHostingTest, ADeviceHostsNowOnlyInTheFirstMinuteAfterItsSessionIsSighted)
{
    const QList<DiscoveredHost> hosting{sessionOf(u"d1"_s, u"s1"_s)};
    EXPECT_TRUE(fresh.isHostingNow(u"d1"_s, hosting, {}));
    clock->advance(59s);
    EXPECT_TRUE(fresh.isHostingNow(u"d1"_s, hosting, {}));
    EXPECT_EQ(windowsEnded, 0);
    // The window's end is reported at 60 s by the timer, without anyone asking. The question one
    // second later finds the device sighted for 61 s.
    clock->advance(1s);
    EXPECT_EQ(windowsEnded, 1) << "the end of the window is told";
    clock->advance(1s);
    EXPECT_FALSE(fresh.isHostingNow(u"d1"_s, hosting, {})) << "sighted for 61 s";

    // Once a query found the sighting gone, its return counts afresh.
    EXPECT_FALSE(fresh.isHostingNow(u"d1"_s, {}, {}));
    // The second window starts here, at 61 s, and ends at 121 s. The question at 120 s is still
    // true, the one at 122 s is false, and the callback has then run twice.
    EXPECT_TRUE(fresh.isHostingNow(u"d1"_s, hosting, {}));
    clock->advance(59s);
    EXPECT_TRUE(fresh.isHostingNow(u"d1"_s, hosting, {}));
    clock->advance(2s);
    EXPECT_FALSE(fresh.isHostingNow(u"d1"_s, hosting, {}));
    EXPECT_EQ(windowsEnded, 2);
}

// The first four cases differ in one reason each: the session has ended, it carries mfx, it has no
// session id, or it belongs to another device. The last shows that an ended session does not hide
// a new one of the same device.
TEST_F(FreshHostingTest, EndedSessionsMeshServicesAndInboxesNeverCount)
{
    EXPECT_FALSE(fresh.isHostingNow(u"d1"_s, {sessionOf(u"d1"_s, u"old"_s)}, {u"old"_s}));
    EXPECT_FALSE(fresh.isHostingNow(u"d1"_s, {sessionOf(u"d1"_s, u"s1"_s, u"1"_s)}, {}));
    EXPECT_FALSE(fresh.isHostingNow(u"d1"_s, {sessionOf(u"d1"_s, {})}, {})) << "an inbox has no sid";
    EXPECT_FALSE(fresh.isHostingNow(u"d1"_s, {sessionOf(u"d2"_s, u"s1"_s)}, {}));
    EXPECT_TRUE(fresh.isHostingNow(u"d1"_s, {sessionOf(u"d1"_s, u"old"_s), sessionOf(u"d1"_s, u"new"_s)},
                                   {u"old"_s}));
    // Only the accepted session has armed a timer; the rejected sightings leave none behind.
    EXPECT_EQ(clock->pendingTimerCount(), 1);
}

} // namespace
