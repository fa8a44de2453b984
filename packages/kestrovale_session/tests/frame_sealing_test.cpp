/*
 * Bytes sealed under a 32-byte key and a label must open again with that key, label and nonce,
 * while the wrong or malformed inputs tried here give an empty result. Sealing yields a nonce and
 * a body as text, the codec carries the pair as an "enc" message, and opening goes the other way.
 * Both directions are tasks, read through `resultOf`. Large inputs go to a pool thread, which the
 * last sealing tests make visible by blocking the pool with `HeldWorkers` and asking whether the
 * task is ready.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/seal_bytes.h"
#include "kestrovale/session/session_handshake_messages.h"
#include "held_workers.h"
#include "task_result.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QRandomGenerator>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class FrameSealingTest : public TestFixture
{};

const QByteArray key(32, '\x2a');
const QByteArray lanLabel = labelBytes(protocol_labels::lanChannel);
const QByteArray relayLabel = labelBytes(protocol_labels::relayFrame);

// An empty optional is the one answer to each kind of failure, so a caller cannot tell a wrong key
// from a wrong label.
std::optional<QByteArray> opened(const QByteArray &withKey, const QByteArray &label, const SealedFrame &frame)
{
    return resultOf(openFrame(withKey, label, frame.nonce, frame.body));
}

TEST_F(FrameSealingTest, aSealedFrameOpensWithItsKeyAndLabelOnly)
{
    const SealedFrame frame = *resultOf(sealFrame(key, lanLabel, "a command"));
    // The nonce is 12 bytes, which base64 turns into 12 / 3 * 4 = 16 characters.
    EXPECT_EQ(frame.nonce.size(), 16);
    // The nine bytes of "a command" plus a 16-byte authentication tag: 25 bytes once decoded.
    EXPECT_EQ(decodeSealBytes(frame.body)->size(), 9 + 16);
    EXPECT_EQ(opened(key, lanLabel, frame), QByteArray("a command"));

    QByteArray otherKey = key;
    // One differing byte at the very end is enough, so the whole key length counts.
    otherKey[31] = '\0';
    EXPECT_EQ(opened(otherKey, lanLabel, frame), std::nullopt);
    EXPECT_EQ(opened(key, relayLabel, frame), std::nullopt);
    // An empty label is a label that does not match, not a wildcard.
    EXPECT_EQ(opened(key, {}, frame), std::nullopt);
}

TEST_F(FrameSealingTest, theRelayAndLanLabelsDoNotOpenEachOthersFrames)
{
    const SealedFrame relay = *resultOf(sealFrame(key, relayLabel, "for the room"));
    const SealedFrame lan = *resultOf(sealFrame(key, lanLabel, "for the peer"));
    // The key is the same in both cases, so the label alone keeps a frame of one channel from
    // being taken on the other.
    EXPECT_EQ(opened(key, lanLabel, relay), std::nullopt);
    EXPECT_EQ(opened(key, relayLabel, lan), std::nullopt);
    EXPECT_EQ(opened(key, relayLabel, relay), QByteArray("for the room"));
}

TEST_F(FrameSealingTest, sealingTheSameBytesTwiceGivesTwoFramesThatBothOpen)
{
    const SealedFrame first = *resultOf(sealFrame(key, lanLabel, "same"));
    const SealedFrame second = *resultOf(sealFrame(key, lanLabel, "same"));
    // Each seal draws a fresh nonce. Repeating one under the same key would break the encryption,
    // and equal plaintexts would show as equal bodies.
    EXPECT_NE(first.nonce, second.nonce);
    EXPECT_NE(first.body, second.body);
    EXPECT_EQ(opened(key, lanLabel, first), QByteArray("same"));
    EXPECT_EQ(opened(key, lanLabel, second), QByteArray("same"));
}

TEST_F(FrameSealingTest, aNonceOfAnyOtherLengthOpensNothing)
{
    const SealedFrame frame = *resultOf(sealFrame(key, lanLabel, "x"));
    const QByteArray nonce = *decodeSealBytes(frame.nonce);
    // The right length is 12, so 11, 13 and 0 are tried. The copy is needed because `append`
    // changes the array in place.
    for (const QByteArray &wrong : {nonce.first(11), QByteArray(nonce).append('\0'), QByteArray()}) {
        SCOPED_TRACE(wrong.size());
        EXPECT_EQ(resultOf(openFrame(key, lanLabel, encodeSealBytes(wrong), frame.body)), std::nullopt);
    }
}

TEST_F(FrameSealingTest, bodiesThatAreNoSealedBytesOpenNothing)
{
    const SealedFrame frame = *resultOf(sealFrame(key, lanLabel, "x"));
    // In order: nothing at all, 15 bytes (one short of a tag), a stray character at the end, a
    // changed first character, and a text missing its last one.
    const QString bodies[] = {
        u""_s,
        encodeSealBytes(QByteArray(15, 't')),
        QString(frame.body).append(u'!'),
        QString(frame.body).replace(0, 1, u'+'),
        frame.body.chopped(1),
    };
    for (const QString &body : bodies) {
        SCOPED_TRACE(body.toStdString());
        EXPECT_EQ(resultOf(openFrame(key, lanLabel, frame.nonce, body)), std::nullopt);
    }
    EXPECT_EQ(resultOf(openFrame(key, lanLabel, u"not base64!"_s, frame.body)), std::nullopt);
}

TEST_F(FrameSealingTest, aKeyOfAnotherLengthSealsNothing)
{
    // A refusal is an empty optional and not an exception, so callers must test the result before
    // using it. The nonce given by hand is checked for its length as well.
    EXPECT_EQ(resultOf(sealFrame(key.first(16), lanLabel, "x")), std::nullopt);
    EXPECT_EQ(resultOf(sealFrameToWire(QByteArray(), lanLabel, "x")), std::nullopt);
    EXPECT_EQ(resultOf(sealFrameWithNonce(key, lanLabel, QByteArray(8, 'n'), "x")), std::nullopt);
}

TEST_F(FrameSealingTest, theWireTextIsTheEncMessageOfTheSealedPair)
{
    const QString wire = *resultOf(sealFrameToWire(key, lanLabel,
                                                   plaintextOfMessage(SessionBye{u"host closed"_s})));
    const auto message = SessionCodec::decode(wire);
    ASSERT_TRUE(message.has_value());
    const auto *frame = std::get_if<SessionEncryptedFrame>(&*message);
    ASSERT_NE(frame, nullptr);
    // There are two layers to decode: the outer text gives the encrypted frame, and the opened
    // plaintext is itself the text of a message.
    const auto plaintext = resultOf(openFrame(key, lanLabel, frame->nonce, frame->body));
    ASSERT_TRUE(plaintext.has_value());
    EXPECT_EQ(SessionCodec::decode(QString::fromUtf8(*plaintext)),
              SessionMessage(SessionBye{u"host closed"_s}));
}

TEST_F(FrameSealingTest, plaintextsFrom65536BytesAreSealedOnAWorker)
{
    // An inline seal has finished when the task is handed back; a worker's
    // has not.
    for (const qsizetype size :
         {qsizetype(0), frameWorkerThreshold - 1, frameWorkerThreshold, qsizetype(1) << 20}) {
        SCOPED_TRACE(size);
        const QByteArray plaintext(size, 'p');
        // Kept in an optional so that the pool can be let go before the results are read. Waiting
        // for a worker's task while the only thread is held would never end.
        std::optional<HeldWorkers> held(std::in_place);
        auto sealing = sealFrame(key, lanLabel, plaintext);
        auto toWire = sealFrameToWire(key, lanLabel, plaintext);
        // Sizes 0 and threshold - 1 are ready at once; the threshold itself and 1 MiB are not, so
        // the limit belongs to the worker's side.
        EXPECT_EQ(sealing.isReady(), size < frameWorkerThreshold);
        EXPECT_EQ(toWire.isReady(), size < frameWorkerThreshold);
        held.reset();
        const std::optional<SealedFrame> frame = resultOf(std::move(sealing));
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(opened(key, lanLabel, *frame), plaintext);
        EXPECT_TRUE(resultOf(std::move(toWire)).has_value());
    }
}

TEST_F(FrameSealingTest, bodyTextsFrom65536CharactersAreOpenedOnAWorker)
{
    // Gives a body text of more than 93,000 characters, long enough to cut to either size below.
    // When opening, the length of the text counts, not that of the plaintext.
    const SealedFrame frame = *resultOf(sealFrame(key, lanLabel, QByteArray(70'000, 'p')));
    for (const qsizetype size : {frameWorkerThreshold - 1, frameWorkerThreshold}) {
        SCOPED_TRACE(size);
        // Only where the work runs matters here: such a body opens nothing.
        std::optional<HeldWorkers> held(std::in_place);
        auto opening = openFrame(key, lanLabel, frame.nonce, frame.body.first(size));
        EXPECT_EQ(opening.isReady(), size < frameWorkerThreshold);
        held.reset();
        EXPECT_EQ(resultOf(std::move(opening)), std::nullopt);
    }
    std::optional<HeldWorkers> held(std::in_place);
    auto whole = openFrame(key, lanLabel, frame.nonce, frame.body);
    EXPECT_FALSE(whole.isReady());
    held.reset();
    EXPECT_EQ(resultOf(std::move(whole)), QByteArray(70'000, 'p'));
}

TEST_F(FrameSealingTest, theCodecWritesAFrameAsTheJsonWriterWould)
{
    // The codec puts a frame's text together itself; the reference is the
    // JSON writer the other messages go through.
    QRandomGenerator random(68);
    for (int round = 0; round < 200; ++round) {
        // Characters run from 0x20 to 0x7e, so quotes and backslashes, which JSON must escape,
        // turn up too. Lengths start at 0, which covers empty texts, and the fixed seed makes a
        // failing round repeat.
        const auto textOf = [&](int length) {
            QString text;
            for (int i = 0; i < length; ++i)
                text.append(QChar(char16_t(0x20 + random.bounded(0x5f))));
            return text;
        };
        const SessionEncryptedFrame frame{.nonce = textOf(random.bounded(20)),
                                          .body = textOf(random.bounded(300))};
        // `ordered_json` keeps the keys as written: t, n, b. The plain `json` type would sort them
        // and the texts would differ.
        const nlohmann::ordered_json reference = {{"t", "enc"},
                                                  {"n", frame.nonce.toStdString()},
                                                  {"b", frame.body.toStdString()}};
        const QString written = SessionCodec::encode(frame);
        ASSERT_EQ(written.toStdString(), reference.dump());
        ASSERT_EQ(SessionCodec::decode(written), SessionMessage(frame));
    }
}

} // namespace
