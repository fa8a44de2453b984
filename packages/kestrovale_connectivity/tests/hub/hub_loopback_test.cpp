// The hub on the real WebSocket server at 127.0.0.1 (and the fake relay
// beside it), with real member sessions dialing it: joins by the PIN and
// over the relay, a stop, an unreachable relay, broken links and the log.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/session_hash.h"
#include "kestrovale/session/testing/fake_relay.h"
#include "kestrovale/session/testing/faulty_link.h"
#include "kestrovale/session/transport_member_session.h"
#include "hub_log_capture.h"
#include "hub_test_support.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Direction = FaultyLink::Direction;

namespace {

struct Joined {
    std::unique_ptr<TransportMemberSession> session;
    QStringList tokens;
};

// SetUp() only puts the service log into the settings. Each test calls build() and host() itself,
// so it can first change settings such as the relay, which has to happen before the hub is built.
class HubLoopbackTest : public TestFixture
{
protected:
    ServiceLog services;
    HubFixture f{HubLan::loopback};

    void SetUp() override { f.settings.channelServices = services.factory(); }

    // `tokens` collects each token the hub hands to this member and stays empty when it hands out
    // none. The callback holds its own reference, so the list lasts as long as the session may
    // call it.
    MemberSessionSettings memberSettings(const QString &deviceId, const QString &credential,
                                         std::shared_ptr<QStringList> tokens,
                                         SessionRole role = SessionRole::controller)
    {
        return MemberSessionSettings{.deviceId = deviceId,
                                     .deviceName = u"Phone"_s,
                                     .role = role,
                                     .credential = credential,
                                     .onPaired = [tokens](const QString &, const QString &token) {
                                         tokens->append(token);
                                     }};
    }
    std::unique_ptr<TransportMemberSession> dialLan(QUrl url, MemberSessionSettings settings)
    {
        return f.dialLan(std::move(url), std::move(settings));
    }
    QUrl hostUrl() const { return f.hostUrl(); }
    bool connected(const TransportMemberSession &member) { return f.connected(member); }
    void close(std::unique_ptr<TransportMemberSession> &member) { f.close(member); }
};

TEST_F(HubLoopbackTest, AMemberJoinsWithThePinAndGetsTheWelcomeTheScriptAndTheFirstSnapshot)
{
    f.build();
    f.hub->setScript(SessionScriptMessage{.id = u"s1"_s,
                                          .title = u"Talk"_s,
                                          .text = u"Good evening"_s,
                                          .hash = sessionScriptHash(u"Good evening", std::nullopt)});
    f.host();
    ASSERT_TRUE(f.hub->isHosting());
    // Published before anyone has joined, so the member can only get it as part of its welcome. As
    // the first snapshot of this hub it arrives as revision 1.
    f.hub->publish(SessionSnapshot{.scriptId = u"s1"_s, .playing = true, .position = 3});
    const auto tokens = std::make_shared<QStringList>();
    std::unique_ptr<TransportMemberSession> member = dialLan(
        hostUrl(), memberSettings(u"phone"_s, f.hub->pin(), tokens));
    ASSERT_TRUE(member);
    ASSERT_TRUE(connected(*member));
    EXPECT_EQ(member->leaderName(), u"Studio Desk"_s);
    EXPECT_EQ(member->hostId(), fixtureIdentity().id);
    // Only the snapshot is waited for. The script is read right after without a wait, so it has to
    // reach the member before the snapshot does.
    ASSERT_TRUE(f.stepUntil([&] { return member->lastSnapshot().has_value(); }));
    EXPECT_EQ(member->lastScript()->text, u"Good evening"_s);
    EXPECT_EQ(member->lastSnapshot()->rev, 1);
    EXPECT_EQ(member->lastSnapshot()->position, 3);
    // Waited for on its own, because the member having its snapshot does not mean the hub has
    // opened the channel yet.
    ASSERT_TRUE(f.stepUntil([&] { return f.hub->channelOf(u"phone"_s) != nullptr; }));
    EXPECT_EQ(f.hub->channelOf(u"phone"_s)->mediaKind(), MediaTransportKind::lanDirect);
    ASSERT_EQ(tokens->size(), 1) << "a new device is paired";
    EXPECT_EQ(f.knownDevices->tokenFor(u"phone"_s), tokens->first());
    close(member);
}

TEST_F(HubLoopbackTest, APinJoinerUnderAPairedDevicesIdIsNotHandedItsToken)
{
    f.build();
    f.host();
    const auto first = std::make_shared<QStringList>();
    std::unique_ptr<TransportMemberSession> paired = dialLan(hostUrl(),
                                                             memberSettings(u"phone"_s, f.hub->pin(), first));
    ASSERT_TRUE(paired && connected(*paired));
    ASSERT_EQ(first->size(), 1);
    close(paired);

    // A fresh list, so a token handed to the second joiner cannot be mistaken for the first one's.
    // The join itself succeeds, since the PIN is right; only the token is withheld.
    const auto second = std::make_shared<QStringList>();
    std::unique_ptr<TransportMemberSession> impostor = dialLan(
        hostUrl(), memberSettings(u"phone"_s, f.hub->pin(), second));
    ASSERT_TRUE(impostor && connected(*impostor));
    EXPECT_TRUE(second->isEmpty()) << "the id is public; the token is not";
    EXPECT_EQ(f.knownDevices->tokenFor(u"phone"_s), first->first());
    close(impostor);
}

TEST_F(HubLoopbackTest, AStopSaysHostClosedAndLeavesNoAdvertNorInvite)
{
    f.build();
    f.host();
    // Waits for the advert to appear first; otherwise the check after the stop that no name is
    // announced could pass without there having been one.
    ASSERT_TRUE(f.stepUntil([&] { return !f.bus.announcedNames().isEmpty(); }));
    const auto tokens = std::make_shared<QStringList>();
    std::unique_ptr<TransportMemberSession> member = dialLan(
        hostUrl(), memberSettings(u"phone"_s, f.hub->pin(), tokens));
    ASSERT_TRUE(member && connected(*member));
    // The member is still connected at this point, so it can be told the reason before the link
    // goes.
    f.stop();
    ASSERT_TRUE(f.stepUntil([&] { return member->byeReason().has_value(); }));
    EXPECT_EQ(member->byeReason(), u"host closed"_s);
    EXPECT_TRUE(f.stepUntil([&] { return f.bus.announcedNames().isEmpty(); }));
    EXPECT_FALSE(f.hub->invite());
    EXPECT_FALSE(f.hub->hostPort());
    close(member);
}

TEST_F(HubLoopbackTest, AMemberJoinsOverTheRelayRoom)
{
    FakeRelay relay;
    f.settings.relay = relay.config();
    f.build();
    f.host();
    // The relay is leg 1, and that number is the prefix of the peer ids of members who come
    // through it, checked below as "1:".
    ASSERT_EQ(f.hub->relayLeg(), 1);
    ASSERT_TRUE(f.hub->invite() && f.hub->invite()->relay);
    const SessionRelayInvite room = *f.hub->invite()->relay;
    // Position 5 is published before the dial, so seeing it shows that a relay member is also
    // brought up to date on joining.
    f.hub->publish(SessionSnapshot{.scriptId = u"s1"_s, .position = 5});

    const auto tokens = std::make_shared<QStringList>();
    std::unique_ptr<TransportMemberSession> member = f.dialRelay(
        room, memberSettings(u"far-phone"_s, f.hub->pin(), tokens));
    ASSERT_TRUE(member);
    ASSERT_TRUE(connected(*member));
    ASSERT_TRUE(f.stepUntil([&] { return member->lastSnapshot().has_value(); }));
    EXPECT_EQ(member->lastSnapshot()->position, 5);
    ASSERT_EQ(f.hub->members().size(), 1);
    EXPECT_TRUE(f.hub->members()[0].peerId.startsWith(u"1:"_s));
    EXPECT_FALSE(f.hub->remoteAddressOf(f.hub->members()[0].peerId)) << "a relay member has no LAN address";
    ASSERT_TRUE(f.stepUntil([&] { return f.hub->channelOf(u"far-phone"_s) != nullptr; }));
    // The same device kind over the LAN gives lanDirect; through the relay the kind of media path
    // is not known.
    EXPECT_EQ(f.hub->channelOf(u"far-phone"_s)->mediaKind(), MediaTransportKind::unknown);
    close(member);
}

TEST_F(HubLoopbackTest, ARelayAnswering503LeavesAWorkingLanOnlyHost)
{
    FakeRelay relay;
    // Set before host(), so the hub meets the refusal when it first dials the relay.
    relay.refuseUpgrades(503, 10);
    f.settings.relay = relay.config();
    f.build();
    f.host();
    ASSERT_TRUE(f.hub->isHosting());
    EXPECT_FALSE(f.hub->relayLeg());
    // The invite still exists but has no relay part, so members can use it on the LAN alone.
    ASSERT_TRUE(f.hub->invite());
    EXPECT_FALSE(f.hub->invite()->relay);
    const auto tokens = std::make_shared<QStringList>();
    std::unique_ptr<TransportMemberSession> member = dialLan(
        hostUrl(), memberSettings(u"phone"_s, f.hub->pin(), tokens));
    ASSERT_TRUE(member && connected(*member));
    close(member);
}

TEST_F(HubLoopbackTest, AfterCutsAndReorderedFramesAReconnectGetsANewChannelAndTheOldOneCloses)
{
    f.build();
    f.host();
    // Stands between the member and the hub: the member dials link.url() and the link passes
    // frames on to the host port, which is known only once the hub is hosting.
    FaultyLink link(quint16(*f.hub->hostPort()), f.clock);
    const auto tokens = std::make_shared<QStringList>();
    std::unique_ptr<TransportMemberSession> member = dialLan(
        link.url(), memberSettings(u"display:win-1"_s, f.hub->pin(), tokens, SessionRole::display));
    ASSERT_TRUE(member && connected(*member));
    ASSERT_TRUE(f.stepUntil([&] { return f.hub->channelOf(u"display:win-1"_s) != nullptr; }));
    // The device id stays the same across a reconnect, so the connection id is kept to tell the
    // new channel from the old.
    const QString firstConnection = f.hub->channelOf(u"display:win-1"_s)->from();
    // The window id is the device id without its "display:" prefix: "display:win-1" gives "win-1".
    EXPECT_EQ(f.hub->localDisplayWindowIds(), QStringList{u"win-1"_s});
    EXPECT_TRUE(tokens->isEmpty()) << "this computer's window is not paired";

    // Two snapshots cross in flight, then the link is cut mid-frame.
    link.swapNextTwo(Direction::ToClient);
    f.hub->publish(SessionSnapshot{.position = 1});
    f.hub->publish(SessionSnapshot{.position = 2});
    link.cutInNext(Direction::ToClient);
    f.hub->publish(SessionSnapshot{.position = 3});

    // Position 3 alone would not prove a reconnect, so the channel must also have a different
    // connection id. The channel is looked up anew at each step because it can be null or replaced
    // in between.
    ASSERT_TRUE(f.stepUntil([&] {
        const MemberChannel *channel = f.hub->channelOf(u"display:win-1"_s);
        return channel && channel->from() != firstConnection && member->lastSnapshot()
            && member->lastSnapshot()->position == 3;
    }));
    // The first dial and at least one redial; further attempts are allowed, as their number is not
    // what matters here.
    EXPECT_GE(link.acceptedCount(), 2);
    EXPECT_FALSE(f.hub->memberOfConnection(firstConnection));
    EXPECT_TRUE(services.of(u"display:win-1"_s).contains(u"leaseHost dispose"_s)) << "the old channel closed";
    // The new channel takes the place of the old under the same key, so one key remains and not
    // two.
    EXPECT_EQ(f.hub->channelKeys(), QStringList{u"display:win-1"_s});
    EXPECT_EQ(f.hub->localDisplayWindowIds(), QStringList{u"win-1"_s});
    close(member);
}

TEST_F(HubLoopbackTest, TheLogHoldsNoPinTokenNorInvite)
{
    // Installed before build(), so the lines written while the hub is built and starts hosting are
    // captured too.
    LogCapture capture;
    FakeRelay relay;
    f.settings.relay = relay.config();
    f.build();
    f.host();
    const QString pin = f.hub->pin();
    const QString invite = f.hub->invite()->encode();
    const SessionRelayInvite room = *f.hub->invite()->relay;
    const auto tokens = std::make_shared<QStringList>();
    std::unique_ptr<TransportMemberSession> member = dialLan(hostUrl(),
                                                             memberSettings(u"phone"_s, pin, tokens));
    ASSERT_TRUE(member && connected(*member));
    ASSERT_EQ(tokens->size(), 1);
    // A wrong guess and a second stop and start are logged too.
    std::unique_ptr<TransportMemberSession> guesser = dialLan(
        hostUrl(), memberSettings(u"guesser"_s, pin == u"0000"_s ? u"0001"_s : u"0000"_s, tokens));
    ASSERT_TRUE(guesser);
    f.stepUntil([&] { return guesser->connectionState() == SessionConnectionState::rejected; });
    close(guesser);
    close(member);
    f.stop();
    f.host();
    // Read while the hub is hosting again, so the search below covers the PIN of both sessions.
    const QString secondPin = f.hub->pin();
    f.stop();

    const QString log = LogCapture::lines().join(u'\n');
    // An empty log, or one without the hub's own category, would pass every check for absence
    // below, so both are ruled out first.
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.contains(u"kestrovale.connectivity"_s));
    for (const QString &secret : {tokens->first(), invite, room.token, room.key, room.room}) {
        SCOPED_TRACE(secret.toStdString());
        EXPECT_FALSE(log.contains(secret));
    }
    EXPECT_FALSE(log.contains(u"kestrovale://"_s));
    // PINs are searched for line by line and only in the hub's category, since four digits can
    // turn up by chance elsewhere. With the word boundaries, PIN 1234 does not match inside port
    // 51234.
    for (const QString &line : LogCapture::lines()) {
        if (!line.startsWith(u"kestrovale.connectivity"_s))
            continue;
        // As a word: a port may hold the same four digits.
        for (const QString &each : {pin, secondPin})
            EXPECT_FALSE(QRegularExpression(u"\\b"_s + each + u"\\b"_s).match(line).hasMatch())
                << line.toStdString();
    }
    // Looks for a shape and not a known value: any run of 48 lowercase hex digits, also within a
    // longer one, fails the test even if it is none of the secrets listed above.
    EXPECT_FALSE(QRegularExpression(u"[0-9a-f]{48}"_s).match(log).hasMatch());
}

} // namespace
