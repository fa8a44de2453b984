// Two hubs in one process over the real WebSocket servers at 127.0.0.1: B
// hosts a show and casts to A by a sealed dial sent to A's cast inbox,
// found on A's mDNS bus, or dropped into A's presence mailbox on the fake
// relay. A joins B as a display; replays of a dial cast nothing, also for a
// new hub over the same guard file.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/discovery_records.h"
#include "kestrovale/session/invite_dialer.h"
#include "kestrovale/session/presence_dialer.h"
#include "kestrovale/session/sealed_dial.h"
#include "kestrovale/session/sealed_dial_replay_guard.h"
#include "kestrovale/session/testing/fake_relay.h"
#include "connectivity_log_capture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// One token for both sides: A remembers B with it, and sealedFromB() seals with it. If the two
// differed, A could not open B's dials.
const QString sharedToken = u"9a8b7c6d5e4f30211203f4e5d6c7b8a99a8b7c6d5e4f3021"_s;
const QString presenceKey = u"a-presence-key-of-twenty-four"_s;

// Hub B hosts and casts, hub A receives. SetUp() prepares B fully but leaves A unbuilt, so that
// each test can still change A's relay, LAN-only or guard settings before it calls buildA().
class HubCastInboxTest : public TestFixture
{
protected:
    HubFixture b{HubLan::loopback};
    HubFixture a{HubLan::loopback};
    FakeRelay relay;
    ConnectivityLogCapture log;
    // The device id and name of each cast that A has announced, collected across rebuilds of A
    // until a test clears it.
    QList<std::pair<QString, QString>> arrivals;

    void SetUp() override
    {
        // Set before A is built from its settings. inboxOfA() looks for an advert under the same
        // name, so the two have to change together.
        a.settings.identity.id = u"0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a"_s;
        a.settings.identity.name = u"Side Desk"_s;
        b.build();
        b.host();
        ASSERT_TRUE(b.hub->invite());
        // The store is loaded before B is added to it. A has to know B and the shared token, as a
        // sealed dial is opened with what A remembers of its sender.
        a.run(a.knownDevices->load());
        a.knownDevices->rememberHost(b.hub->thisDeviceId(), u"Studio Desk"_s, sharedToken);
    }
    /// Builds A (again) and opens its cast inbox.
    void buildA()
    {
        a.build();
        // A rebuilt hub is a new object, so the signal is connected again each time, and before
        // the inbox opens, so that no early arrival is missed.
        QObject::connect(a.hub.get(), &DesktopConnectivity::castArrived,
                         [this](const QString &id, const QString &name) {
                             arrivals.append({id, name});
                         });
        a.run(a.hub->startCastInbox());
    }
    QString bId() const { return b.hub->thisDeviceId(); }
    /// B's live invite sealed for A. The two fixtures' clocks stand for one
    /// wall clock: A's guard judges freshness by its own.
    QString sealedFromB() const
    {
        // A failed sealing becomes an empty string, which then shows up in the test as a dial that
        // was not accepted.
        return SealedDial::seal(bId(), *b.hub->invite(), sharedToken, *a.clock).value_or(QString());
    }
    /// A's cast inbox as A's mDNS bus announces it.
    QUrl inboxOfA()
    {
        const QString name = advertisedInstanceName(AdvertisedService::inbox, u"Side Desk"_s);
        std::optional<MdnsService> advert;
        a.stepUntil([&] {
            advert = a.bus.announced(name);
            // The advert must carry the port that is open now. After a rebuild the bus could still
            // hold an earlier one, and the test would dial a port that is closed.
            return advert && advert->port == a.hub->castInboxPort();
        });
        return QUrl(u"ws://127.0.0.1:%1"_s.arg(advert ? advert->port : 0));
    }
    InviteDialResult deliver(const QUrl &inbox, const QString &envelope)
    {
        InviteDialer dialer(InviteDialer::Options{.timers = a.clock, .clock = a.clock});
        return a.run(dialer.deliver(inbox, envelope));
    }
    // Asks B's own member list rather than A, so it proves that the join reached the host. Id and
    // role must both match on the same member.
    bool joinedBAsDisplay()
    {
        return b.stepUntil([&] {
            return std::ranges::any_of(b.hub->members(), [&](const HostMember &member) {
                return member.deviceId == a.hub->thisDeviceId() && member.role == SessionRole::display;
            });
        });
    }
    /// Lets A's virtual time pass in steps of 100 ms, the loop turning between.
    void stepFor(std::chrono::microseconds span)
    {
        // Small steps let timers and socket events take turns, as they would in real time; a
        // single jump would pass several deadlines at once. The last step is cut to what is left:
        // 250 ms passes as 100, 100 and 50.
        for (std::chrono::microseconds left = span; left > 0us; left -= 100ms) {
            a.clock->advance(std::min<std::chrono::microseconds>(left, 100ms));
            QCoreApplication::processEvents();
        }
    }
};

TEST_F(HubCastInboxTest, aDialFromBToTheInboxOnTheBusMakesAJoinBAsItsDisplayOnce)
{
    buildA();
    EXPECT_EQ(deliver(inboxOfA(), sealedFromB()), InviteDialResult::connected);
    ASSERT_TRUE(a.stepUntil([&] { return !arrivals.isEmpty(); }));
    EXPECT_EQ(arrivals.front(), std::make_pair(bId(), u"Studio Desk"_s));
    EXPECT_TRUE(joinedBAsDisplay());
    EXPECT_GE(log.count(u"[cast-in] "_s + bId()), 1);
    // Two more seconds give a second arrival from the same dial time to show itself before the
    // count is checked.
    stepFor(2s);
    EXPECT_EQ(arrivals.size(), 1);
    EXPECT_EQ(a.hub->castingDeviceId(), bId());
}

TEST_F(HubCastInboxTest, aDialThroughTheRelaysMailboxMakesAJoinBTheSameWay)
{
    a.settings.relay = relay.config();
    a.settings.presenceKey = presenceKey;
    buildA();
    PresenceDialer dialer(PresenceDialer::Options{.timers = a.clock});
    // Sealed once and kept, because the loop may send it several times and the end of the test
    // delivers the very same envelope again.
    const QString envelope = sealedFromB();
    // The mailbox opens after the LAN inbox, without being waited for.
    bool delivered = false;
    ASSERT_TRUE(a.stepUntil([&] {
        // stepUntil() may ask again after a success, and the envelope must not be sent a second
        // time.
        if (!delivered)
            delivered = a.run(dialer.send(relay.presenceBase(), envelope, bId(), a.hub->thisDeviceId()));
        return delivered;
    }));
    ASSERT_TRUE(a.stepUntil([&] { return !arrivals.isEmpty(); }));
    EXPECT_EQ(arrivals.front().first, bId());
    EXPECT_TRUE(joinedBAsDisplay());
    // A dial used up through the mailbox is also refused at the LAN inbox, so both ways in share
    // one memory of what was seen.
    EXPECT_EQ(deliver(inboxOfA(), envelope), InviteDialResult::rejected) << "the same dial on the LAN";
}

TEST_F(HubCastInboxTest, withLanOnlyNoMailboxIsOpened)
{
    a.settings.relay = relay.config();
    a.settings.presenceKey = presenceKey;
    a.settings.lanOnly = [] { return true; };
    buildA();
    EXPECT_TRUE(a.hub->castInboxPort()) << "the LAN inbox opens all the same";
    // The mailbox opens some time after the LAN inbox, so its absence means something only once
    // time has passed.
    stepFor(5s);
    for (const FakeRelay::SeenRequest &request : relay.requests())
        EXPECT_FALSE(request.path.contains(u"presence"_s)) << request.path.toStdString();
}

TEST_F(HubCastInboxTest, aReplayedDialCastsNothingBeforeOrAfterANewHubOverTheSameGuardFile)
{
    const QString guardFile = a.folder.filePath(u"dial-guard.json"_s);
    // The guard gets a file, so that what it has seen can outlast the guard object and the hub.
    a.settings.dialGuard = std::make_shared<SealedDialReplayGuard>(
        SealedDialReplayGuard::Settings{.clock = a.clock, .files = FileSystem::system(), .path = guardFile});
    buildA();
    const QString captured = sealedFromB();
    ASSERT_EQ(deliver(inboxOfA(), captured), InviteDialResult::connected);
    ASSERT_TRUE(a.stepUntil([&] { return arrivals.size() == 1; }));
    // Ends the first cast, so that the refusal below comes from the replay and not from a cast
    // still going on.
    a.run(a.hub->declineCast());

    EXPECT_EQ(deliver(inboxOfA(), captured), InviteDialResult::rejected);
    stepFor(1s);
    EXPECT_FALSE(a.hub->castingDeviceId());

    a.run(a.hub->stopCastInbox());
    // A new guard object over the same file starts with nothing in memory. The refusal that
    // follows therefore has to rest on what the first guard wrote to the file.
    a.settings.dialGuard = std::make_shared<SealedDialReplayGuard>(
        SealedDialReplayGuard::Settings{.clock = a.clock, .files = FileSystem::system(), .path = guardFile});
    // Removes the arrival of the first, genuine dial, so that the empty list at the end speaks for
    // the new hub alone.
    arrivals.clear();
    buildA();
    ASSERT_TRUE(a.hub->castInboxPort());
    EXPECT_EQ(deliver(QUrl(u"ws://127.0.0.1:%1"_s.arg(*a.hub->castInboxPort())), captured),
              InviteDialResult::rejected);
    stepFor(1s);
    EXPECT_TRUE(arrivals.isEmpty());
    EXPECT_FALSE(a.hub->castingDeviceId());
    EXPECT_FALSE(a.hub->acceptingCast());
}

TEST_F(HubCastInboxTest, restartingTheHostedSessionOpensTheInboxAgain)
{
    buildA();
    a.host();
    ASSERT_TRUE(a.hub->castInboxPort());
    a.run(a.hub->restartHosting());
    ASSERT_TRUE(a.hub->isHosting());
    ASSERT_TRUE(a.hub->castInboxPort());
    // The port is asked for after the restart, since the inbox may have come back on a different
    // one.
    EXPECT_EQ(deliver(QUrl(u"ws://127.0.0.1:%1"_s.arg(*a.hub->castInboxPort())), sealedFromB()),
              InviteDialResult::connected);
    EXPECT_TRUE(a.stepUntil([&] { return arrivals.size() == 1; }));
}

TEST_F(HubCastInboxTest, aCastWhoseHostClosedIsCalledBackOnSchedule)
{
    buildA();
    ASSERT_EQ(deliver(inboxOfA(), sealedFromB()), InviteDialResult::connected);
    ASSERT_TRUE(a.stepUntil([&] { return !arrivals.isEmpty(); }));
    b.stop();
    const QString tag = u"[cast-in] "_s + bId();
    ASSERT_TRUE(a.stepUntil([&] {
        return log.count(tag + u": cast ended (host closed) → calling it back"_s) == 1;
    }));
    // The cast is over, yet B does not count as having said goodbye, and that is what leaves room
    // for calling it back.
    EXPECT_FALSE(a.hub->castingDeviceId());
    EXPECT_FALSE(a.hub->saidGoodbye(bId()));
    // The first call back is held for 3 s. At 2.5 s nothing may be logged; one more second makes
    // 3.5 s, past the limit, and attempt 1 has to be there.
    stepFor(2500ms);
    EXPECT_EQ(log.count(tag + u": calling back off the LAN"_s), 0) << "held for 3 s first";
    stepFor(1s);
    EXPECT_EQ(log.count(tag + u": calling back off the LAN (1)"_s), 1);
    // The second attempt has to follow within the next 20 s, and its numbered line has to appear
    // exactly once.
    stepFor(20s);
    EXPECT_EQ(log.count(tag + u": calling back off the LAN (2)"_s), 1);
}

} // namespace
