// Faults injected on real sockets between a reconnecting client and the
// host: replayed and reordered frames are dropped while the connection
// stays; a cut in the middle of a frame ends it, and the client returns
// and delivers in order.
#include "kestrovale/session/reconnecting_client_transport.h"
#include "kestrovale/session/websocket_host_transport.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/session/testing/faulty_link.h"
#include "lan_test_support.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;
using testing::FaultyLink;
using testing::finish;
using testing::resultOf;
using testing::StreamLog;
using testing::waitUntil;
using Direction = FaultyLink::Direction;

// Sockets are real but timers are virtual, so a test lets the event loop run to move frames and
// advances the clock to make timers fire. The client dials the link and the link passes frames on
// to the host's port. Each log is declared after the transport it refers to and is therefore
// destroyed before it.
class FaultSeamTest : public testing::TestFixture
{
protected:
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    std::unique_ptr<WebSocketHostTransport> host;
    std::unique_ptr<StreamLog> hostLog;
    std::unique_ptr<FaultyLink> link;
    std::unique_ptr<ReconnectingClientTransport> client;
    std::unique_ptr<StreamLog> clientLog;

    void SetUp() override
    {
        host = std::move(WebSocketHostTransport::bind(QHostAddress::LocalHost,
                                                      {.timers = clock, .clock = clock}))
                   .value();
        hostLog = std::make_unique<StreamLog>(*host);
        link = std::make_unique<FaultyLink>(host->port(), clock);
        client = std::move(resultOf(ReconnectingClientTransport::connect(link->url(), {.timers = clock})))
                     .value();
        clientLog = std::make_unique<StreamLog>(*client);
        // Both sides must have logged the connection before a fault is armed. The later event
        // counts (1, 2, 3) all include this first entry.
        ASSERT_TRUE(waitUntil([&] { return clientLog->lines.size() == 1 && hostLog->lines.size() == 1; }));
    }
    void TearDown() override
    {
        finish(client->close());
        finish(host->close());
    }

    // A goodbye serves here as a plain carrier of text; sending one does not end the connection,
    // so a test can send several in a row.
    void say(const QString &reason) { finish(client->send(SessionBye{.reason = reason})); }
    // Reasons in order of arrival. `std::get` throws on any other message type, so a test using
    // this may send the host nothing but `SessionBye`; a missing reason reads as an empty string.
    QStringList heard() const
    {
        QStringList out;
        for (const SessionEnvelope &envelope : hostLog->envelopes)
            out.append(std::get<SessionBye>(envelope.body).reason.value_or(QString()));
        return out;
    }
};

TEST_F(FaultSeamTest, AReplayedFrameIsDroppedAndTheConnectionStays)
{
    // Three frames reach the host for two sends: "once", its copy, and "after". Two are heard.
    link->duplicateNext(Direction::ToServer);
    say(u"once"_qs);
    say(u"after"_qs);
    ASSERT_TRUE(waitUntil([&] { return heard().size() == 2; }));
    // The wait ends as soon as two have come; the extra 50 ms give an unwanted third time to show
    // up.
    testing::spin(50ms);
    EXPECT_EQ(heard(), (QStringList{u"once"_qs, u"after"_qs}));
    // A reconnect would have added "-peer-1" and "+peer-2", so the lone entry shows that the first
    // connection is still the one in use.
    EXPECT_EQ(hostLog->events(), QStringList{u"+peer-1"_qs});
}

TEST_F(FaultSeamTest, AFrameThatArrivesAfterALaterOneIsDroppedAndTheConnectionStays)
{
    // On the wire the order becomes second, first, third. Once "second" is taken, "first" is
    // behind it and is dropped, while "third" still passes.
    link->swapNextTwo(Direction::ToServer);
    say(u"first"_qs);
    say(u"second"_qs);
    say(u"third"_qs);
    ASSERT_TRUE(waitUntil([&] { return heard().size() == 2; }));
    testing::spin(50ms);
    EXPECT_EQ(heard(), (QStringList{u"second"_qs, u"third"_qs}));
    EXPECT_EQ(hostLog->events(), QStringList{u"+peer-1"_qs});
}

TEST_F(FaultSeamTest, AfterACutMidFrameAndADuplicateTheClientReturnsAndDeliversInOrder)
{
    finish(host->sendTo(u"peer-1"_qs, SessionBye{.reason = u"hi"_qs}));
    link->duplicateNext(Direction::ToClient);
    finish(host->sendTo(u"peer-1"_qs, SessionBye{.reason = u"twice"_qs}));
    ASSERT_TRUE(waitUntil([&] { return clientLog->envelopes.size() == 2; }));

    link->cutInNext(Direction::ToServer);
    say(u"lost in the cut"_qs);
    // Two events on each side: the connection came up and went down.
    ASSERT_TRUE(waitUntil([&] { return clientLog->events().size() == 2 && hostLog->events().size() == 2; }));
    // The redial waits on a virtual timer. Checking that it is pending first makes sure that the
    // advance below is what fires it.
    ASSERT_TRUE(clock->hasPendingTimerOf(500ms));
    clock->advance(500ms);
    ASSERT_TRUE(waitUntil([&] { return clientLog->events().size() == 3 && hostLog->events().size() == 3; }));
    for (const QString &reason : {u"one"_qs, u"two"_qs, u"three"_qs})
        say(reason);
    // The text cut in the middle is not sent again after the return, so three are heard and not
    // four.
    ASSERT_TRUE(waitUntil([&] { return heard().size() == 3; }));
    EXPECT_EQ(heard(), (QStringList{u"one"_qs, u"two"_qs, u"three"_qs}));
    // `lines` mixes events with envelopes. Three frames went to the client before the cut, yet
    // there are two goodbyes, as the replay was dropped.
    EXPECT_EQ(clientLog->lines,
              (QStringList{u"+host"_qs, u"host: bye"_qs, u"host: bye"_qs, u"-host"_qs, u"+host"_qs}));
    // The host gives the returning client a new peer id, so nothing kept under "peer-1" applies to
    // it.
    EXPECT_EQ(hostLog->events(), (QStringList{u"+peer-1"_qs, u"-peer-1"_qs, u"+peer-2"_qs}));
}

TEST_F(FaultSeamTest, AFrameDelayedInVirtualTimeArrivesWhenItsTimeComes)
{
    // The delay holds back the frames behind it too: "behind it" does not overtake "late", and
    // real time alone releases neither.
    link->delayNext(Direction::ToServer, 3s);
    say(u"late"_qs);
    say(u"behind it"_qs);
    testing::spin(50ms);
    EXPECT_TRUE(heard().isEmpty());
    clock->advance(3s);
    ASSERT_TRUE(waitUntil([&] { return heard().size() == 2; }));
    EXPECT_EQ(heard(), (QStringList{u"late"_qs, u"behind it"_qs}));
}

TEST_F(FaultSeamTest, ADroppedFrameIsLostAndALaterOneStillArrives)
{
    // A gap in the frames neither ends the connection nor holds up the next frame.
    link->dropNext(Direction::ToServer);
    say(u"dropped"_qs);
    say(u"kept"_qs);
    ASSERT_TRUE(waitUntil([&] { return heard().size() == 1; }));
    EXPECT_EQ(heard(), QStringList{u"kept"_qs});
}

} // namespace
} // namespace kestrovale
