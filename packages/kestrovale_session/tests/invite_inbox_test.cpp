// The invite inbox and its dialer on real sockets on 127.0.0.1: one sealed
// dial per connection, its answer, the inbox's limits and the dialer's
// verdicts, with timers in virtual time.
#include "kestrovale/core/testing/closed_local_port.h"
#include "kestrovale/session/invite_inbox.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/session/invite_dialer.h"
#include "kestrovale/session/sealed_dial_replay_guard.h"
#include "lan_test_support.h"

#include <QWebSocketServer>

#include <gtest/gtest.h>

#include <vector>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;
using testing::finish;
using testing::resultOf;
using testing::waitUntil;

const QString sender = u"desk-7"_qs;
const QString token = u"proof-token-1"_qs;

SessionInvite invite()
{
    return {.host = u"192.168.1.20"_qs, .port = 40123, .pin = u"4821"_qs, .version = 4};
}

class InviteInboxTest : public testing::TestFixture
{
protected:
    std::shared_ptr<testing::VirtualClock> time = std::make_shared<testing::VirtualClock>();
    std::shared_ptr<SealedDialReplayGuard> guard = std::make_shared<SealedDialReplayGuard>(
        SealedDialReplayGuard::Settings{.clock = time, .path = {}});
    QStringList listed{token};
    InviteInbox::Readiness readiness;
    std::unique_ptr<InviteInbox> inbox;
    QList<ReceivedInvite> received;
    InviteDialer dialer{{.timers = time, .clock = time}};

    void SetUp() override { bind(); }
    void TearDown() override
    {
        if (inbox)
            inbox->close();
        // Sockets the inbox dropped are deleted on the loop.
        testing::spin(20ms);
    }

    void bind()
    {
        auto bound = InviteInbox::bind(QHostAddress::LocalHost,
                                       [this](const QString &from) {
                                           return from == sender ? listed : QStringList();
                                       },
                                       guard, {.timers = time, .clock = time, .readiness = readiness});
        ASSERT_TRUE(bound.ok());
        inbox = std::move(bound).value();
        QObject::connect(inbox.get(), &InviteInbox::invited,
                         [this](const ReceivedInvite &invited) { received.append(invited); });
    }

    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(inbox->port())); }
    QString sealed() const { return SealedDial::seal(sender, invite(), token, *time).value(); }
    InviteDialResult deliver(const QString &envelope) { return resultOf(dialer.deliver(url(), envelope)); }

    /// What the inbox answers a raw socket's text, or "" when it closes
    /// without an answer.
    static QString answerTo(QWebSocket &socket)
    {
        QString answer;
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [&](const QString &text) { answer = text; });
        static_cast<void>(waitUntil([&] {
            return !answer.isEmpty() || socket.state() == QAbstractSocket::UnconnectedState;
        }));
        return answer;
    }
};

TEST_F(InviteInboxTest, ADialThatOpensIsAcceptedAndHandedOn)
{
    EXPECT_EQ(resultOf(dialer.sendDiagnosed(url(), invite(), sender, token)), InviteDialResult::connected);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.front(), (ReceivedInvite{.senderId = sender, .invite = invite(), .token = token}));
}

TEST_F(InviteInboxTest, AnUnlistedTokenIsRefusedAndTheSameEnvelopeOpensOnceListedAgain)
{
    const QString envelope = sealed();
    listed = {u"another"_qs};
    EXPECT_EQ(deliver(envelope), InviteDialResult::rejected);
    listed = {token};
    EXPECT_EQ(deliver(envelope), InviteDialResult::connected);
    EXPECT_EQ(received.size(), 1);
}

TEST_F(InviteInboxTest, TheSameEnvelopeTwiceIsAcceptedOnce)
{
    const QString envelope = sealed();
    EXPECT_EQ(deliver(envelope), InviteDialResult::connected);
    EXPECT_EQ(deliver(envelope), InviteDialResult::rejected);
    EXPECT_EQ(received.size(), 1);
}

TEST_F(InviteInboxTest, AStaleEnvelopeIsRefused)
{
    const QString envelope = sealed();
    time->stepWallClock(11min);
    EXPECT_EQ(deliver(envelope), InviteDialResult::rejected);
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(InviteInboxTest, WhatIsNoEnvelopeGetsOkFalseAndAPlainRequest403)
{
    EXPECT_EQ(deliver(u"{\"v\":2}"_qs), InviteDialResult::rejected);
    const auto binary = testing::openRawSocket(inbox->port());
    binary->sendBinaryMessage(sealed().toUtf8());
    EXPECT_EQ(answerTo(*binary), u"{\"ok\":false}"_qs);
    EXPECT_EQ(testing::statusLineFor(inbox->port(), "GET / HTTP/1.1\r\nHost: x\r\n\r\n"),
              "HTTP/1.1 403 Forbidden");
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(InviteInboxTest, AnEnvelopeOfUpTo64KiBIsReadAndALargerOneClosesItsConnection)
{
    const auto largest = testing::openRawSocket(inbox->port());
    largest->sendTextMessage(QString(InviteInbox::maxEnvelopeBytes, u'x'));
    EXPECT_EQ(answerTo(*largest), u"{\"ok\":false}"_qs);

    const auto larger = testing::openRawSocket(inbox->port());
    larger->sendTextMessage(QString(InviteInbox::maxEnvelopeBytes + 1, u'x'));
    EXPECT_EQ(answerTo(*larger), QString());
    EXPECT_EQ(larger->closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
}

TEST_F(InviteInboxTest, AConnectionIdleForTenSecondsIsClosed)
{
    const auto upgraded = testing::openRawSocket(inbox->port());
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, inbox->port());
    ASSERT_TRUE(waitUntil([&] { return silent.state() == QAbstractSocket::ConnectedState; }));
    testing::spin(20ms);

    time->advance(InviteInbox::idleLimit - 1ms);
    testing::spin(50ms);
    EXPECT_EQ(upgraded->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(silent.state(), QAbstractSocket::ConnectedState);

    time->advance(1ms);
    EXPECT_TRUE(waitUntil([&] {
        return upgraded->state() == QAbstractSocket::UnconnectedState
            && silent.state() == QAbstractSocket::UnconnectedState;
    }));
}

TEST_F(InviteInboxTest, OneAddressGetsThirtyConnectionsAMinute)
{
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(testing::statusLineFor(inbox->port(), testing::upgradeRequest()),
                  "HTTP/1.1 101 Switching Protocols")
            << i;
    EXPECT_EQ(testing::statusLineFor(inbox->port(), testing::upgradeRequest()),
              "HTTP/1.1 503 Service Unavailable");
    time->advance(61s);
    EXPECT_EQ(testing::statusLineFor(inbox->port(), testing::upgradeRequest()),
              "HTTP/1.1 101 Switching Protocols");
}

TEST_F(InviteInboxTest, AnUpgradeGets503WhileTheInboxIsFull)
{
    std::vector<std::unique_ptr<QWebSocket>> open;
    for (int i = 0; i < InviteInbox::maxOpenConnections; ++i) {
        open.push_back(testing::openRawSocket(inbox->port()));
        ASSERT_EQ(open.back()->state(), QAbstractSocket::ConnectedState);
    }
    testing::spin(20ms);
    EXPECT_EQ(testing::statusLineFor(inbox->port(), testing::upgradeRequest()),
              "HTTP/1.1 503 Service Unavailable");
    open.front()->close();
    ASSERT_TRUE(waitUntil([&] { return open.front()->state() == QAbstractSocket::UnconnectedState; }));
    testing::spin(20ms);
    EXPECT_EQ(deliver(sealed()), InviteDialResult::connected);
}

TEST_F(InviteInboxTest, ConnectionsThatNeverSendAHeadHoldAtMostSixteenPlaces)
{
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < InviteInbox::maxOpenConnections; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, inbox->port());
        ASSERT_TRUE(idle.back()->waitForConnected(5000));
    }
    testing::spin(50ms);
    EXPECT_EQ(testing::statusLineFor(inbox->port(), testing::upgradeRequest()), "");

    idle.front()->abort();
    testing::spin(50ms);
    EXPECT_EQ(testing::statusLineFor(inbox->port(), testing::upgradeRequest()),
              "HTTP/1.1 101 Switching Protocols");
}

TEST_F(InviteInboxTest, TheReadinessWaitComesBeforeTheTokensAreAsked)
{
    inbox->close();
    listed = {};
    readiness = [this]() -> QCoro::Task<> {
        auto loaded = delay(*time, 1s);
        co_await loaded;
        listed = {token};
    };
    bind();
    QCoro::Task<InviteDialResult> dialing = dialer.deliver(url(), sealed());
    testing::spin(50ms);
    EXPECT_TRUE(received.isEmpty());
    time->advance(1s);
    EXPECT_EQ(resultOf(std::move(dialing)), InviteDialResult::connected);
    EXPECT_EQ(received.size(), 1);
}

TEST_F(InviteInboxTest, ClosingDropsOpenConnectionsAndRefusesNewOnes)
{
    const auto upgraded = testing::openRawSocket(inbox->port());
    ASSERT_EQ(upgraded->state(), QAbstractSocket::ConnectedState);
    testing::spin(20ms);
    inbox->close();
    EXPECT_FALSE(inbox->isOpen());
    EXPECT_TRUE(waitUntil([&] { return upgraded->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(resultOf(dialer.sendDiagnosed(url(), invite(), sender, token)), InviteDialResult::unreachable);
}

TEST_F(InviteInboxTest, AnInboxThatNeverAnswersIsRejectedAfterFiveSeconds)
{
    QWebSocketServer silent(QString(), QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    std::vector<std::unique_ptr<QWebSocket>> accepted;
    QObject::connect(&silent, &QWebSocketServer::newConnection,
                     [&] { accepted.emplace_back(silent.nextPendingConnection()); });
    QCoro::Task<InviteDialResult> dialing = dialer.deliver(
        QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(silent.serverPort())), sealed());
    ASSERT_TRUE(waitUntil([&] { return !accepted.empty(); }));
    testing::spin(50ms);
    time->advance(InviteDialer::answerLimit - 1ms);
    testing::spin(50ms);
    EXPECT_FALSE(dialing.isReady());
    time->advance(1ms);
    EXPECT_EQ(resultOf(std::move(dialing)), InviteDialResult::rejected);
}

TEST_F(InviteInboxTest, AnAnswerOtherThanOkTrueIsARejection)
{
    QWebSocketServer answering(QString(), QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(answering.listen(QHostAddress::LocalHost, 0));
    QString reply;
    std::vector<std::unique_ptr<QWebSocket>> accepted;
    QObject::connect(&answering, &QWebSocketServer::newConnection, [&] {
        accepted.emplace_back(answering.nextPendingConnection());
        QWebSocket *socket = accepted.back().get();
        QObject::connect(socket, &QWebSocket::textMessageReceived,
                         [socket, &reply](const QString &) { socket->sendTextMessage(reply); });
    });
    const QUrl at(QStringLiteral("ws://127.0.0.1:%1").arg(answering.serverPort()));
    // clang-format off
    const std::vector<std::pair<QString, InviteDialResult>> rows = {
        {u"{\"ok\":true}"_qs, InviteDialResult::connected},
        {u"{\"ok\":false}"_qs, InviteDialResult::rejected},
        {u"{\"ok\":1}"_qs, InviteDialResult::rejected},
        {u"{\"ok\":\"true\"}"_qs, InviteDialResult::rejected},
        {u"[true]"_qs, InviteDialResult::rejected},
        {u"ok"_qs, InviteDialResult::rejected},
    };
    // clang-format on
    for (const auto &[answer, expected] : rows) {
        reply = answer;
        EXPECT_EQ(resultOf(dialer.deliver(at, sealed())), expected) << answer.toStdString();
    }
}

TEST_F(InviteInboxTest, NothingListeningIsUnreachable)
{
    const testing::ClosedLocalPort closed;
    EXPECT_EQ(resultOf(dialer.sendDiagnosed(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(closed.port())),
                                            invite(), sender, token)),
              InviteDialResult::unreachable);
}

} // namespace
} // namespace kestrovale
