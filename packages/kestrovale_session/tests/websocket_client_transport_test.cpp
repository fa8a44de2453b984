// The dialing side on real sockets on 127.0.0.1: pending messages, the
// handshake limit, leaving, and the reconnecting client's redials in
// virtual time.
#include "kestrovale/session/reconnecting_client_transport.h"
#include "kestrovale/session/websocket_client_transport.h"
#include "kestrovale/session/websocket_host_transport.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "held_workers.h"
#include "kestrovale/session/lan_key_exchange.h"
#include "kestrovale/session/testing/faulty_link.h"
#include "lan_test_support.h"

#include <QWebSocketServer>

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

// Puts a FaultyLink between the clients and a real host, so a test can delay, drop or cut traffic
// on the way. Host, link and clients share one virtual clock, so their timeouts pass only when a
// test advances it, while socket traffic still needs waitUntil or settle. The log refers to the
// host and is declared after it, so it is destroyed first.
class ClientTransportTest : public testing::TestFixture
{
protected:
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    std::unique_ptr<WebSocketHostTransport> host;
    std::unique_ptr<StreamLog> hostLog;
    std::unique_ptr<FaultyLink> link;

    void SetUp() override
    {
        host = std::move(WebSocketHostTransport::bind(QHostAddress::LocalHost,
                                                      {.timers = clock, .clock = clock}))
                   .value();
        hostLog = std::make_unique<StreamLog>(*host);
        // The link needs the port the host was given, so the host has to be bound first.
        link = std::make_unique<FaultyLink>(host->port(), clock);
    }
    void TearDown() override { finish(host->close()); }

    std::unique_ptr<WebSocketClientTransport> dial()
    {
        // Returns once the socket is open, which can be before the key exchange is done; tests
        // that delay or drop the host's offer rely on this.
        return std::move(resultOf(WebSocketClientTransport::connect(link->url(), {.timers = clock}))).value();
    }
    std::unique_ptr<ReconnectingClientTransport> dialKeepingUp()
    {
        return std::move(resultOf(ReconnectingClientTransport::connect(link->url(), {.timers = clock})))
            .value();
    }
    // Expects a log holding only SessionBye messages, since std::get throws on any other type. A
    // missing reason shows up as an empty string.
    static QStringList reasons(const StreamLog &log)
    {
        QStringList out;
        for (const SessionEnvelope &envelope : log.envelopes)
            out.append(std::get<SessionBye>(envelope.body).reason.value_or(QString()));
        return out;
    }
    // Leaves time for something unwanted to arrive before a test asserts that it didn't. It
    // doesn't move the virtual clock.
    void settle() { testing::spin(50ms); }
};

TEST_F(ClientTransportTest, MessagesBeforeTheChannelLeaveInOrderRightAfterItAndANinthIsLost)
{
    link->delayNext(Direction::ToClient, 1s); // the host's key offer
    auto client = dial();
    StreamLog log(*client);
    // Eight messages are kept while the channel is pending. The ninth is refused rather than
    // pushing out the oldest, so "1" to "8" arrive and "9" doesn't.
    for (int i = 1; i <= 9; ++i)
        client->send(SessionBye{.reason = QString::number(i)});
    settle();
    EXPECT_TRUE(log.lines.isEmpty());
    clock->advance(1s);
    ASSERT_TRUE(waitUntil([&] { return hostLog->envelopes.size() == 8; }));
    // The wait above ends at the eighth message; this gives a ninth the chance to show up and fail
    // the test.
    settle();
    EXPECT_EQ(reasons(*hostLog),
              (QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs, u"8"_qs}));
    EXPECT_EQ(log.lines, QStringList{u"+host"_qs});
    finish(client->close());
}

TEST_F(ClientTransportTest, MessagesGivenBeforeTheChannelLeaveAheadOfOneSentWhenTheHostConnects)
{
    link->delayNext(Direction::ToClient, 1s); // the host's key offer
    auto client = dial();
    // Sends from inside the connect event itself. If that event came before the waiting messages
    // were flushed, "3" would arrive ahead of "1" and "2".
    QObject::connect(client.get(), &SessionTransport::peerEvent, [&](const TransportPeerEvent &event) {
        if (event.connected)
            client->send(SessionBye{.reason = u"3"_qs});
    });
    client->send(SessionBye{.reason = u"1"_qs});
    client->send(SessionBye{.reason = u"2"_qs});
    settle();
    clock->advance(1s);
    ASSERT_TRUE(waitUntil([&] { return hostLog->envelopes.size() == 3; }));
    EXPECT_EQ(reasons(*hostLog), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}));
    finish(client->close());
}

TEST_F(ClientTransportTest, AHostsFirstMessageOver64KiBEndsTheConnectionBeforeTheKeyExchange)
{
    // A server that answers with a large text and then a valid key offer:
    // without the limit the text would be read, ignored, and the offer
    // accepted.
    QWebSocketServer spoof(QString(), QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(spoof.listen(QHostAddress::LocalHost));
    const std::optional<LanKeyExchange> own = LanKeyExchange::generate();
    ASSERT_TRUE(own);
    std::unique_ptr<QWebSocket> accepted;
    QObject::connect(&spoof, &QWebSocketServer::newConnection, [&] {
        // Qt makes the pending socket a child of the server. The pointer is declared after the
        // server, so it deletes the socket first and the server doesn't delete it again.
        accepted.reset(spoof.nextPendingConnection());
        // Once the client has offered its key, so the connection is set up.
        QObject::connect(accepted.get(), &QWebSocket::textMessageReceived, [&] {
            // 100,000 one-byte characters exceed the limit of 65,536 bytes.
            accepted->sendTextMessage(QString(100'000, u'x'));
            accepted->sendTextMessage(SessionCodec::encode(SessionKeyOffer{.key = own->publicKeyText()}));
        });
    });
    auto client = std::move(resultOf(WebSocketClientTransport::connect(
                                QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(spoof.serverPort())),
                                {.timers = clock})))
                      .value();
    StreamLog log(*client);
    ASSERT_TRUE(waitUntil([&] { return !log.lines.isEmpty(); }));
    settle();
    // A lone "-host" without a "+host" before it shows that the valid offer behind the large text
    // was never taken up.
    EXPECT_EQ(log.lines, QStringList{u"-host"_qs});
    finish(client->close());
}

TEST_F(ClientTransportTest, AReconnectingClientDestroyedWhileADroppedConnectionOpensALargeFrameStaysQuiet)
{
    auto client = dialKeepingUp();
    // The exchange must be over before the next frame is delayed, or the delay would hit a
    // handshake message instead of the large one.
    ASSERT_TRUE(waitUntil([&] { return hostLog->events().size() == 1; }));
    // The large frame waits in the link until the workers are held, so its
    // opening is still on a worker when the link drops.
    link->delayNext(Direction::ToClient, 1s);
    finish(host->sendTo(u"peer-1"_qs, SessionBye{.reason = QString(100'000, u'x')}));
    int delivered = 0;
    {
        // Workers stay held until this scope ends, which is after the client has been destroyed.
        testing::HeldWorkers held;
        QObject::connect(client.get(), &SessionTransport::incoming, [&] { ++delivered; });
        clock->advance(1s);
        // Lets the released frame reach the client before the link is cut.
        settle();
        link->cutAll();
        settle();
        finish(client->close());
        client.reset();
    }
    // The worker ends now and its frame must find nobody to hand it to.
    settle();
    EXPECT_EQ(delivered, 0);
}

TEST_F(ClientTransportTest, AHostThatNeverAnswersIsLeftAfterTenSeconds)
{
    link->dropNext(Direction::ToClient);
    auto client = dial();
    StreamLog log(*client);
    // Stops one second short of the limit to show the connection is still open at 9 s; the next
    // advance completes the 10 s.
    clock->advance(9s);
    settle();
    EXPECT_EQ(link->openCount(), 1);
    clock->advance(1s);
    ASSERT_TRUE(waitUntil([&] { return log.lines == QStringList{u"-host"_qs}; }));
    EXPECT_EQ(client->bindingFor(u"host"_qs), std::nullopt);
    finish(client->close());
}

TEST_F(ClientTransportTest, TheHostsLeaveFollowsItsLastMessagesAndCloseEmitsNone)
{
    auto client = dial();
    StreamLog log(*client);
    // The host can address peer-1 only once it has seen it connect.
    ASSERT_TRUE(waitUntil([&] { return hostLog->events().size() == 1; }));
    finish(host->sendTo(u"peer-1"_qs, SessionBye{.reason = u"a"_qs}));
    finish(host->sendTo(u"peer-1"_qs, SessionBye{.reason = u"b"_qs}));
    finish(host->disconnect(u"peer-1"_qs));
    ASSERT_TRUE(waitUntil([&] { return log.lines.size() == 4; }));
    EXPECT_EQ(log.lines, (QStringList{u"+host"_qs, u"host: bye"_qs, u"host: bye"_qs, u"-host"_qs}));

    auto quiet = dial();
    StreamLog quietLog(*quiet);
    ASSERT_TRUE(waitUntil([&] { return quietLog.lines.size() == 1; }));
    // A message to a peer other than the host goes nowhere, which the empty host log at the end
    // confirms.
    finish(quiet->sendTo(u"someone"_qs, SessionBye{}));
    finish(quiet->close());
    finish(client->close());
    settle();
    // The client's own close adds no "-host"; only a loss it didn't ask for is reported.
    EXPECT_EQ(quietLog.lines, QStringList{u"+host"_qs});
    EXPECT_EQ(hostLog->envelopes.size(), 0);
}

TEST_F(ClientTransportTest, AFirstOpenThatFailsFailsTheConnectWithoutARedial)
{
    link->setRefusing(true);
    EXPECT_FALSE(resultOf(WebSocketClientTransport::connect(link->url(), {.timers = clock})).ok());
    EXPECT_FALSE(resultOf(ReconnectingClientTransport::connect(link->url(), {.timers = clock})).ok());
    // A redial would have to wait on a timer, so none pending means none is planned.
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST(ReconnectingClientTransport, RedialsWaitLongerEachTimeUpToFiveSeconds)
{
    // The delay doubles from 500 ms and is capped: attempt 3 gives 4000, and attempt 4 would give
    // 8000 but stays at 5000.
    const std::vector<qint64> expected = {500, 1000, 2000, 4000, 5000, 5000, 5000, 5000, 5000, 5000};
    for (int attempts = 0; attempts < int(expected.size()); ++attempts)
        EXPECT_EQ(ReconnectingClientTransport::redialDelay(attempts).count(),
                  expected[std::size_t(attempts)]);
}

TEST_F(ClientTransportTest, AReconnectingClientRedialsAHostThatNeverAnswersWithGrowingDelays)
{
    auto client = dialKeepingUp();
    StreamLog log(*client);
    ASSERT_TRUE(waitUntil([&] { return log.lines.size() == 1; }));
    // From now on the host's offers are lost.
    for (int i = 0; i < 8; ++i)
        link->dropNext(Direction::ToClient);
    link->cutAll();
    for (const auto delay : {500ms, 1000ms, 2000ms, 4000ms, 5000ms}) {
        // The timer must exist before the clock moves, otherwise the advance would pass it by.
        // Matching its exact length also checks the growth.
        ASSERT_TRUE(waitUntil([&] { return clock->hasPendingTimerOf(delay); })) << delay.count();
        // Read before the advance so that exactly one new connection can be counted for each
        // delay.
        const int accepted = link->acceptedCount();
        clock->advance(delay);
        ASSERT_TRUE(waitUntil([&] { return link->acceptedCount() == accepted + 1; }));
        clock->advance(10s); // no offer: the handshake limit closes it
        ASSERT_TRUE(waitUntil([&] { return link->openCount() == 0; }));
    }
    // The five failed redials add no events, because the host never became present again.
    EXPECT_EQ(log.events(), (QStringList{u"+host"_qs, u"-host"_qs}));
    finish(client->close());
}

TEST_F(ClientTransportTest, AReconnectingClientComesBackAndItsPresenceAlternates)
{
    auto client = dialKeepingUp();
    StreamLog log(*client);
    ASSERT_TRUE(waitUntil([&] { return log.lines.size() == 1; }));
    for (int drop = 0; drop < 2; ++drop) {
        link->cutAll();
        // The second drop also waits 500 ms, not 1000.
        ASSERT_TRUE(waitUntil([&] { return clock->hasPendingTimerOf(500ms); }));
        clock->advance(500ms); // a completed exchange starts the delays over
        // Each round adds a "-host" and a "+host" to the first line, giving 3 and then 5.
        ASSERT_TRUE(waitUntil([&] { return log.lines.size() == 3 + 2 * drop; }));
    }
    EXPECT_EQ(log.lines, (QStringList{u"+host"_qs, u"-host"_qs, u"+host"_qs, u"-host"_qs, u"+host"_qs}));
    // Every connection gets a new peer id at the host, so the first dial and two redials end at
    // peer-3. Both ends must hold the same binding for it.
    EXPECT_EQ(client->bindingFor(u"host"_qs), host->bindingFor(u"peer-3"_qs));
    finish(client->close());
    settle();
    EXPECT_EQ(log.lines.size(), 5);
    // Closing must not leave a redial waiting.
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

} // namespace
} // namespace kestrovale
