// The relay legs against the fake relay on 127.0.0.1, in virtual time:
// headers and frames, batching, peers, redials and terminal closes.
#include "kestrovale/session/relay_client_transport.h"
#include "kestrovale/session/relay_config.h"
#include "kestrovale/session/relay_host_transport.h"
#include "kestrovale/session/relay_http_status.h"

#include "kestrovale/core/json.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/session/testing/fake_relay.h"
#include "lan_test_support.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;
using testing::FakeRelay;
using testing::finish;
using testing::resultOf;
using testing::StreamLog;
using testing::waitUntil;

QString lastSegment(const QUrl &room)
{
    return room.path().section(u'/', -1);
}

class RelayLegsTest : public testing::TestFixture
{
protected:
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    FakeRelay relay;
    RelayRoomCredentials room = relay.config().createRoom().value();
    QString roomId = lastSegment(room.room);

    RelayLegOptions options()
    {
        return {.timers = clock, .clock = clock, .random = [] { return 0.5; }};
    }
    /// A leg with its log attached as soon as it exists, before the event
    /// loop can hand it the relay's first frames.
    template <typename Leg>
    struct Logged {
        std::unique_ptr<Leg> leg;
        std::unique_ptr<StreamLog> log;
        Leg *operator->() const { return leg.get(); }
    };
    template <typename Leg>
    static QCoro::Task<Logged<Leg>> logged(QCoro::Task<Result<std::unique_ptr<Leg>, QString>> connecting)
    {
        Result<std::unique_ptr<Leg>, QString> made = co_await connecting;
        EXPECT_TRUE(made) << (made ? std::string() : made.error().toStdString());
        Logged<Leg> out;
        if (!made)
            co_return out;
        out.leg = std::move(made).value();
        out.log = std::make_unique<StreamLog>(*out.leg);
        co_return out;
    }
    Logged<RelayHostTransport> host()
    {
        return resultOf(logged(RelayHostTransport::connect(room.room, room.hostToken, room.memberToken,
                                                           options())));
    }
    Logged<RelayClientTransport> member()
    {
        return resultOf(logged(RelayClientTransport::connect(room.room, room.memberToken, options())));
    }
    static QString bye(const QString &reason) { return SessionCodec::encode(SessionBye{.reason = reason}); }
    /// The "to" of each frame the host wrote, as JSON text.
    QStringList hostTargets() const
    {
        QStringList out;
        for (const QString &frame : relay.framesFrom(roomId, u"host"_qs))
            out.append(QString::fromStdString(parseJson(frame)["to"].dump()));
        return out;
    }
    void settle() { testing::spin(30ms); }
    /// Waits until the leg has taken its new socket: what it sends reaches the relay.
    [[nodiscard]] bool sendsAgain(RelayHostTransport &leg)
    {
        const auto before = relay.framesFrom(roomId, u"host"_qs).size();
        return waitUntil([&] {
            finish(leg.send(SessionBye{}));
            return relay.framesFrom(roomId, u"host"_qs).size() > before;
        });
    }
};

TEST_F(RelayLegsTest, HostAndMemberMeetWithTheirRoleAndTokenHeaders)
{
    auto hosting = host();
    StreamLog &hostLog = *hosting.log;
    auto joining = member();
    StreamLog &memberLog = *joining.log;
    ASSERT_TRUE(waitUntil([&] { return hostLog.lines.size() == 1 && memberLog.lines.size() == 1; }));
    EXPECT_EQ(hostLog.lines, QStringList{u"+m1"_qs});
    EXPECT_EQ(memberLog.lines, QStringList{u"+host"_qs});

    ASSERT_EQ(relay.requests().size(), 2u);
    const auto &hostHead = relay.requests()[0];
    EXPECT_EQ(hostHead.path, room.room.path());
    EXPECT_EQ(hostHead.query, u"pv=4"_qs);
    EXPECT_EQ(hostHead.headers.value("x-kestrovale-role"), "host");
    EXPECT_EQ(hostHead.headers.value("x-kestrovale-host-token"), room.hostToken.toUtf8());
    EXPECT_EQ(hostHead.headers.value("x-kestrovale-member-token"), room.memberToken.toUtf8());
    const auto &memberHead = relay.requests()[1];
    EXPECT_EQ(memberHead.headers.value("x-kestrovale-role"), "member");
    EXPECT_EQ(memberHead.headers.value("x-kestrovale-auth-token"), room.memberToken.toUtf8());
    EXPECT_FALSE(memberHead.headers.contains("x-kestrovale-host-token"));

    finish(hosting->send(SessionBye{.reason = u"all"_qs}));
    finish(joining->sendTo(u"someone"_qs, SessionBye{.reason = u"ignored"_qs}));
    finish(joining->send(SessionBye{.reason = u"up"_qs}));
    ASSERT_TRUE(waitUntil([&] { return hostLog.envelopes.size() == 1 && memberLog.envelopes.size() == 1; }));
    EXPECT_EQ(hostLog.envelopes[0].from, u"m1"_qs);
    EXPECT_EQ(std::get<SessionBye>(hostLog.envelopes[0].body).reason, u"up"_qs);
    EXPECT_EQ(std::get<SessionBye>(memberLog.envelopes[0].body).reason, u"all"_qs);
    // "t" first, "to" before "body".
    EXPECT_EQ(relay.framesFrom(roomId, u"host"_qs).value(0),
              u"{\"t\":\"msg\",\"body\":"_qs
                  + QString::fromStdString(OrderedJson(toJsonString(bye(u"all"_qs))).dump()) + u"}"_qs);
    finish(joining->close());
    finish(hosting->close());
}

TEST_F(RelayLegsTest, TheRelaysCapsSetTheBatchSizeForThisConnectionOnly)
{
    auto hosting = host();
    const std::pair<QString, int> cases[] = {
        {u"{\"t\":\"caps\",\"multicast\":1}"_qs, 0},     {u"{\"t\":\"caps\",\"multicast\":40}"_qs, 16},
        {u"{\"t\":\"caps\",\"multicast\":3}"_qs, 3},     {u"{\"t\":\"caps\",\"multicast\":2.5}"_qs, 0},
        {u"{\"t\":\"caps\",\"multicast\":5}"_qs, 5},     {u"{\"t\":\"caps\"}"_qs, 0},
        {u"{\"t\":\"caps\",\"multicast\":\"9\"}"_qs, 0},
    };
    for (const auto &[frame, limit] : cases) {
        relay.sendToHost(roomId, frame);
        ASSERT_TRUE(waitUntil([&] { return hosting->multicastLimit() == limit; })) << frame.toStdString();
    }
    relay.sendToHost(roomId, u"{\"t\":\"caps\",\"multicast\":8}"_qs);
    ASSERT_TRUE(waitUntil([&] { return hosting->multicastLimit() == 8; }));
    relay.cutRoom(roomId);
    ASSERT_TRUE(waitUntil([&] { return clock->hasPendingTimerOf(500ms); }));
    EXPECT_EQ(hosting->multicastLimit(), 0);
    finish(hosting->close());
}

TEST_F(RelayLegsTest, BatchesFollowTheLimitAndALongIdTravelsAlone)
{
    relay.setMulticastOffer(3);
    auto hosting = host();
    ASSERT_TRUE(waitUntil([&] { return hosting->multicastLimit() == 3; }));
    const QString longId(65, u'x');
    finish(hosting->sendToMany({u"a"_qs, u"b"_qs, u"a"_qs, u"c"_qs, u""_qs, longId, u"d"_qs, u"e"_qs},
                               SessionBye{}));
    ASSERT_TRUE(waitUntil([&] { return relay.framesFrom(roomId, u"host"_qs).size() == 3; }));
    // The long id leaves when its turn comes; a batch when it is full.
    EXPECT_EQ(hostTargets(),
              (QStringList{u"[\"a\",\"b\",\"c\"]"_qs, u"\""_qs + longId + u"\""_qs, u"[\"d\",\"e\"]"_qs}));
    finish(hosting->close());
}

TEST_F(RelayLegsTest, ASecondJoinOfOneMemberIsAnnouncedOnceButTheHostEveryTime)
{
    auto hosting = host();
    StreamLog &hostLog = *hosting.log;
    auto joining = member();
    StreamLog &memberLog = *joining.log;
    ASSERT_TRUE(waitUntil([&] { return hostLog.lines.size() == 1 && memberLog.lines.size() == 1; }));
    relay.sendToHost(roomId, u"{\"t\":\"peer\",\"id\":\"m1\",\"connected\":true}"_qs);
    relay.sendToMember(roomId, u"m1"_qs, u"{\"t\":\"peer\",\"connected\":true}"_qs);
    relay.sendToMember(roomId, u"m1"_qs, u"{\"t\":\"msg\",\"body\":\"not a message\"}"_qs);
    relay.sendToMember(roomId, u"m1"_qs, u"{\"t\":\"peer\",\"id\":\"x\",\"connected\":true}"_qs);
    ASSERT_TRUE(waitUntil([&] { return memberLog.lines.size() == 3; }));
    settle();
    EXPECT_EQ(hostLog.lines, QStringList{u"+m1"_qs});
    EXPECT_EQ(memberLog.lines, (QStringList{u"+host"_qs, u"+host"_qs, u"+host"_qs}));
    finish(joining->close());
    finish(hosting->close());
}

TEST_F(RelayLegsTest, ATerminalCloseReportsEveryoneGoneAndNeverRedials)
{
    auto hosting = host();
    StreamLog &hostLog = *hosting.log;
    auto joining = member();
    StreamLog &memberLog = *joining.log;
    ASSERT_TRUE(waitUntil([&] { return hostLog.lines.size() == 1 && memberLog.lines.size() == 1; }));
    relay.closeRoom(roomId, 4002);
    ASSERT_TRUE(waitUntil([&] { return hostLog.lines.size() == 2 && memberLog.lines.size() == 2; }));
    EXPECT_EQ(hostLog.lines.back(), u"-m1"_qs);
    EXPECT_EQ(memberLog.lines.back(), u"-host"_qs);
    EXPECT_EQ(hosting->verdict(), RelayVerdict::expired);
    EXPECT_EQ(joining->verdict(), RelayVerdict::expired);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    clock->advance(10min);
    settle();
    EXPECT_EQ(relay.requests().size(), 2u);
    finish(joining->close());
    finish(hosting->close());
}

TEST_F(RelayLegsTest, RedialsClimbTheLadderUntilAConnectionLastsThirtySeconds)
{
    auto hosting = host();
    // With a jitter of 0.5 every delay is three quarters of its base, at least 500 ms.
    const std::chrono::microseconds ladder[] = {500ms, 750ms, 1500ms, 3000ms, 6000ms, 12000ms};
    std::size_t dials = 1;
    for (const auto delay : ladder) {
        relay.cutRoom(roomId);
        ASSERT_TRUE(waitUntil([&] { return clock->hasPendingTimerOf(delay); })) << delay.count();
        clock->advance(delay);
        ++dials;
        ASSERT_TRUE(sendsAgain(*hosting.leg));
        EXPECT_EQ(relay.requests().size(), dials);
        clock->advance(29s);
    }
    // A refused redial climbs too.
    relay.refuseUpgrades(503);
    relay.cutRoom(roomId);
    ASSERT_TRUE(waitUntil([&] { return clock->hasPendingTimerOf(24000ms); }));
    clock->advance(24000ms);
    ASSERT_TRUE(waitUntil([&] { return clock->hasPendingTimerOf(48000ms); }));
    clock->advance(48000ms);
    ASSERT_TRUE(sendsAgain(*hosting.leg));
    clock->advance(30s);
    relay.cutRoom(roomId);
    ASSERT_TRUE(waitUntil([&] { return clock->hasPendingTimerOf(500ms); }));
    finish(hosting->close());
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(RelayLegsTest, ARefusedUpgradeTellsItsStatus)
{
    for (const int status : {404, 503}) {
        relay.refuseUpgrades(status);
        auto made = resultOf(RelayHostTransport::connect(room.room, room.hostToken, room.memberToken,
                                                         options()));
        ASSERT_FALSE(made);
        EXPECT_EQ(relayHttpStatus(made.error()), status) << made.error().toStdString();
    }
}

TEST_F(RelayLegsTest, AKickedMembersLaterLeaveIsNotReportedAndALockedOutRoomKicksNewcomers)
{
    auto hosting = host();
    StreamLog &hostLog = *hosting.log;
    auto joining = member();
    ASSERT_TRUE(waitUntil([&] { return hostLog.lines.size() == 1; }));
    finish(hosting->disconnect(u"m1"_qs));
    ASSERT_TRUE(waitUntil([&] { return relay.members(roomId).isEmpty(); }));
    settle();
    EXPECT_EQ(hostLog.lines, QStringList{u"+m1"_qs});
    EXPECT_TRUE(relay.framesFrom(roomId, u"host"_qs).contains(u"{\"t\":\"kick\",\"to\":\"m1\"}"_qs));

    for (int i = 0; i < 15; ++i)
        finish(hosting->disconnect(u"stranger"_qs, true));
    relay.sendToHost(roomId, u"{\"t\":\"peer\",\"id\":\"m7\",\"connected\":true}"_qs);
    ASSERT_TRUE(waitUntil([&] {
        return relay.framesFrom(roomId, u"host"_qs).contains(u"{\"t\":\"kick\",\"to\":\"m7\"}"_qs);
    }));
    clock->advance(301s);
    relay.sendToHost(roomId, u"{\"t\":\"peer\",\"id\":\"m8\",\"connected\":true}"_qs);
    ASSERT_TRUE(waitUntil([&] { return hostLog.lines.size() == 2; }));
    EXPECT_EQ(hostLog.lines.back(), u"+m8"_qs);
    finish(joining->close());
    finish(hosting->close());
}

TEST_F(RelayLegsTest, ALegDroppedAsSoonAsItOpensHandsNothingOn)
{
    // The relay's first frames wait for the leg's owner, who drops the leg
    // in the same turn as the open resumes it.
    auto openAndDrop = [](QCoro::Task<Result<std::unique_ptr<RelayHostTransport>, QString>> connecting)
        -> QCoro::Task<bool> {
        Result<std::unique_ptr<RelayHostTransport>, QString> made = co_await connecting;
        co_return static_cast<bool>(made);
    };
    EXPECT_TRUE(resultOf(openAndDrop(RelayHostTransport::connect(room.room, room.hostToken, room.memberToken,
                                                                 options()))));
    testing::spin(30ms);
    // The room takes a host again.
    auto hosting = host();
    ASSERT_TRUE(hosting.leg);
    finish(hosting->close());
}

} // namespace
} // namespace kestrovale
