// The presence mailbox and its dialer against the fake relay on 127.0.0.1,
// in virtual time: addresses, headers, answers, redials and terminal
// closes, and a reverse dial delivered through presence.
#include "kestrovale/core/testing/closed_local_port.h"
#include "kestrovale/session/presence_dialer.h"
#include "kestrovale/session/presence_frame.h"
#include "kestrovale/session/presence_mailbox.h"
#include "kestrovale/session/relay_http_status.h"
#include "kestrovale/session/reverse_dial_receiver.h"
#include "kestrovale/session/sealed_dial.h"
#include "kestrovale/session/sealed_dial_replay_guard.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/session/testing/fake_relay.h"
#include "lan_test_support.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;
using testing::FakeRelay;
using testing::finish;
using testing::resultOf;
using testing::waitUntil;

// The id is percent-encoded as a whole, so a slash in it becomes %2F and cannot open a new
// segment. The ids "." and ".." are refused, as a path would read them as navigation. A pv already
// in the base is replaced (pv=1 gives way to pv=4) and the fragment is dropped. Unencrypted
// schemes pass for loopback alone.
TEST(PresenceUri, TheDeviceIdIsOneSegmentAfterTheBasePathAndPvJoinsTheBaseQuery)
{
    // clang-format off
    const std::vector<std::tuple<const char *, QString, QString, std::optional<QString>>> rows = {
        {"plain", u"wss://relay.example/presence"_qs, u"desk-3"_qs,
         u"wss://relay.example/presence/desk-3?pv=4"_qs},
        {"a slash ends the path", u"wss://relay.example/presence/"_qs, u"desk-3"_qs,
         u"wss://relay.example/presence/desk-3?pv=4"_qs},
        {"no path", u"wss://relay.example"_qs, u"desk-3"_qs, u"wss://relay.example/desk-3?pv=4"_qs},
        {"the base's query stays", u"wss://relay.example/p?region=eu&pv=1#top"_qs, u"desk-3"_qs,
         u"wss://relay.example/p/desk-3?region=eu&pv=4"_qs},
        {"https is wss", u"https://relay.example/presence"_qs, u"d"_qs, u"wss://relay.example/presence/d?pv=4"_qs},
        {"loopback in the clear", u"ws://127.0.0.1:9000/presence"_qs, u"d"_qs,
         u"ws://127.0.0.1:9000/presence/d?pv=4"_qs},
        {"an id cannot add segments or a query", u"wss://relay.example/presence"_qs, u"a/../b?c#d e"_qs,
         u"wss://relay.example/presence/a%2F..%2Fb%3Fc%23d%20e?pv=4"_qs},
        {"an empty id", u"wss://relay.example/presence"_qs, u""_qs, std::nullopt},
        {"a dot", u"wss://relay.example/presence"_qs, u"."_qs, std::nullopt},
        {"two dots", u"wss://relay.example/presence"_qs, u".."_qs, std::nullopt},
        {"plain ws elsewhere", u"ws://relay.example/presence"_qs, u"d"_qs, std::nullopt},
        {"plain http elsewhere", u"http://relay.example/presence"_qs, u"d"_qs, std::nullopt},
        {"another scheme", u"ftp://relay.example/presence"_qs, u"d"_qs, std::nullopt},
        {"no host", u"wss:///presence"_qs, u"d"_qs, std::nullopt},
    };
    // clang-format on
    for (const auto &[name, base, id, expected] : rows) {
        // The fully encoded form is compared so that escapes such as %2F and %23 stay visible.
        const std::optional<QUrl> uri = presenceUri(QUrl(base), id);
        EXPECT_EQ(uri ? std::optional(uri->toString(QUrl::FullyEncoded)) : std::nullopt, expected) << name;
    }
}

class PresenceMailboxTest : public testing::TestFixture
{
protected:
    // One clock drives the dialer, the mailboxes and the replay guard. It is declared before the
    // dialer, whose initializer copies it.
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    FakeRelay relay;
    // Read from the relay's configuration, so the relay must be declared, and thereby constructed,
    // first.
    QUrl base = relay.config().presenceBase().value();
    const QString deviceId = u"desk-3"_qs;
    const QString presenceKey = u"k3y-0f-the-mailbox-xyzzy"_qs;
    PresenceDialer dialer{{.timers = clock}};

    RelayLegOptions options()
    {
        // The fixed random value makes redial delays exact, which the tests need in order to look
        // for a pending timer by its length.
        return {.timers = clock, .clock = clock, .random = [] { return 0.5; }};
    }
    /// A mailbox with its dials logged before the relay can hand one over.
    struct Logged {
        std::unique_ptr<PresenceMailbox> mailbox;
        // Shared with the signal handler, so the log stays in place while Logged itself is moved
        // out of the coroutine.
        std::shared_ptr<QStringList> bodies = std::make_shared<QStringList>();
        PresenceMailbox *operator->() const { return mailbox.get(); }
    };
    // Connects the handler in the same run that receives the mailbox, with no suspension in
    // between. Connecting only after resultOf had returned would leave a gap in which a dial could
    // arrive unheard.
    static QCoro::Task<Logged> logged(QCoro::Task<Result<std::unique_ptr<PresenceMailbox>, QString>> opening)
    {
        Result<std::unique_ptr<PresenceMailbox>, QString> made = co_await opening;
        // EXPECT rather than ASSERT, because ASSERT contains a plain return, which a coroutine
        // does not allow.
        EXPECT_TRUE(made) << (made ? std::string() : made.error().toStdString());
        Logged out;
        if (!made)
            co_return out;
        out.mailbox = std::move(made).value();
        // The handler captures the list and not the local Logged, which is gone once the coroutine
        // ends.
        QObject::connect(out.mailbox.get(), &PresenceDialSource::dialReceived,
                         [bodies = out.bodies](const ReceivedDial &dial) { bodies->append(dial.body); });
        co_return out;
    }
    Logged open(const QString &id)
    {
        Logged made = resultOf(logged(PresenceMailbox::open(base, id, presenceKey, options())));
        // The mailbox can be open before the relay has recorded its owner, and a dial sent in that
        // gap would be answered as offline.
        EXPECT_TRUE(waitUntil([&] { return relay.ownerPresent(id); }));
        return made;
    }
    Logged open() { return open(deviceId); }
    PresenceDialResult dial(const QString &body, const QUrl &to, const QString &target)
    {
        return resultOf(dialer.sendDiagnosed(to, body, u"phone-1"_qs, target));
    }
    PresenceDialResult dial(const QString &body) { return dial(body, base, deviceId); }
    /// Waits for the redial the drop scheduled after `delay`, fires it and
    /// waits until the relay has the owner back and the mailbox its socket.
    [[nodiscard]] bool redialsAfter(const PresenceMailbox &mailbox, std::chrono::milliseconds delay)
    {
        // The mailbox notices a drop only when the event loop runs. Advancing the clock before its
        // timer exists would fire nothing.
        if (!waitUntil([&] { return clock->hasPendingTimerOf(delay); }))
            return false;
        // Counted before the timer fires, so the check below accepts exactly one new request.
        const std::size_t before = relay.requests().size();
        clock->advance(delay);
        // The relay and the mailbox learn of the new connection at different moments, so both are
        // awaited. The owner is looked up under deviceId, so this helper fits only mailboxes
        // opened with that id.
        return waitUntil([&] {
            return relay.requests().size() == before + 1 && relay.ownerPresent(deviceId)
                && mailbox.isConnected();
        });
    }
};

TEST_F(PresenceMailboxTest, AnOwnerClaimsWithItsKeyHeaderAndADialReachesIt)
{
    Logged owned = open();
    EXPECT_TRUE(owned->isConnected());
    EXPECT_EQ(dial(u"sealed-1"_qs), PresenceDialResult::delivered);
    EXPECT_TRUE(resultOf(dialer.send(base, u"sealed-2"_qs, u"phone-1"_qs, deviceId)));
    // Delivered is the relay's answer to the dialer; the mailbox may still have the frame to read,
    // hence the wait.
    ASSERT_TRUE(waitUntil([&] { return owned.bodies->size() == 2; }));
    EXPECT_EQ(*owned.bodies, (QStringList{u"sealed-1"_qs, u"sealed-2"_qs}));

    // One request is the owner's and two are the dialer's, as each dial makes its own connection.
    // The check also guards the indexing below.
    ASSERT_EQ(relay.requests().size(), 3u);
    const auto &ownerHead = relay.requests()[0];
    EXPECT_EQ(ownerHead.path, u"/presence/desk-3"_qs);
    EXPECT_EQ(ownerHead.query, u"pv=4"_qs);
    EXPECT_EQ(ownerHead.headers.value("x-kestrovale-role"), "owner");
    EXPECT_EQ(ownerHead.headers.value("x-kestrovale-presence-key"), presenceKey.toUtf8());
    const auto &dialerHead = relay.requests()[1];
    EXPECT_EQ(dialerHead.path, u"/presence/desk-3"_qs);
    EXPECT_EQ(dialerHead.query, u"pv=4"_qs);
    EXPECT_EQ(dialerHead.headers.value("x-kestrovale-role"), "dialer");
    // The presence key belongs to the owner's claim and must not travel with a dial.
    EXPECT_FALSE(dialerHead.headers.contains("x-kestrovale-presence-key"));
    EXPECT_EQ(relay.presenceFramesFrom(deviceId, u"dialer"_qs).value(0),
              uR"({"t":"dial","from":"phone-1","body":"sealed-1"})"_qs);
    // The owner only listens.
    EXPECT_TRUE(relay.presenceFramesFrom(deviceId, u"owner"_qs).isEmpty());
    finish(owned->close());
}

TEST_F(PresenceMailboxTest, AFailedFirstConnectionIsTheCallersWithoutTheKeyInItsReason)
{
    relay.refuseUpgrades(403);
    Result<std::unique_ptr<PresenceMailbox>, QString> refused = resultOf(
        PresenceMailbox::open(base, deviceId, presenceKey, options()));
    ASSERT_FALSE(refused);
    // The error is text, and the status has to be recoverable from it for callers that act on the
    // code.
    EXPECT_EQ(relayHttpStatus(refused.error()), 403) << refused.error().toStdString();
    EXPECT_FALSE(refused.error().contains(presenceKey));
    // No retry of its own: the caller decides.
    EXPECT_FALSE(clock->hasPendingTimerOf(500ms));

    // A plain base to another host never carries the key anywhere.
    Result<std::unique_ptr<PresenceMailbox>, QString> plain = resultOf(
        PresenceMailbox::open(QUrl(u"ws://relay.example/presence"_qs), deviceId, presenceKey, options()));
    ASSERT_FALSE(plain);
    EXPECT_FALSE(plain.error().contains(presenceKey));
    // Still the one refused request from above.
    EXPECT_EQ(relay.requests().size(), 1u);
}

TEST_F(PresenceMailboxTest, AFrameThatIsNoDialChangesNothingAndTheNextDialArrives)
{
    Logged owned = open();
    // Each of these is wrong in shape, type or "t", and none may close the connection or reach the
    // log.
    const QString frames[] = {
        u"not json"_qs,
        uR"([{"t":"dial","from":"x","body":"b"}])"_qs,
        uR"({"t":"ack","delivered":true})"_qs,
        uR"({"t":"dial","from":"x","body":5})"_qs,
        uR"({"t":"dial","from":"x"})"_qs,
        uR"({"t":"dial","body":"b"})"_qs,
        uR"({"t":"dial","from":null,"body":"b"})"_qs,
        uR"({"t":"peer","id":"m1","connected":true})"_qs,
    };
    for (const QString &frame : frames)
        relay.sendToOwner(deviceId, frame);
    // The same JSON would be read as a dial if it came as text; as a binary message it must be
    // ignored.
    relay.sendToOwner(deviceId, uR"({"t":"dial","from":"x","body":"binary"})"_qs, true);
    // A marker: frames on one socket arrive in order, so once "after" is logged the earlier ones
    // have been dealt with.
    relay.sendToOwner(deviceId, uR"({"t":"dial","from":"x","body":"after"})"_qs);
    ASSERT_TRUE(waitUntil([&] { return !owned.bodies->isEmpty(); }));
    testing::spin(20ms);
    EXPECT_EQ(*owned.bodies, QStringList{u"after"_qs});
    EXPECT_TRUE(owned->isConnected());
    // No redial timer and no second request show that the bad frames left the connection standing.
    EXPECT_FALSE(clock->hasPendingTimerOf(500ms));
    EXPECT_EQ(relay.requests().size(), 1u);
    finish(owned->close());
}

TEST_F(PresenceMailboxTest, AFrameOverSixtyFourKibibytesIsNeverHandedOnAndTheMailboxRedials)
{
    Logged owned = open();
    // An empty body measures the fixed part of the frame. {"t":"dial","from":"x","body":""} is 33
    // characters, so a limit of 65536 would leave room for 65503. The filler letters need no
    // escaping and take one byte each, so the first frame meets the limit exactly.
    const QString frame = presenceDialFrame(u"x"_qs, QString());
    const qsizetype room = PresenceMailbox::maxFrameBytes - frame.size();
    relay.sendToOwner(deviceId, presenceDialFrame(u"x"_qs, QString(room, u'a')));
    ASSERT_TRUE(waitUntil([&] { return owned.bodies->size() == 1; }));
    EXPECT_EQ(owned.bodies->front().size(), room);
    // One byte over the limit: the body is dropped, and so is the connection.
    relay.sendToOwner(deviceId, presenceDialFrame(u"x"_qs, QString(room + 1, u'b')));
    ASSERT_TRUE(redialsAfter(*owned.mailbox, 500ms));
    // Still only the first body, so the oversized one was not handed on before the redial.
    EXPECT_EQ(owned.bodies->size(), 1);
    EXPECT_EQ(dial(u"small"_qs), PresenceDialResult::delivered);
    ASSERT_TRUE(waitUntil([&] { return owned.bodies->size() == 2; }));
    EXPECT_EQ(owned.bodies->back(), u"small"_qs);
    finish(owned->close());
}

TEST_F(PresenceMailboxTest, ATerminalCloseEndsTheMailboxAndAnyOtherIsRedialled)
{
    // clang-format off
    const std::vector<std::pair<int, std::optional<RelayVerdict>>> rows = {
        {4001, RelayVerdict::superseded}, {4002, RelayVerdict::expired},
        {4003, RelayVerdict::refused},    {4004, RelayVerdict::outdated},
        {1000, std::nullopt},             {1001, std::nullopt},
        {4000, std::nullopt},             {4005, std::nullopt},
    };
    // clang-format on
    for (const auto &[code, verdict] : rows) {
        // Names the close code in failures. The codes 4000 and 4005 sit on either side of the
        // terminal range 4001 to 4004 and must lead to a redial like 1000 and 1001.
        SCOPED_TRACE(code);
        Logged owned = open();
        // The relay's count runs on across the rows, so each row compares with its own starting
        // value.
        const std::size_t before = relay.requests().size();
        relay.closeMailbox(deviceId, code);
        ASSERT_TRUE(waitUntil([&] { return !owned->isConnected(); }));
        EXPECT_EQ(owned->verdict(), verdict);
        if (verdict) {
            testing::spin(20ms);
            EXPECT_FALSE(clock->hasPendingTimerOf(500ms));
            // The check above knows only a timer of 500 ms. Ten minutes of virtual time would also
            // set off a redial planned with another delay.
            clock->advance(10min);
            testing::spin(20ms);
            EXPECT_EQ(relay.requests().size(), before);
        } else {
            EXPECT_TRUE(redialsAfter(*owned.mailbox, 500ms));
        }
        finish(owned->close());
        EXPECT_EQ(clock->pendingTimerCount(), 0);
        // The next row opens the same id. With the old owner still recorded, open() would take it
        // for the new one and return too early.
        ASSERT_TRUE(waitUntil([&] { return !relay.ownerPresent(deviceId); }));
    }
}

TEST_F(PresenceMailboxTest, RedialsDoubleUntilAConnectionStoodThirtySeconds)
{
    // The bases double from 500 to 1000, 2000 and 4000 ms. Three quarters of them are 375, raised
    // to 500, then 750, 1500 and 3000, which are the delays awaited below.
    Logged owned = open();
    // With a jitter of 0.5 every delay is three quarters of its base, at least 500 ms.
    relay.cutMailbox(deviceId);
    ASSERT_TRUE(redialsAfter(*owned.mailbox, 500ms));
    // A refused redial climbs as well.
    relay.refuseUpgrades(503);
    relay.cutMailbox(deviceId);
    // Done by hand because redialsAfter waits for the owner to return, which a refused redial does
    // not bring about.
    ASSERT_TRUE(waitUntil([&] { return clock->hasPendingTimerOf(750ms); }));
    clock->advance(750ms);
    // The refusal covered a single upgrade, so this attempt gets through. Its timer is pending
    // only after the refused request was counted, so the helper still sees exactly one new
    // request.
    ASSERT_TRUE(redialsAfter(*owned.mailbox, 1500ms));
    // 29 seconds are not enough to start over.
    clock->advance(29s);
    relay.cutMailbox(deviceId);
    // The connection stood one second too short, so the climb continues from 1500 to 3000 ms.
    ASSERT_TRUE(redialsAfter(*owned.mailbox, 3000ms));
    // Exactly thirty seconds is enough, and the next drop starts again at the shortest delay.
    clock->advance(30s);
    relay.cutMailbox(deviceId);
    ASSERT_TRUE(redialsAfter(*owned.mailbox, 500ms));
    // The dials still come through the redialled socket.
    EXPECT_EQ(dial(u"again"_qs), PresenceDialResult::delivered);
    ASSERT_TRUE(waitUntil([&] { return owned.bodies->size() == 1; }));
    finish(owned->close());
    // Closing must also cancel whatever timer measures how long the connection has stood.
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(PresenceMailboxTest, AMailboxClosedWhileItRedialsLetsTheNewSocketGo)
{
    Logged owned = open();
    relay.cutMailbox(deviceId);
    ASSERT_TRUE(waitUntil([&] { return clock->hasPendingTimerOf(500ms); }));
    // Starts the redial, and the close follows at once, before the new socket can have connected.
    clock->advance(500ms);
    finish(owned->close());
    // The dial under way still reaches the relay as a second request, and the mailbox has to let
    // that socket go instead of taking it over.
    ASSERT_TRUE(waitUntil([&] { return relay.requests().size() == 2; }));
    // Gives the upgrade real time to finish, so that the missing owner below is not merely one
    // that has yet to appear.
    testing::spin(50ms);
    EXPECT_TRUE(waitUntil([&] { return !relay.ownerPresent(deviceId); }));
    EXPECT_FALSE(owned->isConnected());
    relay.sendToOwner(deviceId, presenceDialFrame(u"x"_qs, u"late"_qs));
    testing::spin(20ms);
    EXPECT_TRUE(owned.bodies->isEmpty());
}

TEST_F(PresenceMailboxTest, AClosedMailboxHearsNothingAndRedialsNever)
{
    Logged owned = open();
    finish(owned->close());
    ASSERT_TRUE(waitUntil([&] { return !relay.ownerPresent(deviceId); }));
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    // The relay itself is up and answers, but it has no owner to hand the dial to.
    EXPECT_EQ(dial(u"nobody home"_qs), PresenceDialResult::offline);
    clock->advance(10min);
    testing::spin(20ms);
    EXPECT_TRUE(owned.bodies->isEmpty());
    // A second close must finish as well.
    finish(owned->close());
}

// The result tells where a dial failed. A missing owner, an answer that is no proper delivery or a
// 4xx refusal is offline; a 5xx refusal or one without a usable status is serverDown; an address
// that cannot be used or reached is noNetwork.
TEST_F(PresenceMailboxTest, TheRelaysAnswerAndRefusalsDecideTheDialResult)
{
    // Opened under another id so that deviceId stays without an owner for the "no owner" row.
    Logged owned = open(u"owned"_qs);
    const testing::ClosedLocalPort closed;
    const QUrl nothingListens(u"ws://127.0.0.1:"_qs + QString::number(closed.port()) + u"/presence"_qs);
    // clang-format off
    const std::vector<std::tuple<const char *, std::function<void()>, QUrl, QString, PresenceDialResult>> rows = {
        {"the owner is connected", [] {}, base, u"owned"_qs, PresenceDialResult::delivered},
        {"no owner", [] {}, base, deviceId, PresenceDialResult::offline},
        {"delivered false", [&] { relay.setDialAnswer(uR"({"t":"ack","delivered":false})"_qs); }, base,
         u"owned"_qs, PresenceDialResult::offline},
        {"delivered as text", [&] { relay.setDialAnswer(uR"({"t":"ack","delivered":"true"})"_qs); }, base,
         u"owned"_qs, PresenceDialResult::offline},
        {"another t first", [&] { relay.setDialAnswer(uR"({"t":"dial","delivered":true})"_qs); }, base,
         u"owned"_qs, PresenceDialResult::offline},
        {"an answer over 4 KiB", [&] {
             // A valid acknowledgement apart from its length: 4096 letters of padding push it past
             // 4 KiB, so only its size can make it fail.
             relay.setDialAnswer(uR"({"t":"ack","delivered":true,"pad":")"_qs + QString(4096, u'p') + u"\"}"_qs);
         }, base, u"owned"_qs, PresenceDialResult::offline},
        {"refused 404", [&] { relay.refuseUpgrades(404); }, base, u"owned"_qs, PresenceDialResult::offline},
        {"refused 499", [&] { relay.refuseUpgrades(499); }, base, u"owned"_qs, PresenceDialResult::offline},
        {"refused 500", [&] { relay.refuseUpgrades(500); }, base, u"owned"_qs, PresenceDialResult::serverDown},
        {"refused 503", [&] { relay.refuseUpgrades(503); }, base, u"owned"_qs, PresenceDialResult::serverDown},
        {"refused without a status", [&] { relay.refuseUpgrades(101); }, base, u"owned"_qs,
         PresenceDialResult::serverDown},
        {"nothing listens", [] {}, nothingListens, u"owned"_qs, PresenceDialResult::noNetwork},
        {"a plain base elsewhere", [] {}, QUrl(u"ws://relay.example/presence"_qs), u"owned"_qs,
         PresenceDialResult::noNetwork},
        {"no mailbox name", [] {}, base, u".."_qs, PresenceDialResult::noNetwork},
    };
    // clang-format on
    for (const auto &[name, script, to, target, expected] : rows) {
        // Clears the answer scripted by the row before, which would otherwise decide this one too.
        relay.setDialAnswer(std::nullopt);
        script();
        EXPECT_EQ(dial(u"sealed"_qs, to, target), expected) << name;
    }
    finish(owned->close());
}

TEST_F(PresenceMailboxTest, ARelayThatNeverAnswersGivesOfflineAfterSixSeconds)
{
    Logged owned = open();
    relay.setHolding(true);
    // The task is kept without waiting for it, so the test can move the clock while the dial is in
    // progress.
    QCoro::Task<PresenceDialResult> dialing = dialer.sendDiagnosed(base, u"held"_qs, u"phone-1"_qs, deviceId);
    // Once the frame is at the relay, the connection is up and the wait for an answer is what
    // remains. Advancing earlier could run into the connection limit instead.
    ASSERT_TRUE(waitUntil([&] { return relay.presenceFramesFrom(deviceId, u"dialer"_qs).size() == 1; }));
    // Stops one millisecond short, so the two checks together fix the limit exactly.
    clock->advance(PresenceDialer::answerLimit - 1ms);
    testing::spin(30ms);
    EXPECT_FALSE(dialing.isReady());
    clock->advance(1ms);
    EXPECT_EQ(resultOf(std::move(dialing)), PresenceDialResult::offline);
    // A held dial does not reach the owner either, so offline is the true outcome.
    EXPECT_TRUE(owned.bodies->isEmpty());
    finish(owned->close());
}

TEST_F(PresenceMailboxTest, ARelayThatNeverUpgradesIsNoNetworkAfterSixSeconds)
{
    // Accepts TCP connections but does not answer the WebSocket handshake, so the dial gets stuck
    // before its upgrade.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // The sockets stay open as children of the server. The list only shows that a connection
    // arrived.
    std::vector<QTcpSocket *> accepted;
    QObject::connect(&silent, &QTcpServer::newConnection,
                     [&] { accepted.push_back(silent.nextPendingConnection()); });
    QCoro::Task<PresenceDialResult> dialing = dialer.sendDiagnosed(
        QUrl(u"ws://127.0.0.1:"_qs + QString::number(silent.serverPort()) + u"/presence"_qs), u"b"_qs,
        u"phone-1"_qs, deviceId);
    ASSERT_TRUE(waitUntil([&] { return !accepted.empty(); }));
    testing::spin(30ms);
    clock->advance(PresenceDialer::connectLimit - 1ms);
    testing::spin(30ms);
    EXPECT_FALSE(dialing.isReady());
    clock->advance(1ms);
    // Silence before the upgrade counts as no network, while silence after the dial frame was sent
    // counts as offline.
    EXPECT_EQ(resultOf(std::move(dialing)), PresenceDialResult::noNetwork);
}

const QString sender = u"phone-1"_qs;
const QString token = u"shared-token-9"_qs;

// Returns equal values on each call, so an opened invite can be compared with a fresh one.
SessionInvite invite()
{
    return {.host = u"192.168.1.20"_qs, .port = 40123, .pin = u"4821"_qs, .version = 4};
}

TEST_F(PresenceMailboxTest, ASealedDialThroughPresenceIsAdmittedOnceAndItsReplaysAreRefused)
{
    Logged owned = open();
    // The guard uses the same clock that seals the dials, so sealing and admission agree on the
    // time.
    const auto guard = std::make_shared<SealedDialReplayGuard>(SealedDialReplayGuard::Settings{.clock = clock,
                                                                                               .path = {}});
    QList<SessionInvite> arrivals;
    // The receiver listens to the mailbox as its dial source and finds a token for the one known
    // sender; other names get an empty list.
    ReverseDialReceiver receiver(
        nullptr, owned.mailbox.get(),
        [](const QString &from) { return from == sender ? QStringList{token} : QStringList(); }, guard, {},
        [&](const SessionInvite &opened, const QString &from, const QString &) {
            EXPECT_EQ(from, sender);
            arrivals.append(opened);
        });
    // Sealed once and sent several times, so each repeat carries the identical envelope.
    const QString envelope = SealedDial::seal(sender, invite(), token, *clock).value();
    EXPECT_TRUE(resultOf(dialer.send(base, envelope, sender, deviceId)));
    ASSERT_TRUE(waitUntil([&] { return arrivals.size() == 1; }));
    EXPECT_EQ(arrivals.front(), invite());

    // The relay hands the frame it saw over again, and the dialer's copy
    // is sent once more: both reach the mailbox, neither opens.
    relay.sendToOwner(deviceId, relay.presenceFramesTo(deviceId, u"owner"_qs).back());
    EXPECT_TRUE(resultOf(dialer.send(base, envelope, sender, deviceId)));
    // The mailbox hands on each readable dial, whether or not the receiver admits it. One original
    // and two replays make three bodies, which proves the replays arrived before arrivals is
    // checked.
    ASSERT_TRUE(waitUntil([&] { return owned.bodies->size() == 3; }));
    // Across a redial too.
    relay.cutMailbox(deviceId);
    // The guard is not tied to a connection, so what it has seen must still count on the new
    // socket.
    ASSERT_TRUE(redialsAfter(*owned.mailbox, 500ms));
    EXPECT_TRUE(resultOf(dialer.send(base, envelope, sender, deviceId)));
    ASSERT_TRUE(waitUntil([&] { return owned.bodies->size() == 4; }));
    // The log hears the signal before the receiver, which was connected later, so the receiver is
    // given time to act on the last replay.
    testing::spin(20ms);
    EXPECT_EQ(arrivals.size(), 1);

    // A dial sealed anew is admitted, as its sealed sender whatever the
    // frame's "from" says.
    relay.sendToOwner(deviceId,
                      presenceDialFrame(u"mallory"_qs,
                                        SealedDial::seal(sender, invite(), token, *clock).value()));
    // The handler's own check that from equals sender also runs for this dial, although its frame
    // names mallory.
    ASSERT_TRUE(waitUntil([&] { return arrivals.size() == 2; }));
    // The receiver was given a bare pointer to the mailbox, so it lets go before the mailbox is
    // closed.
    receiver.dispose();
    finish(owned->close());
}

} // namespace
} // namespace kestrovale
