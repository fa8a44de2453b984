/*
 * Runs a LAN key exchange between a host and a dialer and checks the two channels it yields: their
 * keys, the frames they seal and the frames they drop. Most tests take a fresh pair from
 * exchangedPair, seal at one end with sealed and pass the frame to the other end with opened,
 * where an empty result means the frame was dropped. Every nonce carries a per-direction counter,
 * and a channel opens only counters above the last one it accepted, so the order of seals and
 * opens within a test decides its outcome. Other tests build frames by hand, or hold the workers
 * back, to reach cases that plain sealing does not produce.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/lan_channel.h"
#include "kestrovale/session/lan_key_exchange.h"
#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/seal_bytes.h"
#include "kestrovale/session/session_handshake_messages.h"
#include "held_workers.h"
#include "task_result.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QtEndian>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Both ends of one exchange, as the host and the dialer make them.
struct ChannelPair {
    LanChannel host;
    LanChannel dialer;
};

// Each call generates new key pairs, so two pairs never share keys and every counter starts
// afresh.
ChannelPair exchangedPair()
{
    const auto host = LanKeyExchange::generate();
    const auto dialer = LanKeyExchange::generate();
    // The flag gives the role: true for the host, false for the dialer. The two ends must pass
    // opposite values, or they derive different channel ids.
    auto hostChannel = host->accept(dialer->publicKeyText(), true);
    auto dialerChannel = dialer->accept(host->publicKeyText(), false);
    return {std::move(*hostChannel), std::move(*dialerChannel)};
}

// The channel seals to wire text, which is decoded here as the receiving end would do it. If the
// text held another kind of message, std::get would throw and the test would fail.
SessionEncryptedFrame frameOf(const QString &wire)
{
    return std::get<SessionEncryptedFrame>(*SessionCodec::decode(wire));
}

// Every call uses up one counter of the channel, so even a frame the test never opens shifts the
// nonces of those after it.
SessionEncryptedFrame sealed(LanChannel &channel, const SessionMessage &message)
{
    return frameOf(*resultOf(channel.seal(message)));
}

// A successful open also advances the channel's receiving counter; opening the same frame again
// therefore gives nothing.
std::optional<SessionMessage> opened(LanChannel &channel, const SessionEncryptedFrame &frame)
{
    return resultOf(channel.open(frame));
}

// Twelve bytes: four prefix bytes, then the counter as 64 bits in big-endian order. Counter 5 with
// prefix 0x01 gives 01 01 01 01 00 00 00 00 00 00 00 05; the prefix survives only in the first
// four bytes because the counter overwrites the rest.
QByteArray counterNonce(quint64 counter, char prefix = '\0')
{
    QByteArray nonce(12, prefix);
    qToBigEndian(counter, nonce.data() + 4);
    return nonce;
}

// A frame sealed outside the channel, under its key, label and nonce rules
// as far as the caller says.
SessionEncryptedFrame handSealed(const QByteArray &key, std::string_view label, const QByteArray &nonce,
                                 const QByteArray &plaintext)
{
    // The caller's nonce is used as given and no channel takes part, so the sender's counter stays
    // where it was.
    const auto frame = resultOf(sealFrameWithNonce(key, labelBytes(label), nonce, plaintext));
    return {.nonce = frame->nonce, .body = frame->body};
}

const SessionMessage bye = SessionBye{u"later"_s};

class LanChannelTest : public TestFixture
{};

TEST_F(LanChannelTest, offersCarryTheCompressedPointIn44Characters)
{
    const auto exchange = LanKeyExchange::generate();
    ASSERT_TRUE(exchange.has_value());
    // 33 bytes make 11 groups of three, and each group becomes four base64 characters: 44, with no
    // padding.
    EXPECT_EQ(exchange->publicKeyText().size(), 44);
    const auto point = decodeSealBytes(exchange->publicKeyText());
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(point->size(), 33);
    // A compressed SEC1 point starts with 2 or 3, which tells whether y is even or odd; the other
    // 32 bytes are x.
    EXPECT_TRUE(point->at(0) == 2 || point->at(0) == 3);
    EXPECT_NE(LanKeyExchange::generate()->publicKeyText(), exchange->publicKeyText());
}

TEST_F(LanChannelTest, bothEndsDeriveOneChannelIdAndCrossedKeys)
{
    const ChannelPair pair = exchangedPair();
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{64}$"_s).match(pair.host.channelId()).hasMatch());
    EXPECT_EQ(pair.host.channelId(), pair.dialer.channelId());
    EXPECT_EQ(pair.host.sendKey().size(), 32);
    // Each direction has its own key. That is what lets both ends count from 1 without using one
    // nonce twice under the same key.
    EXPECT_EQ(pair.host.sendKey(), pair.dialer.receiveKey());
    EXPECT_EQ(pair.host.receiveKey(), pair.dialer.sendKey());
    EXPECT_NE(pair.host.sendKey(), pair.host.receiveKey());
    EXPECT_NE(exchangedPair().host.channelId(), pair.host.channelId());
}

TEST_F(LanChannelTest, theRolesMustDifferForTheEndsToAgree)
{
    // Two ends that both think they host salt in opposite orders.
    const auto first = LanKeyExchange::generate();
    const auto second = LanKeyExchange::generate();
    const auto one = first->accept(second->publicKeyText(), true);
    const auto other = second->accept(first->publicKeyText(), true);
    EXPECT_NE(one->channelId(), other->channelId());
}

TEST_F(LanChannelTest, aFrameSealedAtOneEndOpensAtTheOtherOnly)
{
    ChannelPair pair = exchangedPair();
    const SessionEncryptedFrame frame = sealed(pair.host, bye);
    // The host's own receiving key is the dialer's sending key.
    EXPECT_EQ(resultOf(openFrame(pair.host.receiveKey(), labelBytes(protocol_labels::lanChannel), frame.nonce,
                                 frame.body)),
              std::nullopt);
    // The refused frame must leave the host's receiving counter alone, since the dialer's answer
    // below also carries a low number, counter 1.
    EXPECT_EQ(opened(pair.host, frame), std::nullopt);
    EXPECT_EQ(opened(pair.dialer, frame), bye);

    const SessionEncryptedFrame answer = sealed(pair.dialer, SessionBye{u"bye"_s});
    EXPECT_EQ(opened(pair.host, answer), SessionMessage(SessionBye{u"bye"_s}));
}

TEST_F(LanChannelTest, theSameMessageSealedTwiceGivesTwoFramesThatBothOpen)
{
    ChannelPair pair = exchangedPair();
    const SessionEncryptedFrame first = sealed(pair.host, bye);
    const SessionEncryptedFrame second = sealed(pair.host, bye);
    // The nonces hold counters 1 and 2. With the same key and plaintext, the new nonce alone makes
    // the bodies differ, so an observer cannot tell that a message was repeated.
    EXPECT_NE(first.nonce, second.nonce);
    EXPECT_NE(first.body, second.body);
    EXPECT_EQ(opened(pair.dialer, first), bye);
    EXPECT_EQ(opened(pair.dialer, second), bye);
}

TEST_F(LanChannelTest, eachSideNumbersItsFramesFromOneInItsNonces)
{
    ChannelPair pair = exchangedPair();
    for (quint64 counter = 1; counter <= 3; ++counter)
        EXPECT_EQ(decodeSealBytes(sealed(pair.host, bye).nonce), counterNonce(counter));
    // The dialer still starts at 1 after three host frames, as sending counters belong to one side
    // only.
    EXPECT_EQ(decodeSealBytes(sealed(pair.dialer, bye).nonce), counterNonce(1));
}

TEST_F(LanChannelTest, aReplayedFrameIsDroppedAndTheChannelGoesOn)
{
    ChannelPair pair = exchangedPair();
    const SessionEncryptedFrame first = sealed(pair.host, bye);
    const SessionEncryptedFrame second = sealed(pair.host, SessionBye{u"second"_s});
    ASSERT_EQ(opened(pair.dialer, first), bye);
    // The last accepted counter is now 1, and a frame must be above it. Counter 2 still passes
    // next, so a dropped frame does not end the channel.
    EXPECT_EQ(opened(pair.dialer, first), std::nullopt);
    EXPECT_EQ(opened(pair.dialer, second), SessionMessage(SessionBye{u"second"_s}));
    EXPECT_EQ(opened(pair.dialer, second), std::nullopt);
}

TEST_F(LanChannelTest, aFrameOvertakenByALaterOneIsDropped)
{
    ChannelPair pair = exchangedPair();
    const SessionEncryptedFrame first = sealed(pair.host, SessionBye{u"1"_s});
    const SessionEncryptedFrame second = sealed(pair.host, SessionBye{u"2"_s});
    const SessionEncryptedFrame third = sealed(pair.host, SessionBye{u"3"_s});
    // Accepting counter 2 first skips a number, which is allowed, but it makes counter 1 old for
    // good. There is no window for late frames.
    EXPECT_EQ(opened(pair.dialer, second), SessionMessage(SessionBye{u"2"_s}));
    EXPECT_EQ(opened(pair.dialer, first), std::nullopt);
    EXPECT_EQ(opened(pair.dialer, third), SessionMessage(SessionBye{u"3"_s}));
}

TEST_F(LanChannelTest, aForgedFrameDoesNotMoveTheCounter)
{
    ChannelPair pair = exchangedPair();
    const SessionEncryptedFrame first = sealed(pair.host, bye);
    // A frame from far ahead that does not open must not make the real ones
    // look old.
    QByteArray stranger(32, 's');
    const SessionEncryptedFrame forged = handSealed(stranger, protocol_labels::lanChannel, counterNonce(1000),
                                                    "{}");
    EXPECT_EQ(opened(pair.dialer, forged), std::nullopt);
    SessionEncryptedFrame tampered = first;
    // The body still belongs to counter 1, so it does not open under the nonce for 999. Had the
    // counter moved before the body was authenticated, the genuine first frame would be refused
    // below.
    tampered.nonce = encodeSealBytes(counterNonce(999));
    EXPECT_EQ(opened(pair.dialer, tampered), std::nullopt);
    EXPECT_EQ(opened(pair.dialer, first), bye);
}

TEST_F(LanChannelTest, framesThisChannelNeverSealsAreDroppedEvenWhenTheyOpen)
{
    ChannelPair pair = exchangedPair();
    // The host's real sending key is used, so the rows are refused for their nonce, label or
    // content and not for a foreign key.
    const QByteArray key = pair.host.sendKey();
    const QByteArray message = plaintextOfMessage(bye);
    // Hand-sealed rows leave the host's counter alone, but the last row takes its body from a real
    // seal, which uses counter 1. The next real frame is therefore number 2. Most rows carry
    // higher counters, so had one of them been recorded, number 2 would look old at the end.
    const struct {
        const char *name;
        SessionEncryptedFrame frame;
    } cases[] = {
        {"counter zero", handSealed(key, protocol_labels::lanChannel, counterNonce(0), message)},
        {"a random nonce", handSealed(key, protocol_labels::lanChannel, counterNonce(5, '\x01'), message)},
        {"the relay label", handSealed(key, protocol_labels::relayFrame, counterNonce(6), message)},
        {"no UTF-8",
         handSealed(key, protocol_labels::lanChannel, counterNonce(7),
                    "{\"t\":\"bye\",\"reason\":\"\xff\"}")},
        {"no session message",
         handSealed(key, protocol_labels::lanChannel, counterNonce(8), "{\"t\":\"nothing\"}")},
        {"a nonce of 11 bytes",
         {.nonce = encodeSealBytes(counterNonce(9).first(11)), .body = sealed(pair.host, bye).body}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(opened(pair.dialer, row.frame), std::nullopt);
    }
    // None of them moved the counter past the next real frame.
    EXPECT_EQ(opened(pair.dialer, handSealed(key, protocol_labels::lanChannel, counterNonce(2), message)),
              bye);
}

TEST_F(LanChannelTest, copiesOfAChannelShareItsCounters)
{
    ChannelPair pair = exchangedPair();
    // Both objects seal under the same key. With separate counters they would each send nonce 1,
    // and one nonce would cover two messages.
    LanChannel copy = pair.host;
    EXPECT_EQ(decodeSealBytes(sealed(pair.host, bye).nonce), counterNonce(1));
    EXPECT_EQ(decodeSealBytes(sealed(copy, bye).nonce), counterNonce(2));
}

TEST_F(LanChannelTest, aWholeScriptTravelsThroughTheWorkers)
{
    ChannelPair pair = exchangedPair();
    // Each é takes two bytes in UTF-8, so the plaintext exceeds 1.2 million bytes, enough for the
    // channel to hand the work to a worker.
    const SessionMessage script = SessionBye{QString(600'000, u'é')};
    // While the workers are held, a future that is not ready shows that the work waits for them.
    // The optional allows the hold to be dropped and taken again, and it must be dropped before
    // the result is awaited.
    std::optional<HeldWorkers> held(std::in_place);
    auto sealing = pair.host.seal(script);
    EXPECT_FALSE(sealing.isReady());
    held.reset();
    const SessionEncryptedFrame frame = frameOf(*resultOf(std::move(sealing)));
    held.emplace();
    auto opening = pair.dialer.open(frame);
    EXPECT_FALSE(opening.isReady());
    held.reset();
    EXPECT_EQ(resultOf(std::move(opening)), script);
    // A frame opened on a worker is recorded like any other, so its replay is dropped.
    EXPECT_EQ(opened(pair.dialer, frame), std::nullopt);
}

TEST_F(LanChannelTest, aLaterFrameThatOpensFirstMakesTheEarlierOneOnAWorkerOld)
{
    // Opened out of the receiving queue, a large frame finishing after a
    // later small one is still dropped.
    ChannelPair pair = exchangedPair();
    const SessionEncryptedFrame large = sealed(pair.host, SessionBye{QString(70'000, u'a')});
    const SessionEncryptedFrame small = sealed(pair.host, bye);
    HeldWorkers held;
    auto openingLarge = pair.dialer.open(large);
    // The small frame opens although the workers are held, so it needs none of them. It moves the
    // receiving counter to 2 while the large frame, counter 1, is still waiting.
    EXPECT_EQ(opened(pair.dialer, small), bye);
    held.release();
    // The large frame was not old when its opening began. It is dropped because the counter is
    // compared again once the worker has finished.
    EXPECT_EQ(resultOf(std::move(openingLarge)), std::nullopt);
}

TEST_F(LanChannelTest, acceptRefusesKeysThatAreNoPointOfTheCurve)
{
    const auto exchange = LanKeyExchange::generate();
    const QByteArray peer = *decodeSealBytes(LanKeyExchange::generate()->publicKeyText());
    QByteArray offCurve = crypto::P256PublicKey::fromSec1(peer)->uncompressed();
    // The uncompressed form is 65 bytes: tag 4, x, then y, so index 64 is the last byte of y.
    // Flipping its lowest bit keeps x but moves y by one, away from the two values the curve
    // allows for that x.
    offCurve[64] = char(offCurve[64] ^ 0x01);
    QByteArray wrongTag = peer;
    wrongTag[0] = 5;
    // The plain base64 row appends "+/" because a random key may encode without either character.
    // The last row's x is 2^256 - 1, which is larger than the field prime.
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"empty", u""_s},
        {"not base64url", u"not a key!"_s},
        {"plain base64", encodeSealBytes(peer).replace(u'-', u'+').replace(u'_', u'/') + u"+/"_s},
        {"32 bytes", encodeSealBytes(peer.first(32))},
        {"the point at infinity", encodeSealBytes(QByteArray(1, '\0'))},
        {"an unknown tag", encodeSealBytes(wrongTag)},
        {"a point off the curve", encodeSealBytes(offCurve)},
        {"x beyond the field", encodeSealBytes(QByteArray(1, '\x02').append(QByteArray(32, '\xff')))},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(exchange->accept(row.text, true), std::nullopt);
        EXPECT_EQ(exchange->accept(row.text, false), std::nullopt);
    }
}

TEST_F(LanChannelTest, acceptTakesAnUncompressedKeyToo)
{
    const auto host = LanKeyExchange::generate();
    const auto dialer = LanKeyExchange::generate();
    const QByteArray point = *decodeSealBytes(dialer->publicKeyText());
    // The peer's compressed key is expanded to the 65-byte form of the same point, so accept has
    // to go by the SEC1 tag and not by a fixed length.
    const QString uncompressed = encodeSealBytes(crypto::P256PublicKey::fromSec1(point)->uncompressed());
    EXPECT_TRUE(host->accept(uncompressed, true).has_value());
}

} // namespace
