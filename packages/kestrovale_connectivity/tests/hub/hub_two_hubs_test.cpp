// Two hubs in one process over the real WebSocket server at 127.0.0.1:
// one computer joins the other's show as its controller, follows its
// snapshots and steers it.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class TwoHubsTest : public TestFixture
{
protected:
    QList<qint64> revisionsSeen;
    QList<SessionCommand> commandsHeard;
    HubFixture b{HubLan::loopback};
    HubFixture a{HubLan::loopback};

    void SetUp() override
    {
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
    QString addressOfB() const { return u"ws://127.0.0.1:%1"_s.arg(*b.hub->hostPort()); }
};

TEST_F(TwoHubsTest, aJoinsBAsItsControllerFollowsItsSnapshotsAndSteersIt)
{
    EXPECT_TRUE(a.run(a.hub->joinSession(addressOfB(), u"Studio Desk"_s, b.hub->pin())));
    ASSERT_TRUE(a.hub->isJoined());
    EXPECT_EQ(a.hub->joinedMediaKind(), MediaTransportKind::lanDirect);
    ASSERT_TRUE(b.stepUntil([&] { return b.hub->members().size() == 1; }));
    EXPECT_EQ(b.hub->members().front().deviceId, a.hub->thisDeviceId());
    EXPECT_EQ(b.hub->members().front().role, SessionRole::controller);
    EXPECT_TRUE(b.hub->isControllerMember(a.hub->thisDeviceId()));

    SessionSnapshot snapshot;
    snapshot.scriptId = u"keynote"_s;
    snapshot.position = 3;
    b.hub->publish(snapshot);
    ASSERT_TRUE(a.stepUntil([&] { return !revisionsSeen.isEmpty(); }));
    const qint64 first = revisionsSeen.last();
    snapshot.position = 4;
    b.hub->publish(snapshot);
    ASSERT_TRUE(a.stepUntil([&] { return revisionsSeen.last() > first; }));
    ASSERT_TRUE(a.hub->currentRemoteSnapshot());
    EXPECT_EQ(a.hub->currentRemoteSnapshot()->position, 4);
    EXPECT_EQ(a.hub->currentRemoteSnapshot()->scriptId, u"keynote"_s);

    a.hub->sendCommand(SeekTo{.pos = 9});
    ASSERT_TRUE(b.stepUntil([&] { return !commandsHeard.isEmpty(); }));
    ASSERT_TRUE(std::holds_alternative<SeekTo>(commandsHeard.front()));
    EXPECT_EQ(std::get<SeekTo>(commandsHeard.front()).pos, 9);

    a.hub->leaveSession();
    EXPECT_TRUE(b.stepUntil([&] { return b.hub->members().isEmpty(); })) << "B hears A leave";
    EXPECT_FALSE(a.hub->isJoined());
}

TEST_F(TwoHubsTest, aWrongPinDoesNotJoin)
{
    const QString wrong = b.hub->pin() == u"0000"_s ? u"1111"_s : u"0000"_s;
    EXPECT_FALSE(a.run(a.hub->joinSession(addressOfB(), u"Studio Desk"_s, wrong)));
    EXPECT_FALSE(a.hub->isJoined());
}

} // namespace
