/*
 * Feeds sealed dials to a ReverseDialReceiver over its two routes, a WebSocket inbox on loopback
 * and a presence signal, and checks which invites come out, how often, and with what relay key.
 * Both routes use the same token lister and the same replay guard, so an envelope opened on one
 * route is spent on the other. Opened invites reach the tests through the receiver's callback,
 * which appends them to a list in order of arrival. The CastSealing tests cover the sending side:
 * which token a cast is sealed with, and that the envelope opens with that token alone.
 */
#include "kestrovale/session/reverse_dial_receiver.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/session/cast_sealing.h"
#include "kestrovale/session/invite_dialer.h"
#include "kestrovale/session/invite_inbox.h"
#include "kestrovale/session/sealed_dial_replay_guard.h"
#include "lan_test_support.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;
using testing::resultOf;

const QString sender = u"desk-7"_qs;
const QString token = u"proof-token-1"_qs;

// Has no relay part, so there is no key to derive and the invite must arrive equal to what was
// sealed.
SessionInvite invite()
{
    return {.host = u"192.168.1.20"_qs, .port = 40123, .pin = u"4821"_qs, .version = 4};
}

// The key picks the case: deriveKeyMarker asks the receiver to derive one, other text has to pass
// through unchanged.
SessionInvite relayInvite(const QString &key)
{
    SessionInvite withRelay = invite();
    withRelay.relay = SessionRelayInvite{.room = u"wss://relay.example/rooms/r00m1d"_qs,
                                         .token = u"member"_qs,
                                         .key = key};
    withRelay.relayFirst = true;
    return withRelay;
}

/// Stands for the relay's key derivation: what matters here is which
/// token and room it is given.
std::optional<QString> fakeDerive(const QString &with, const QString &room)
{
    return room.startsWith(u"wss://"_qs) ? std::optional(u"key("_qs + with + u","_qs + room + u")"_qs)
                                         : std::nullopt;
}

struct Arrival {
    SessionInvite invite;
    QString senderId;
    QString token;
};

class ReverseDialReceiverTest : public testing::TestFixture
{
protected:
    // Shared by the guard, the inbox, the dialer and the sealing, so that all of them read the
    // same time.
    std::shared_ptr<testing::VirtualClock> time = std::make_shared<testing::VirtualClock>();
    std::shared_ptr<SealedDialReplayGuard> guard = std::make_shared<SealedDialReplayGuard>(
        SealedDialReplayGuard::Settings{.clock = time, .path = {}});
    // A sender other than desk-7 gets an empty list, which leaves nothing to open its envelope
    // with.
    DialTokenLister tokens = [](const QString &from) {
        return from == sender ? QStringList{token} : QStringList();
    };
    // Declared before the receiver, which holds a raw pointer to it: members are destroyed in
    // reverse order, so the receiver goes first.
    std::unique_ptr<InviteInbox> inbox
        = InviteInbox::bind(QHostAddress::LocalHost, tokens, guard, {.timers = time, .clock = time}).value();
    PresenceDialSource presence;
    QList<Arrival> arrivals;
    ReverseDialReceiver receiver{inbox.get(),
                                 &presence,
                                 tokens,
                                 guard,
                                 fakeDerive,
                                 [this](const SessionInvite &opened, const QString &from,
                                        const QString &with) {
                                     arrivals.append({opened, from, with});
                                 }};
    InviteDialer dialer{{.timers = time, .clock = time}};

    void TearDown() override
    {
        // The short spin lets socket events that the close leaves behind run while the members
        // still exist.
        inbox->close();
        testing::spin(20ms);
    }
    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(inbox->port())); }
    // Two calls with the same invite at the same virtual time still give envelopes that the guard
    // tells apart; the second dial of ADialSentBothWaysOpensOnce depends on it.
    QString sealed(const SessionInvite &what = invite()) const
    {
        return SealedDial::seal(sender, what, token, *time).value();
    }
};

TEST_F(ReverseDialReceiverTest, ADialSentBothWaysOpensOnce)
{
    const QString envelope = sealed();
    EXPECT_EQ(resultOf(dialer.deliver(url(), envelope)), InviteDialResult::connected);
    Q_EMIT presence.dialReceived(ReceivedDial{envelope});
    ASSERT_EQ(arrivals.size(), 1);
    EXPECT_EQ(arrivals.front().invite, invite());
    EXPECT_EQ(arrivals.front().senderId, sender);
    EXPECT_EQ(arrivals.front().token, token);

    // The other order: presence spends the envelope first, so the dialer is told rejected and the
    // count goes from 1 to 2, not to 3.
    const QString second = sealed();
    Q_EMIT presence.dialReceived(ReceivedDial{second});
    EXPECT_EQ(resultOf(dialer.deliver(url(), second)), InviteDialResult::rejected);
    EXPECT_EQ(arrivals.size(), 2);
}

TEST_F(ReverseDialReceiverTest, APresenceDialThatDoesNotOpenIsDroppedSilently)
{
    // Two different failures: text that is no envelope at all, and a proper envelope sealed with a
    // token the lister does not give for desk-7.
    Q_EMIT presence.dialReceived(ReceivedDial{u"not an envelope"_qs});
    Q_EMIT presence.dialReceived(ReceivedDial{
        SealedDial::seal(sender, invite(), u"other"_qs, *time).value()});
    EXPECT_TRUE(arrivals.isEmpty());
}

TEST_F(ReverseDialReceiverTest, ARelayKeyLeftToDeriveArrivesDerivedFromTheTokenAndTheRoom)
{
    Q_EMIT presence.dialReceived(ReceivedDial{
        sealed(relayInvite(SessionRelayInvite::deriveKeyMarker.toString()))});
    Q_EMIT presence.dialReceived(ReceivedDial{sealed(relayInvite(u"c2VhbGVk"_qs))});
    Q_EMIT presence.dialReceived(ReceivedDial{sealed()});
    ASSERT_EQ(arrivals.size(), 3);
    // Only the first invite carried the marker, so only its key is replaced; a key already given
    // and an invite without a relay stay as sealed.
    EXPECT_EQ(arrivals[0].invite, relayInvite(u"key(proof-token-1,wss://relay.example/rooms/r00m1d)"_qs));
    EXPECT_EQ(arrivals[1].invite, relayInvite(u"c2VhbGVk"_qs));
    EXPECT_EQ(arrivals[2].invite, invite());
}

TEST_F(ReverseDialReceiverTest, ARelayKeyThatCannotBeDerivedLeavesTheInviteWithoutItsRoom)
{
    SessionInvite unusable = relayInvite(SessionRelayInvite::deriveKeyMarker.toString());
    unusable.relay->room = u"ws://relay.example/rooms/r00m1d"_qs;
    SessionInvite expected = unusable;
    expected.relay.reset();
    EXPECT_EQ(ReverseDialReceiver::completeRelayKey(unusable, token, fakeDerive), expected);
}

TEST_F(ReverseDialReceiverTest, NothingArrivesAfterDispose)
{
    receiver.dispose();
    // The inbox is a separate object that dispose leaves open, so the dialer still hears
    // connected; the invite just no longer reaches the callback.
    EXPECT_EQ(resultOf(dialer.deliver(url(), sealed())), InviteDialResult::connected);
    Q_EMIT presence.dialReceived(ReceivedDial{sealed()});
    EXPECT_TRUE(arrivals.isEmpty());
}

ScreenOffer offer(std::optional<QString> secret)
{
    return {.deviceId = u"tv-1"_qs,
            .address = u"192.168.1.30"_qs,
            .port = 47000,
            .claimCode = u"ab-12"_qs,
            .secret = std::move(secret)};
}

// castToken takes the first usable value of three: the offer's secret as it stands, then the typed
// code, then the offer's claim code, both codes normalized (ab-12 becomes AB12). A value that is
// empty, or empty once normalized like " - ", falls through to the next.
TEST(CastSealing, ACastIsSealedWithTheOffersSecretWheneverItHasOne)
{
    // clang-format off
    const std::vector<std::tuple<const char *, ScreenOffer, std::optional<QString>, QString>> rows = {
        {"secret", offer(u"s3cr3t-long"_qs), std::nullopt, u"s3cr3t-long"_qs},
        {"secret over a typed code", offer(u"s3cr3t-long"_qs), u"cd 34"_qs, u"s3cr3t-long"_qs},
        {"typed code", offer(std::nullopt), u"cd 34"_qs, u"CD34"_qs},
        {"the offer's code", offer(std::nullopt), std::nullopt, u"AB12"_qs},
        {"an empty secret", offer(QString()), std::nullopt, u"AB12"_qs},
        {"an empty typed code", offer(std::nullopt), u" - "_qs, u"AB12"_qs},
    };
    // clang-format on
    for (const auto &[name, screen, typed, expected] : rows)
        EXPECT_EQ(castToken(screen, typed), expected) << name;
}

TEST(CastSealing, ASealedCastOpensWithTheSecretAndNotWithTheClaimCode)
{
    testing::VirtualClock time;
    const QString envelope = sealCast(sender, invite(), offer(u"s3cr3t-long"_qs), std::nullopt, time).value();
    const auto openWith = [&](QString with) {
        // A new guard for each try, so that the second result depends on its token and not on the
        // envelope having been seen by the first.
        SealedDialReplayGuard fresh({.clock = std::make_shared<testing::VirtualClock>(), .path = {}});
        return SealedDial::open(
            envelope, [with](const QString &) { return QStringList{with}; }, fresh);
    };
    EXPECT_FALSE(openWith(u"AB12"_qs));
    EXPECT_TRUE(openWith(u"s3cr3t-long"_qs));
}

} // namespace
} // namespace kestrovale
