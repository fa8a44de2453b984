// One transport over several host legs: prefixed ids, routing, detaching
// and closing.
#include "kestrovale/session/composite_host_transport.h"

#include "kestrovale/core/testing/test_fixture.h"

#include <QCoroTask>

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

using testing::TestFixture;

/// A host leg that records what it is asked and reports what the test says.
class FakeLeg : public SessionTransport
{
public:
    QStringList sentTo;
    int broadcasts = 0;
    bool closed = false;

    QCoro::Task<> send(SessionMessage) override
    {
        ++broadcasts;
        co_return;
    }
    QCoro::Task<> sendTo(QString peerId, SessionMessage) override
    {
        sentTo.append(peerId);
        co_return;
    }
    QCoro::Task<> close() override
    {
        closed = true;
        closeStreams();
        co_return;
    }
    // Ids are the leg's own here, without a prefix; the composite puts the leg's index in front.
    void join(const QString &id) { announce({.id = id, .connected = true}); }
    void leave(const QString &id) { announce({.id = id, .connected = false}); }
    void receive(const QString &id) { deliver({.from = id, .body = SessionBye{}}); }
};

/// A LAN-like leg: its peers have a channel binding and can be dropped.
class FakeLanLeg final : public FakeLeg, public ChannelBinding, public PeerDisconnectable
{
public:
    QStringList dropped;
    // The answer contains the id as the leg received it, which shows whether the index was taken
    // off first.
    std::optional<QString> bindingFor(const QString &peerId) const override { return u"bound-"_qs + peerId; }
    QCoro::Task<> disconnect(QString peerId, bool authFailure) override
    {
        // A trailing "!" records the authFailure flag, so one string shows both the id and the
        // flag that came through.
        dropped.append(peerId + (authFailure ? u"!" : u""));
        co_return;
    }
};

/// A relay-like leg: one multicast for many members.
class FakeRelayLeg final : public FakeLeg, public PeerMulticast
{
public:
    // One entry per call, so a test can tell one batch of two from two batches of one.
    QList<QStringList> batches;
    QCoro::Task<> sendToMany(QStringList peerIds, SessionMessage) override
    {
        batches.append(peerIds);
        co_return;
    }
};

class CompositeHostTransportTest : public TestFixture
{
protected:
    std::shared_ptr<FakeLanLeg> lan = std::make_shared<FakeLanLeg>();
    std::shared_ptr<FakeRelayLeg> relay = std::make_shared<FakeRelayLeg>();
    // The order here gives the legs their indices: lan is 0 and relay is 1.
    CompositeHostTransport composite{{lan, relay}};
    QList<TransportPeerEvent> events;
    QStringList senders;

    void SetUp() override
    {
        QObject::connect(&composite, &SessionTransport::peerEvent,
                         [this](const TransportPeerEvent &event) { events.append(event); });
        QObject::connect(&composite, &SessionTransport::incoming,
                         [this](const SessionEnvelope &envelope) { senders.append(envelope.from); });
    }
    // Closing must bear being repeated: a test that has closed the composite itself closes it a
    // second time here.
    void TearDown() override { QCoro::waitFor(composite.close()); }
};

TEST_F(CompositeHostTransportTest, PeersAndMessagesCarryTheirLegsIndex)
{
    lan->join(u"peer-1"_qs);
    relay->join(u"m:7"_qs);
    relay->receive(u"m:7"_qs);
    // The relay's own id holds a colon and is kept whole behind the prefix: m:7 becomes 1:m:7.
    EXPECT_EQ(events, (QList<TransportPeerEvent>{{u"0:peer-1"_qs, true}, {u"1:m:7"_qs, true}}));
    EXPECT_EQ(senders, QStringList{u"1:m:7"_qs});
}

TEST_F(CompositeHostTransportTest, AnIdRoutesByItsFirstColonOnly)
{
    // "1:a:b" goes to leg 1 as "a:b". The others name no leg: 2 is out of range, two have no index
    // at all, -1 is negative, and "0x" must not be read as 0, which would reach the lan leg.
    for (const QString &id : {u"1:a:b"_qs, u"2:x"_qs, u"nocolon"_qs, u":peer-1"_qs, u"-1:x"_qs, u"0x:y"_qs})
        QCoro::waitFor(composite.sendTo(id, SessionBye{}));
    EXPECT_EQ(relay->sentTo, QStringList{u"a:b"_qs});
    EXPECT_TRUE(lan->sentTo.isEmpty());
}

TEST_F(CompositeHostTransportTest, ManyPeersAreGroupedPerLegAndARelaySendsThemAsOneBatch)
{
    // The id with index 9 is skipped without harm to the rest. The lan leg has no multicast, so it
    // gets one sendTo per peer; within a leg the given order is kept.
    QCoro::waitFor(composite.sendToMany({u"0:peer-1"_qs, u"1:a"_qs, u"9:z"_qs, u"0:peer-2"_qs, u"1:b"_qs},
                                        SessionBye{}));
    EXPECT_EQ(lan->sentTo, (QStringList{u"peer-1"_qs, u"peer-2"_qs}));
    EXPECT_EQ(relay->batches, QList<QStringList>{(QStringList{u"a"_qs, u"b"_qs})});
}

TEST_F(CompositeHostTransportTest, BindingAndDisconnectReachOnlyLegsThatHaveThem)
{
    EXPECT_EQ(composite.bindingFor(u"0:peer-1"_qs), u"bound-peer-1"_qs);
    // The relay exists but has no channel binding, and leg 5 does not exist; both give the same
    // empty answer.
    EXPECT_EQ(composite.bindingFor(u"1:a"_qs), std::nullopt);
    EXPECT_EQ(composite.bindingFor(u"5:a"_qs), std::nullopt);
    QCoro::waitFor(composite.disconnect(u"0:peer-1"_qs, true));
    // The relay cannot drop a peer, so this ends without effect and does not fall back to another
    // leg.
    QCoro::waitFor(composite.disconnect(u"1:a"_qs, true));
    EXPECT_EQ(lan->dropped, QStringList{u"peer-1!"_qs});
}

TEST_F(CompositeHostTransportTest, DetachingALegReportsItsPeersGoneAndClosesIt)
{
    relay->join(u"a"_qs);
    relay->join(u"b"_qs);
    relay->join(u"c"_qs);
    // A peer that left and came back must count once, or the detach below would report it gone
    // twice.
    relay->leave(u"b"_qs);
    relay->join(u"b"_qs);
    events.clear();

    QCoro::waitFor(composite.detach(1));
    QStringList gone;
    for (const TransportPeerEvent &event : events) {
        EXPECT_FALSE(event.connected);
        gone.append(event.id);
    }
    // Sorted because the order in which the departures are reported is not part of what is
    // checked.
    gone.sort();
    EXPECT_EQ(gone, (QStringList{u"1:a"_qs, u"1:b"_qs, u"1:c"_qs}));
    EXPECT_TRUE(relay->closed);

    // Nothing more reaches it, and a detached slot is never given again.
    relay->join(u"d"_qs);
    QCoro::waitFor(composite.sendTo(u"1:a"_qs, SessionBye{}));
    QCoro::waitFor(composite.send(SessionBye{}));
    // These are the three departures from the detach; peer d added none.
    EXPECT_EQ(events.size(), 3);
    EXPECT_TRUE(relay->sentTo.isEmpty());
    EXPECT_EQ(relay->broadcasts, 0);
    EXPECT_EQ(lan->broadcasts, 1);
    // The new leg gets index 2 although slot 1 is empty. If it were given 1, an old id such as 1:a
    // would reach a peer of the new leg.
    EXPECT_EQ(QCoro::waitFor(composite.attach(std::make_shared<FakeRelayLeg>())), 2);

    events.clear();
    // Detaching an emptied slot or an index that never existed ends quietly.
    QCoro::waitFor(composite.detach(1));
    QCoro::waitFor(composite.detach(7));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(CompositeHostTransportTest, AfterCloseNothingIsEmittedAndAnAttachedLegIsClosed)
{
    lan->join(u"peer-1"_qs);
    events.clear();
    QCoro::waitFor(composite.close());
    EXPECT_TRUE(lan->closed);
    EXPECT_TRUE(relay->closed);
    // Unlike a detach, closing reports no departures, although peer-1 was connected.
    EXPECT_TRUE(events.isEmpty());

    lan->join(u"peer-2"_qs);
    EXPECT_TRUE(events.isEmpty());
    const auto late = std::make_shared<FakeRelayLeg>();
    // The answer -1 stands for no slot. The composite still closes the leg it was handed, so the
    // caller is not left with an open one.
    EXPECT_EQ(QCoro::waitFor(composite.attach(late)), -1);
    EXPECT_TRUE(late->closed);
}

} // namespace
} // namespace kestrovale
