// End-to-end sealing over the fake relay: what the relay sees, and that it
// cannot replay, reorder or reflect frames, nor pass a member's as the host's.
#include "kestrovale/session/encrypted_session_transport.h"
#include "kestrovale/session/relay_client_transport.h"
#include "kestrovale/session/relay_host_transport.h"
#include "kestrovale/session/seal_bytes.h"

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

// One end of a session with the log that listens to it. The log is built on the transport and
// declared after it, so it is destroyed first. Both live on the heap, so moving a Sealed leaves
// the log's transport where it was.
struct Sealed {
    std::unique_ptr<EncryptedSessionTransport> transport;
    std::unique_ptr<StreamLog> log;
    EncryptedSessionTransport *operator->() const { return transport.get(); }
};

class EncryptedSessionTransportTest : public testing::TestFixture
{
protected:
    // Members are initialised in the order they are declared: the room is made by the relay, and
    // its id is read from the room, so neither may move up.
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    FakeRelay relay;
    RelayRoomCredentials room = relay.config().createRoom().value();
    QString roomId = roomIdFromUri(room.room);

    // The one virtual clock serves as both timer source and clock, so that the two cannot drift
    // apart.
    RelayLegOptions options() { return {.timers = clock, .clock = clock}; }

    /// Wrapped and listened to before the event loop runs again, so that
    /// no early frame or peer event is missed.
    template <typename Leg>
    static QCoro::Task<Sealed> sealedLeg(QCoro::Task<Result<std::unique_ptr<Leg>, QString>> connecting,
                                         QString key, std::shared_ptr<TimerSource> timers)
    {
        // The only suspension in this coroutine. Once the leg is there, wrapping and attaching the
        // log run in one go; another co_await in between would let frames arrive with nobody
        // listening.
        Result<std::unique_ptr<Leg>, QString> leg = co_await connecting;
        Sealed out;
        // A failed connection or a refused key gives a Sealed with a null transport, which host()
        // and member() report as a test failure.
        if (!leg)
            co_return out;
        auto wrapped = EncryptedSessionTransport::wrap(std::move(leg).value(), key, {.timers = timers});
        if (!wrapped)
            co_return out;
        out.transport = std::move(wrapped).value();
        out.log = std::make_unique<StreamLog>(*out.transport);
        co_return out;
    }
    Sealed host()
    {
        // The host connects with both the host and the member token, a member with the member
        // token alone; both legs are wrapped with the same end-to-end key.
        auto made = resultOf(sealedLeg(RelayHostTransport::connect(room.room, room.hostToken,
                                                                   room.memberToken, options()),
                                       room.endToEndKey, clock));
        EXPECT_TRUE(made.transport);
        return made;
    }
    Sealed member()
    {
        auto made = resultOf(sealedLeg(RelayClientTransport::connect(room.room, room.memberToken, options()),
                                       room.endToEndKey, clock));
        EXPECT_TRUE(made.transport);
        return made;
    }
    static SessionBye bye(const QString &reason) { return SessionBye{.reason = reason}; }
    // Expects byes only: std::get throws std::bad_variant_access on another kind of envelope. A
    // bye without a reason gives an empty string.
    static QStringList reasons(const StreamLog &log)
    {
        QStringList out;
        for (const SessionEnvelope &envelope : log.envelopes)
            out.append(std::get<SessionBye>(envelope.body).reason.value_or(QString()));
        return out;
    }
    /// The session message ("body") of a relay frame.
    static QString bodyOf(const QString &frame)
    {
        return fromJsonString(parseJson(frame)["body"].get<std::string>());
    }
    // A message in the form a member receives it, with no sender named; hostMsg adds the "from"
    // that the host gets. Together they let a test put a recorded body into a new relay frame.
    static QString memberMsg(const QString &body)
    {
        return QString::fromStdString(OrderedJson{{"t", "msg"}, {"body", toJsonString(body)}}.dump());
    }
    static QString hostMsg(const QString &from, const QString &body)
    {
        return QString::fromStdString(
            OrderedJson{{"t", "msg"}, {"from", toJsonString(from)}, {"body", toJsonString(body)}}.dump());
    }
    // Finds messages by their serialised text, which relies on compact JSON without a space after
    // the colon. Other relay frames to the receiver are left out.
    QStringList messagesTo(const QString &receiver) const
    {
        QStringList out;
        for (const QString &frame : relay.framesTo(roomId, receiver))
            if (frame.contains(u"\"t\":\"msg\""_qs))
                out.append(frame);
        return out;
    }
    // That a refused frame does not arrive cannot be waited for, so the event loop runs for a
    // short while before a test checks that nothing more came.
    void settle() { testing::spin(30ms); }
};

/// A transport with no wire, for what needs none.
class SilentTransport final : public SessionTransport
{
public:
    QCoro::Task<> send(SessionMessage) override { co_return; }
    QCoro::Task<> sendTo(QString, SessionMessage) override { co_return; }
    QCoro::Task<> close() override
    {
        closeStreams();
        co_return;
    }
};

TEST(EncryptedSessionKeyTest, AKeyMustBeThirtyTwoBytesPaddedOrNot)
{
    // 32 bytes are 256 bits, and at 6 bits a character that takes 43 characters, or 44 with the
    // padding sign.
    const QString key = encodeSealBytes(QByteArray(32, '\x5a'));
    ASSERT_EQ(key.size(), 43);
    EXPECT_TRUE(EncryptedSessionTransport::wrap(std::make_unique<SilentTransport>(), key));
    EXPECT_TRUE(EncryptedSessionTransport::wrap(std::make_unique<SilentTransport>(), key + u"="_qs));
    // 33 bytes also encode to 44 characters, as many as the padded good key, so the length that
    // counts is that of the decoded bytes. Text that does not decode and an empty key end in the
    // same error.
    const QString wrongKeys[] = {encodeSealBytes(QByteArray(31, '\x5a')),
                                 encodeSealBytes(QByteArray(33, '\x5a')), u"not base64!"_qs, QString()};
    for (const QString &wrong : wrongKeys) {
        const auto refused = EncryptedSessionTransport::wrap(std::make_unique<SilentTransport>(), wrong);
        ASSERT_FALSE(refused) << wrong.toStdString();
        EXPECT_EQ(refused.error(), u"key: unexpected secret length"_qs);
    }
}

TEST(EncryptedSessionKeyTest, BothEndsDeriveTheSameKeyForARoomAndAnotherForTheNext)
{
    const RelayConfig config = RelayConfig::parse(u"wss://relay.example.org/v1/rooms"_qs);
    const RelayRoomCredentials first = config.createRoom().value();
    const RelayRoomCredentials second = config.createRoom().value();
    const QString firstId = roomIdFromUri(first.room);
    EXPECT_EQ(u"/v1/rooms/"_qs + firstId, first.room.path());
    const QString key = deriveSessionKey(u"pairing token"_qs, firstId);
    // 43 characters again, the encoded length of the 32 bytes that wrap() asks for.
    EXPECT_EQ(key.size(), 43);
    // The result depends on the token and the room id alone, so host and member can each derive it
    // without sending it; changing either input changes the key.
    EXPECT_EQ(deriveSessionKey(u"pairing token"_qs, firstId), key);
    EXPECT_NE(deriveSessionKey(u"pairing token"_qs, roomIdFromUri(second.room)), key);
    EXPECT_NE(deriveSessionKey(u"other token"_qs, firstId), key);
    // A URI without a path has no id and gives an empty string; a trailing slash, as in the next
    // one, is not taken for an empty id.
    EXPECT_EQ(roomIdFromUri(QUrl(u"wss://relay.example.org"_qs)), QString());
    EXPECT_EQ(roomIdFromUri(QUrl(u"wss://relay.example.org/rooms/abc/"_qs)), u"abc"_qs);
}

TEST_F(EncryptedSessionTransportTest, OnlySealedFramesCrossTheRelayAndManyMembersShareOne)
{
    auto hosting = host();
    auto first = member();
    auto second = member();
    // Two lines are the two arrivals, so both members are known to the host before it sends to
    // them.
    ASSERT_TRUE(waitUntil([&] { return hosting.log->lines.size() == 2; }));
    finish(hosting->sendToMany({u"m1"_qs, u"m2"_qs}, bye(u"to both"_qs)));
    ASSERT_TRUE(waitUntil([&] {
        return first.log->envelopes.size() == 1 && second.log->envelopes.size() == 1;
    }));
    EXPECT_EQ(reasons(*first.log), QStringList{u"to both"_qs});
    // Equal text, not just equal content: the message is sealed once and the same frame goes to
    // both.
    EXPECT_EQ(messagesTo(u"m1"_qs), messagesTo(u"m2"_qs));
    for (const auto &frame : relay.frames())
        EXPECT_FALSE(frame.text.contains(u"to both"_qs)) << frame.text.toStdString();

    // Unsealed, through the relay: never reaches the session.
    relay.sendToHost(roomId, hostMsg(u"m1"_qs, SessionCodec::encode(SessionHello{})));
    for (int i = 1; i <= 3; ++i)
        finish(first->send(bye(QString::number(i))));
    finish(first->close());
    // Two arrivals, three byes and one departure make six. The unsealed hello would have added a
    // line of its own, so the exact comparison below also shows that it was dropped.
    ASSERT_TRUE(waitUntil([&] { return hosting.log->lines.size() == 6; }));
    EXPECT_EQ(hosting.log->lines.mid(2),
              (QStringList{u"m1: bye"_qs, u"m1: bye"_qs, u"m1: bye"_qs, u"-m1"_qs}));
    EXPECT_EQ(reasons(*hosting.log), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}));
    finish(second->close());
    finish(hosting->close());
}

TEST_F(EncryptedSessionTransportTest, TheRelayCannotReplayReorderOrReflectFrames)
{
    auto hosting = host();
    auto first = member();
    auto second = member();
    ASSERT_TRUE(waitUntil([&] { return hosting.log->lines.size() == 2; }));

    finish(hosting->sendTo(u"m1"_qs, bye(u"once"_qs)));
    ASSERT_TRUE(waitUntil([&] { return first.log->envelopes.size() == 1; }));
    // Taken as the relay saw it, so it can be passed on again without opening it.
    const QString hostFrame = messagesTo(u"m1"_qs).back();
    // Replayed to the same member.
    relay.sendToMember(roomId, u"m1"_qs, hostFrame);
    // Reflected back to the host as a member's.
    relay.sendToHost(roomId, hostMsg(u"m1"_qs, bodyOf(hostFrame)));

    // A member's frame passed to another member as the host's.
    finish(first->send(bye(u"from m1"_qs)));
    // Waits for the genuine frame first, so that the copy sent to the host further down really is
    // a repeat of one already opened.
    ASSERT_TRUE(waitUntil([&] { return hosting.log->envelopes.size() == 1; }));
    const QString memberFrame = relay.framesFrom(roomId, u"m1"_qs).back();
    relay.sendToMember(roomId, u"m2"_qs, memberMsg(bodyOf(memberFrame)));
    // And replayed to the host.
    relay.sendToHost(roomId, hostMsg(u"m1"_qs, bodyOf(memberFrame)));

    // Reordered: held, then handed on second first.
    relay.setHolding(true);
    finish(hosting->sendTo(u"m1"_qs, bye(u"a"_qs)));
    finish(hosting->sendTo(u"m1"_qs, bye(u"b"_qs)));
    // While the relay holds, frames are recorded but not delivered. The three are "once", "a" and
    // "b"; mid(1) then leaves out the one delivered earlier.
    ASSERT_TRUE(waitUntil([&] { return relay.framesFrom(roomId, u"host"_qs).size() == 3; }));
    const QStringList held = relay.framesFrom(roomId, u"host"_qs).mid(1);
    // With "b" opened first, "a" comes with an older counter and is refused, so the member ends
    // with "once" and "b". A gap in the counters is accepted, going back is not.
    relay.sendToMember(roomId, u"m1"_qs, memberMsg(bodyOf(held[1])));
    relay.sendToMember(roomId, u"m1"_qs, memberMsg(bodyOf(held[0])));
    relay.setHolding(false);

    ASSERT_TRUE(waitUntil([&] { return first.log->envelopes.size() == 2; }));
    // The wait above ends at the second envelope; a wrongly accepted frame might still be on its
    // way.
    settle();
    EXPECT_EQ(reasons(*first.log), (QStringList{u"once"_qs, u"b"_qs}));
    EXPECT_EQ(reasons(*hosting.log), QStringList{u"from m1"_qs});
    EXPECT_TRUE(second.log->envelopes.isEmpty());
    finish(first->close());
    finish(second->close());
    finish(hosting->close());
}

TEST_F(EncryptedSessionTransportTest, TheRelayCannotPassAMembersFrameOffUnderAnotherId)
{
    auto hosting = host();
    auto first = member();
    auto second = member();
    ASSERT_TRUE(waitUntil([&] { return hosting.log->lines.size() == 2; }));
    finish(first->send(bye(u"from m1"_qs)));
    ASSERT_TRUE(waitUntil([&] { return hosting.log->envelopes.size() == 1; }));
    // Only the sealed body is kept, since the sender's id stands outside it in the relay frame and
    // can be written anew.
    const QString memberFrame = bodyOf(relay.framesFrom(roomId, u"m1"_qs).back());
    // The same frame under the other member's id, and under one never seen.
    relay.sendToHost(roomId, hostMsg(u"m2"_qs, memberFrame));
    relay.sendToHost(roomId, hostMsg(u"m9"_qs, memberFrame));
    // The first sender's next frame still opens.
    finish(first->send(bye(u"again"_qs)));
    // The second envelope is "again": the refused copies have not upset what the host keeps for
    // m1.
    ASSERT_TRUE(waitUntil([&] { return hosting.log->envelopes.size() == 2; }));
    settle();
    EXPECT_EQ(reasons(*hosting.log), (QStringList{u"from m1"_qs, u"again"_qs}));
    for (const SessionEnvelope &envelope : hosting.log->envelopes)
        EXPECT_EQ(envelope.from, u"m1"_qs);
    finish(first->close());
    finish(second->close());
    finish(hosting->close());
}

TEST_F(EncryptedSessionTransportTest, AReconnectedSenderSealsUnderAFreshKeySoCountersMayStartOver)
{
    auto hosting = host();
    auto first = member();
    ASSERT_TRUE(waitUntil([&] { return hosting.log->lines.size() == 1; }));
    finish(first->send(bye(u"before"_qs)));
    ASSERT_TRUE(waitUntil([&] { return hosting.log->envelopes.size() == 1; }));
    finish(first->close());
    auto again = member();
    // The four lines are the arrival of m1, its bye, its departure and the arrival of m2. The
    // relay gives the returning member a new id, which is why its frames are looked up under m2
    // below.
    ASSERT_TRUE(waitUntil([&] { return hosting.log->lines.size() == 4; }));
    finish(again->send(bye(u"after"_qs)));
    ASSERT_TRUE(waitUntil([&] { return hosting.log->envelopes.size() == 2; }));
    const QString firstBody = bodyOf(relay.framesFrom(roomId, u"m1"_qs).back());
    const QString againBody = bodyOf(relay.framesFrom(roomId, u"m2"_qs).back());
    // The relay body is itself an encoded session message; decoding it gives the sealed frame with
    // its nonce and body still closed, so no key is needed here.
    const auto firstFrame = std::get<SessionEncryptedFrame>(*SessionCodec::decode(firstBody));
    const auto againFrame = std::get<SessionEncryptedFrame>(*SessionCodec::decode(againBody));
    // The same counter, never the same key: the salts differ.
    EXPECT_EQ(firstFrame.nonce, againFrame.nonce);
    // The salt is the part of the body before the first dot.
    EXPECT_NE(firstFrame.body.section(u'.', 0, 0), againFrame.body.section(u'.', 0, 0));
    EXPECT_EQ(reasons(*hosting.log), (QStringList{u"before"_qs, u"after"_qs}));
    finish(again->close());
    finish(hosting->close());
}

TEST_F(EncryptedSessionTransportTest, AFarewellLeavesBeforeTheKick)
{
    auto hosting = host();
    auto first = member();
    ASSERT_TRUE(waitUntil([&] { return hosting.log->lines.size() == 1; }));
    // The task is not awaited on purpose of the test: a QCoro task starts running when it is
    // called, so the farewell is under way when the disconnect is asked for, and the disconnect
    // has to let it out first.
    hosting->sendTo(u"m1"_qs, bye(u"farewell"_qs));
    finish(hosting->disconnect(u"m1"_qs));
    // Arrival, bye and departure, in that order; a kick that overtook the farewell would leave
    // only two lines.
    ASSERT_TRUE(waitUntil([&] { return first.log->lines.size() == 3; }));
    EXPECT_EQ(first.log->lines, (QStringList{u"+host"_qs, u"host: bye"_qs, u"-host"_qs}));
    finish(first->close());
    finish(hosting->close());
}

TEST_F(EncryptedSessionTransportTest, AKickStillWaitingWhenTheTransportGoesEndsQuietly)
{
    auto hosting = host();
    auto first = member();
    ASSERT_TRUE(waitUntil([&] { return hosting.log->lines.size() == 1; }));
    hosting->sendTo(u"m1"_qs, bye(u"farewell"_qs));
    // Kept as a task and not finished, so the disconnect is still pending when its transport is
    // destroyed.
    QCoro::Task<> kicking = hosting->disconnect(u"m1"_qs);
    // The log goes before the transport it listens to, the same order in which a Sealed is
    // destroyed.
    hosting.log.reset();
    hosting.transport.reset();
    // The pending task must still complete, without touching the transport that is gone; if it
    // stayed suspended, this would not return normally.
    finish(std::move(kicking));
    // The member sees the host leave, not a kick the host no longer sends.
    ASSERT_TRUE(waitUntil([&] { return first.log->lines.contains(u"-host"_qs); }));
    finish(first->close());
}

} // namespace
} // namespace kestrovale
