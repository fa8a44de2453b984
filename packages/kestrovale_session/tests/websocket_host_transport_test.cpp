// The LAN server on real sockets on 127.0.0.1: admission and its limits,
// the key exchange, intake, sending, dropping and closing, with timers in
// virtual time.
#include "kestrovale/session/websocket_host_transport.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/session/lan_key_exchange.h"
#include "kestrovale/session/websocket_client_transport.h"
#include "lan_test_support.h"

#include <gtest/gtest.h>

#include <QTcpSocket>

#include <algorithm>
#include <vector>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;
using testing::finish;
using testing::resultOf;
using testing::StreamLog;
using testing::waitUntil;

class WebSocketHostTransportTest : public testing::TestFixture
{
protected:
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    std::unique_ptr<WebSocketHostTransport> host;
    std::unique_ptr<StreamLog> log;
    std::vector<std::unique_ptr<WebSocketClientTransport>> clients;

    void SetUp() override
    {
        auto bound = WebSocketHostTransport::bind(QHostAddress::LocalHost, {.timers = clock, .clock = clock});
        ASSERT_TRUE(bound.ok());
        host = std::move(bound).value();
        log = std::make_unique<StreamLog>(*host);
    }
    void TearDown() override
    {
        for (auto &client : clients)
            finish(client->close());
        finish(host->close());
    }

    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(host->port())); }

    /// A client whose key exchange the host has completed.
    WebSocketClientTransport &join()
    {
        const qsizetype before = log->events().size();
        auto client = resultOf(WebSocketClientTransport::connect(url(), {.timers = clock}));
        EXPECT_TRUE(client.ok());
        clients.push_back(std::move(client).value());
        WebSocketClientTransport &joined = *clients.back();
        EXPECT_TRUE(waitUntil([&] {
            return log->events().size() > before && joined.bindingFor(u"host"_qs);
        }));
        return joined;
    }

    /// Virtual time passes in steps, the loop turning between them so that
    /// pings are answered as they would be.
    void pass(std::chrono::milliseconds duration)
    {
        for (auto left = duration; left > 0ms; left -= std::min(left, std::chrono::milliseconds(2s))) {
            clock->advance(std::min(left, std::chrono::milliseconds(2s)));
            testing::spin(20ms);
        }
    }

    QByteArray upgradeStatus() { return testing::statusLineFor(host->port(), testing::upgradeRequest()); }
};

TEST_F(WebSocketHostTransportTest, APlainRequestGets403AndAnyPathUpgrades)
{
    EXPECT_EQ(testing::statusLineFor(host->port(), "GET / HTTP/1.1\r\nHost: x\r\n\r\n"),
              "HTTP/1.1 403 Forbidden");
    EXPECT_EQ(testing::statusLineFor(host->port(),
                                     "GET /some/where HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                     "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                     "Sec-WebSocket-Version: 13\r\n\r\n"),
              "HTTP/1.1 101 Switching Protocols");
    // An upgrade the WebSocket layer refuses (no key) is abandoned.
    EXPECT_NE(testing::statusLineFor(host->port(),
                                     "GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n"),
              "HTTP/1.1 101 Switching Protocols");
    EXPECT_TRUE(log->lines.isEmpty());
}

TEST_F(WebSocketHostTransportTest, TheFortyFirstSocketGets503WhileFortyAreOpen)
{
    for (int i = 0; i < 30; ++i)
        join();
    pass(61s); // the address's connection window moves on
    for (int i = 0; i < 10; ++i)
        join();
    EXPECT_EQ(log->events().size(), 40);
    EXPECT_EQ(upgradeStatus(), "HTTP/1.1 503 Service Unavailable");

    finish(clients.front()->close());
    clients.erase(clients.begin());
    ASSERT_TRUE(waitUntil([&] { return log->events().size() == 41; }));
    EXPECT_EQ(upgradeStatus(), "HTTP/1.1 101 Switching Protocols");
}

TEST_F(WebSocketHostTransportTest, ANinthPendingHandshakeGets503UntilTheTimerClosesTheFirstEight)
{
    std::vector<std::unique_ptr<QWebSocket>> silent;
    for (int i = 0; i < 8; ++i) {
        silent.push_back(testing::openRawSocket(host->port()));
        ASSERT_EQ(silent.back()->state(), QAbstractSocket::ConnectedState);
    }
    EXPECT_EQ(upgradeStatus(), "HTTP/1.1 503 Service Unavailable");

    clock->advance(10s);
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(silent.begin(), silent.end(), [](const auto &socket) {
            return socket->state() == QAbstractSocket::UnconnectedState;
        });
    }));
    EXPECT_EQ(upgradeStatus(), "HTTP/1.1 101 Switching Protocols");
    EXPECT_TRUE(log->lines.isEmpty()); // never announced, so never reported gone
}

/// TCP connections to the port, each already holding the bytes it sent
/// when the server's loop first turns to them.
std::vector<std::unique_ptr<QTcpSocket>> connectAll(quint16 port, int count, const QByteArray &request)
{
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < count; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(socket->waitForConnected(5000));
        if (!request.isEmpty()) {
            socket->write(request);
            EXPECT_TRUE(socket->waitForBytesWritten(5000));
        }
        sockets.push_back(std::move(socket));
    }
    return sockets;
}

int stillConnected(const std::vector<std::unique_ptr<QTcpSocket>> &sockets)
{
    return int(std::count_if(sockets.begin(), sockets.end(), [](const auto &socket) {
        return socket->state() == QAbstractSocket::ConnectedState;
    }));
}

TEST_F(WebSocketHostTransportTest, ASeventeenthConnectionStillSendingItsHeadIsClosedUnanswered)
{
    auto idle = connectAll(host->port(), WebSocketHostTransport::maxPendingHeads, {});
    testing::spin(50ms);
    EXPECT_EQ(upgradeStatus(), "");
    EXPECT_EQ(stillConnected(idle), WebSocketHostTransport::maxPendingHeads);

    idle.front()->abort();
    idle.erase(idle.begin());
    testing::spin(50ms);
    EXPECT_EQ(upgradeStatus(), "HTTP/1.1 101 Switching Protocols");
}

TEST_F(WebSocketHostTransportTest, HeadsReadInOneTurnStillLeaveAtMostEightHandshakesPending)
{
    auto upgrades = connectAll(host->port(), 12, testing::upgradeRequest());
    testing::spin(200ms);
    EXPECT_EQ(stillConnected(upgrades), WebSocketHostTransport::maxPendingHandshakes);
}

/// One masked WebSocket text frame, as a client sends it.
QByteArray clientTextFrame(const QByteArray &payload)
{
    QByteArray frame("\x81", 1);
    if (payload.size() < 126) {
        frame.append(char(0x80 | payload.size()));
    } else {
        frame.append(char(0x80 | 126));
        frame.append(char(payload.size() >> 8));
        frame.append(char(payload.size() & 0xff));
    }
    frame.append(QByteArray(4, '\0')); // a zero mask leaves the payload as it is
    frame.append(payload);
    return frame;
}

TEST_F(WebSocketHostTransportTest, ClosingWaitsForPeersThatStoppedReadingAllAtOnce)
{
    // Peers that offer their key and then read nothing more: once a large
    // message fills their windows, each close waits its whole 3 seconds.
    std::vector<std::unique_ptr<QTcpSocket>> stalled;
    for (int i = 0; i < 3; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        socket->setReadBufferSize(4096); // full, the socket stops reading
        socket->connectToHost(QHostAddress::LocalHost, host->port());
        ASSERT_TRUE(socket->waitForConnected(5000));
        const std::optional<LanKeyExchange> own = LanKeyExchange::generate();
        ASSERT_TRUE(own);
        socket->write(testing::upgradeRequest());
        ASSERT_TRUE(waitUntil([&] { return socket->bytesAvailable() > 0; })); // the 101
        socket->write(
            clientTextFrame(SessionCodec::encode(SessionKeyOffer{.key = own->publicKeyText()}).toUtf8()));
        ASSERT_TRUE(waitUntil([&] { return log->events().size() == i + 1; }));
        stalled.push_back(std::move(socket));
    }
    finish(host->send(SessionBye{.reason = QString(8 * 1024 * 1024, u'x')}));
    testing::spin(100ms);

    bool closed = false;
    auto watch = [](QCoro::Task<> &inner, bool &flag) -> QCoro::Task<> {
        co_await inner;
        flag = true;
    };
    QCoro::Task<> closing = host->close();
    const QCoro::Task<> watching = watch(closing, closed);
    testing::spin(50ms);
    EXPECT_FALSE(closed);
    clock->advance(3s);
    EXPECT_TRUE(waitUntil([&] { return closed; }));
    clock->advance(6s); // what a close one after another would still wait for
    EXPECT_TRUE(waitUntil([&] { return closed; }));
}

TEST_F(WebSocketHostTransportTest, ThirtyUpgradesAMinuteFromOneAddressThenOneMoreAMinuteLater)
{
    for (int i = 0; i < 30; ++i) {
        join();
        finish(clients.back()->close());
        clients.pop_back();
    }
    EXPECT_EQ(upgradeStatus(), "HTTP/1.1 503 Service Unavailable");
    pass(60s);
    EXPECT_EQ(upgradeStatus(), "HTTP/1.1 503 Service Unavailable"); // the first is exactly at the edge
    pass(2ms);
    EXPECT_EQ(upgradeStatus(), "HTTP/1.1 101 Switching Protocols");
}

TEST_F(WebSocketHostTransportTest, FifteenFailedAuthenticationsLockTheAddressOut)
{
    for (int i = 1; i <= 15; ++i) {
        join();
        finish(host->disconnect(QStringLiteral("peer-%1").arg(i), true));
    }
    EXPECT_EQ(upgradeStatus(), "HTTP/1.1 503 Service Unavailable");
    pass(300s);
    pass(2ms);
    EXPECT_EQ(upgradeStatus(), "HTTP/1.1 101 Switching Protocols");
}

TEST_F(WebSocketHostTransportTest, AFirstMessageOtherThanAKeyOfferClosesThePeerUnannounced)
{
    for (const QString &first : {SessionCodec::encode(SessionHello{}),
                                 SessionCodec::encode(SessionKeyOffer{.key = u"not a key"_qs})}) {
        auto socket = testing::openRawSocket(host->port());
        socket->sendTextMessage(first);
        EXPECT_TRUE(waitUntil([&] { return socket->state() == QAbstractSocket::UnconnectedState; }));
    }
    EXPECT_TRUE(log->lines.isEmpty());
}

TEST_F(WebSocketHostTransportTest, AMessageToAPeerBeforeItsKeyExchangeIsLost)
{
    auto socket = testing::openRawSocket(host->port());
    QStringList received;
    QObject::connect(socket.get(), &QWebSocket::textMessageReceived,
                     [&](const QString &text) { received.append(text); });
    finish(host->sendTo(u"peer-1"_qs, SessionBye{}));
    finish(host->send(SessionBye{}));
    EXPECT_EQ(host->bindingFor(u"peer-1"_qs), std::nullopt);

    const std::optional<LanKeyExchange> own = LanKeyExchange::generate();
    ASSERT_TRUE(own);
    socket->sendTextMessage(SessionCodec::encode(SessionKeyOffer{.key = own->publicKeyText()}));
    ASSERT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
    testing::spin(50ms);
    ASSERT_EQ(received.size(), 1);
    EXPECT_TRUE(std::holds_alternative<SessionKeyOffer>(*SessionCodec::decode(received.front())));
}

TEST_F(WebSocketHostTransportTest, WhatDoesNotOpenIsIgnoredAndThePeerStays)
{
    auto socket = testing::openRawSocket(host->port());
    std::optional<LanChannel> channel;
    const std::optional<LanKeyExchange> own = LanKeyExchange::generate();
    ASSERT_TRUE(own);
    QObject::connect(socket.get(), &QWebSocket::textMessageReceived, [&](const QString &text) {
        if (const auto offer = SessionCodec::decode(text); offer && !channel)
            channel = own->accept(std::get<SessionKeyOffer>(*offer).key, false);
    });
    socket->sendTextMessage(SessionCodec::encode(SessionKeyOffer{.key = own->publicKeyText()}));
    ASSERT_TRUE(waitUntil([&] { return channel.has_value(); }));
    EXPECT_EQ(host->bindingFor(u"peer-1"_qs), channel->channelId());
    EXPECT_EQ(host->remoteAddressOf(u"peer-1"_qs), u"127.0.0.1"_qs);

    socket->sendTextMessage(u"{not json"_qs);
    socket->sendBinaryMessage(QByteArray("\x01\x02"));
    socket->sendTextMessage(SessionCodec::encode(SessionHello{}));
    socket->sendTextMessage(SessionCodec::encode(SessionKeyOffer{.key = own->publicKeyText()}));
    socket->sendTextMessage(
        SessionCodec::encode(SessionEncryptedFrame{.nonce = u"AAAAAAAAAAAAAAAA"_qs,
                                                   .body = u"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"_qs}));
    socket->sendTextMessage(*resultOf(channel->seal(SessionBye{.reason = u"still here"_qs})));
    ASSERT_TRUE(waitUntil([&] { return log->envelopes.size() == 1; }));
    EXPECT_EQ(log->lines, (QStringList{u"+peer-1"_qs, u"peer-1: bye"_qs}));
}

TEST_F(WebSocketHostTransportTest, ThreeFramesThenACloseAreDeliveredBeforeTheLeave)
{
    WebSocketClientTransport &client = join();
    for (int i = 0; i < 3; ++i)
        finish(client.send(SessionBye{.reason = QString::number(i)}));
    finish(client.close());
    ASSERT_TRUE(waitUntil([&] { return log->lines.size() == 5; })) << log->lines.join(u',').toStdString();
    EXPECT_EQ(log->lines,
              (QStringList{u"+peer-1"_qs, u"peer-1: bye"_qs, u"peer-1: bye"_qs, u"peer-1: bye"_qs,
                           u"-peer-1"_qs}));
    EXPECT_EQ(std::get<SessionBye>(log->envelopes[2].body).reason, u"2"_qs);
}

TEST_F(WebSocketHostTransportTest, SendReachesEveryUsablePeerAndSendToOnlyItsOwn)
{
    WebSocketClientTransport &first = join();
    WebSocketClientTransport &second = join();
    StreamLog firstLog(first);
    StreamLog secondLog(second);
    finish(host->send(SessionBye{.reason = u"all"_qs}));
    finish(host->sendTo(u"peer-2"_qs, SessionBye{.reason = u"you"_qs}));
    finish(host->sendTo(u"peer-9"_qs, SessionBye{}));
    ASSERT_TRUE(waitUntil([&] { return firstLog.envelopes.size() == 1 && secondLog.envelopes.size() == 2; }));
    EXPECT_EQ(std::get<SessionBye>(secondLog.envelopes[1].body).reason, u"you"_qs);
    EXPECT_EQ(first.bindingFor(u"host"_qs), host->bindingFor(u"peer-1"_qs));
    EXPECT_NE(first.bindingFor(u"host"_qs), second.bindingFor(u"host"_qs));
}

TEST_F(WebSocketHostTransportTest, ALargeMessageIsAcceptedOnlyOnceThePeerIsAdmitted)
{
    const SessionBye large{.reason = QString(100'000, u'x')};
    WebSocketClientTransport &stranger = join();
    finish(stranger.send(large));
    ASSERT_TRUE(waitUntil([&] { return log->events().contains(u"-peer-1"_qs); }));
    EXPECT_TRUE(log->envelopes.isEmpty());

    WebSocketClientTransport &member = join();
    host->admit(u"peer-2"_qs);
    finish(member.send(large));
    ASSERT_TRUE(waitUntil([&] { return log->envelopes.size() == 1; }));
    EXPECT_EQ(std::get<SessionBye>(log->envelopes[0].body).reason, large.reason);
    EXPECT_FALSE(log->events().contains(u"-peer-2"_qs));
}

TEST_F(WebSocketHostTransportTest, ClosingEmitsNoLeaveAndThePortAcceptsNoMore)
{
    join();
    join();
    finish(host->close());
    testing::spin(50ms);
    EXPECT_EQ(log->events(), (QStringList{u"+peer-1"_qs, u"+peer-2"_qs}));
    EXPECT_EQ(upgradeStatus(), "");
}

TEST_F(WebSocketHostTransportTest, PeerNumbersAreNeverReused)
{
    join();
    finish(clients.back()->close());
    ASSERT_TRUE(waitUntil([&] { return log->events().size() == 2; }));
    join();
    EXPECT_EQ(log->events(), (QStringList{u"+peer-1"_qs, u"-peer-1"_qs, u"+peer-2"_qs}));
}

} // namespace
} // namespace kestrovale
