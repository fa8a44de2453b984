// Two hubs in one process over the real WebSocket server at 127.0.0.1:
// one computer joins the other's show as its controller, follows its
// snapshots and steers it.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/transport_member_session.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// SetUp leaves b hosting and a idle, and the tests decide who joins whom. The signals each side
// raises are collected in lists, because they arrive some steps after the call that caused them.
class TwoHubsTest : public TestFixture
{
protected:
    // Both lists come before the hubs, so they are destroyed after them: the hubs' signals append
    // here.
    QList<qint64> revisionsSeen;
    QList<SessionCommand> commandsHeard;
    HubFixture b{HubLan::loopback};
    HubFixture a{HubLan::loopback};

    void SetUp() override
    {
        // Gives a an identity of its own, since the hubs know each other by device id and b keeps
        // the fixture's. It has to be set before build().
        a.settings.identity.id = u"0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a"_s;
        a.settings.identity.name = u"Side Desk"_s;
        a.build();
        b.build();
        b.host();
        ASSERT_TRUE(b.hub->isHosting());
        QObject::connect(a.hub.get(), &DesktopConnectivity::remoteSnapshot,
                         [this](const SessionSnapshot &snapshot) { revisionsSeen.append(snapshot.rev); });
        QObject::connect(b.hub.get(), &DesktopConnectivity::hostCommand,
                         [this](const SessionCommand &command) { commandsHeard.append(command); });
    }
    // Reads the port from the running host, so it is valid only while b is hosting.
    QString addressOfB() const { return u"ws://127.0.0.1:%1"_s.arg(*b.hub->hostPort()); }
};

TEST_F(TwoHubsTest, aJoinsBAsItsControllerFollowsItsSnapshotsAndSteersIt)
{
    EXPECT_TRUE(a.run(a.hub->joinSession(addressOfB(), u"Studio Desk"_s, b.hub->pin())));
    ASSERT_TRUE(a.hub->isJoined());
    EXPECT_EQ(a.hub->joinedMediaKind(), MediaTransportKind::lanDirect);
    // The joiner can be done before the host lists it, so b's member list is waited for rather
    // than read at once.
    ASSERT_TRUE(b.stepUntil([&] { return b.hub->members().size() == 1; }));
    EXPECT_EQ(b.hub->members().front().deviceId, a.hub->thisDeviceId());
    EXPECT_EQ(b.hub->members().front().role, SessionRole::controller);
    EXPECT_TRUE(b.hub->isControllerMember(a.hub->thisDeviceId()));

    SessionSnapshot snapshot;
    snapshot.scriptId = u"keynote"_s;
    snapshot.position = 3;
    b.hub->publish(snapshot);
    ASSERT_TRUE(a.stepUntil([&] { return !revisionsSeen.isEmpty(); }));
    // The test sets no revision itself and relies only on their growing, so the second snapshot is
    // known by a number above this one, whatever that is.
    const qint64 first = revisionsSeen.last();
    snapshot.position = 4;
    b.hub->publish(snapshot);
    ASSERT_TRUE(a.stepUntil([&] { return revisionsSeen.last() > first; }));
    ASSERT_TRUE(a.hub->currentRemoteSnapshot());
    EXPECT_EQ(a.hub->currentRemoteSnapshot()->position, 4);
    EXPECT_EQ(a.hub->currentRemoteSnapshot()->scriptId, u"keynote"_s);

    a.hub->sendCommand(SeekTo{.pos = 9});
    ASSERT_TRUE(b.stepUntil([&] { return !commandsHeard.isEmpty(); }));
    // Checked before std::get, which throws when the variant holds another command.
    ASSERT_TRUE(std::holds_alternative<SeekTo>(commandsHeard.front()));
    EXPECT_EQ(std::get<SeekTo>(commandsHeard.front()).pos, 9);

    a.hub->leaveSession();
    // The leaving reaches b over the socket, so it is stepped for.
    EXPECT_TRUE(b.stepUntil([&] { return b.hub->members().isEmpty(); })) << "B hears A leave";
    EXPECT_FALSE(a.hub->isJoined());
}

TEST_F(TwoHubsTest, aWrongPinDoesNotJoin)
{
    // The PIN is b's to choose, so a fixed wrong one could happen to be right. If b has "0000"
    // this gives "1111", otherwise "0000".
    const QString wrong = b.hub->pin() == u"0000"_s ? u"1111"_s : u"0000"_s;
    EXPECT_FALSE(a.run(a.hub->joinSession(addressOfB(), u"Studio Desk"_s, wrong)));
    EXPECT_FALSE(a.hub->isJoined());
}

TEST_F(TwoHubsTest, aCallsBWhichJoinsAsItsScreenAndIsPresentedOnce)
{
    ASSERT_TRUE(b.hub->invite());
    // Here the roles turn round: a calls with b's invite, and b answers by joining a, so a becomes
    // the host and b its screen.
    EXPECT_EQ(a.run(a.hub->callDevice(*b.hub->invite(), false)), DeviceCallOutcome::delivered);
    ASSERT_TRUE(a.stepUntil([&] {
        return a.hub->members().size() == 1 && a.hub->members().front().role == SessionRole::display;
    }));
    EXPECT_EQ(a.hub->members().front().deviceId, b.hub->thisDeviceId());
    // Stepping a moves b along too, so one fixture can wait for the state of the other.
    ASSERT_TRUE(a.stepUntil([&] { return b.hub->isJoined(); }));
    EXPECT_EQ(b.hub->joinedSession()->hostId(), a.hub->thisDeviceId());

    QList<QStringList> presented;
    QObject::connect(b.hub.get(), &DesktopConnectivity::remoteSnapshot,
                     [&presented](const SessionSnapshot &snapshot) { presented.append(snapshot.presentTo); });
    a.hub->presentToPeer(b.hub->thisDeviceId());
    ASSERT_TRUE(a.stepUntil([&] { return !presented.isEmpty(); }));
    EXPECT_EQ(presented.last(), QStringList{b.hub->thisDeviceId()});
    a.hub->presentToPeer(b.hub->thisDeviceId());
    // The condition counts its own checks and comes true at the 21st. It lets time pass instead of
    // waiting for something, which is what showing that nothing arrives takes.
    int steps = 0;
    a.stepUntil([&steps] { return ++steps > 20; }); // a second of virtual time: nothing more arrives
    EXPECT_EQ(presented.size(), 1) << "an id presented already publishes nothing";
}

TEST_F(TwoHubsTest, aCallWithAnotherCodeIsRefusedAndNobodyJoins)
{
    ASSERT_TRUE(b.hub->invite());
    // Only the PIN differs. The address and port are still b's, so the call gets through and is
    // refused for its code.
    SessionInvite changed = *b.hub->invite();
    changed.pin = changed.pin == u"0000"_s ? u"1111"_s : u"0000"_s;
    EXPECT_EQ(a.run(a.hub->callDevice(changed, false)), DeviceCallOutcome::codeRefused);
    EXPECT_TRUE(a.hub->members().isEmpty());
    EXPECT_FALSE(b.hub->isJoined());
    // A refused caller must leave no trace: neither a member, nor a joined session, nor an entry
    // among the known devices.
    EXPECT_FALSE(b.knownDevices->record(a.hub->thisDeviceId())) << "no record of the caller";
}

} // namespace
