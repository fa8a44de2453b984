/*
 * Seals a session invite into a JSON envelope and opens it again, checking what lets it open and
 * what gets it refused. Opening needs a token listed for the named sender, a box that
 * authenticates under it, a plaintext with an invite and an integer time near the clock, and a
 * nonce the replay guard has not seen. The fixture shares one virtual clock between sealing and
 * the guard, so tests set an envelope's age by stepping it. The later tests rebuild the guard over
 * one file to play a restart.
 */
#include "kestrovale/core/json.h"
#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/session/crypto/aead.h"
#include "kestrovale/session/crypto/key_derivation.h"
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/seal_bytes.h"
#include "kestrovale/session/sealed_dial.h"
#include "kestrovale/session/sealed_dial_replay_guard.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString host = u"desk-7"_s;
const QString token = u"proof-token-1"_s;

SessionInvite invite()
{
    return {.host = u"192.168.1.20"_s, .port = 40123, .pin = u"4821"_s, .version = 4, .reconnect = true};
}

// Gives the tokens for the one expected sender and an empty list for any other.
DialTokenLister listing(QStringList tokens, QString sender = host)
{
    return [tokens = std::move(tokens), sender = std::move(sender)](const QString &from) {
        return from == sender ? tokens : QStringList();
    };
}

OrderedJson objectOf(const QString &text)
{
    return parseJson(text);
}

QString textOf(const OrderedJson &json)
{
    return fromJsonString(json.dump());
}

/// An envelope around any plaintext, sealed as a peer would.
QString envelopeAround(const QByteArray &plaintext, const QString &from = host, const QString &with = token)
{
    // The token is the key material, and 32 bytes is the AES-256 key length. Salt and info must
    // match the opener's, or even a good plaintext would not authenticate.
    const QByteArray key = crypto::hkdfSha256(with.toUtf8(), labelBytes(protocol_labels::dialSalt),
                                              labelBytes(protocol_labels::dialInfo), 32)
                               .value();
    const QByteArray nonce(12, '\x21');
    // The sender is bound in as associated data after the prefix label: it is not encrypted, but
    // changing it breaks authentication.
    const QByteArray box = crypto::aeadSeal(
                               crypto::AeadCipher::aes256Gcm, key, nonce,
                               QByteArray(labelBytes(protocol_labels::dialPrefix) + from.toUtf8()), plaintext)
                               .value();
    return textOf(OrderedJson{{"v", 2},
                              {"from", toJsonString(from)},
                              {"n", toJsonString(encodeSealBytes(nonce))},
                              {"box", toJsonString(encodeSealBytes(box))}});
}

// Holds one clock for sealing and for the guard. The clock is declared first because the guard's
// initializer uses it, and members are built in declaration order.
class SealedDialTest : public ::testing::Test
{
protected:
    std::shared_ptr<kestrovale::testing::VirtualClock> time
        = std::make_shared<kestrovale::testing::VirtualClock>();
    SealedDialReplayGuard guard{{.clock = time, .path = {}}};

    QString sealed(const QString &with = token)
    {
        return SealedDial::seal(host, invite(), with, *time).value();
    }
    qint64 nowMs() const { return time->currentUtc().millisecondsSinceEpoch(); }
};

TEST_F(SealedDialTest, OpensWithTheFirstListedTokenThatAuthenticatesIt)
{
    const QString envelope = sealed();
    const OrderedJson json = objectOf(envelope);
    EXPECT_EQ(json["v"], 2);
    EXPECT_EQ(json["from"], "desk-7");
    EXPECT_EQ(json["n"].get<std::string>().size(), 16u);

    const std::optional<OpenedDial> opened = SealedDial::open(envelope, listing({u"device-token"_s, token}),
                                                              guard);
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, (OpenedDial{.senderId = host, .token = token, .invite = invite()}));
}

TEST_F(SealedDialTest, EveryEnvelopeHasItsOwnNonce)
{
    // Both are sealed at the same virtual time with the same invite and token, so the difference
    // cannot come from the inputs.
    EXPECT_NE(objectOf(sealed())["n"], objectOf(sealed())["n"]);
}

TEST_F(SealedDialTest, AnUnlistedTokenRemembersNothingSoTheEnvelopeOpensOnceListedAgain)
{
    const QString envelope = sealed();
    EXPECT_FALSE(SealedDial::open(envelope, listing({u"another"_s}), guard));
    EXPECT_FALSE(SealedDial::open(envelope, listing({}), guard));
    // Would fail if either refusal above had recorded the nonce before a token authenticated the
    // envelope.
    EXPECT_TRUE(SealedDial::open(envelope, listing({token}), guard));
}

TEST_F(SealedDialTest, AnEnvelopeOpensOnceHoweverManyOthersFollow)
{
    const QString first = sealed();
    ASSERT_TRUE(SealedDial::open(first, listing({token}), guard));
    // The clock stands still, so the first envelope is still fresh at the end and only its
    // remembered nonce can refuse it.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(SealedDial::open(sealed(), listing({token}), guard));
    EXPECT_FALSE(SealedDial::open(first, listing({token}), guard));
}

TEST_F(SealedDialTest, AChangedSenderOpensUnderNoToken)
{
    OrderedJson json = objectOf(sealed());
    json["from"] = "desk-8";
    // The lister ignores the sender and offers the right token, so the refusal comes from the
    // altered sender and not from an empty list.
    EXPECT_FALSE(SealedDial::open(
        textOf(json),
        [](const QString &) {
            return QStringList{token, u"x"_s};
        },
        guard));
}

TEST_F(SealedDialTest, NoAlteredOrMalformedEnvelopeOpens)
{
    const OrderedJson good = objectOf(sealed());
    // Copies the good envelope and makes one change, so each row built with it has a single fault.
    // For the nonce rows, 15 characters are 90 bits, or 11 whole bytes, and 18 are 108 bits, or
    // 13; 16 give the right 12 bytes but not the nonce that was used.
    const auto changed = [&](auto change) {
        OrderedJson json = good;
        change(json);
        return textOf(json);
    };
    const std::string box = good["box"];
    std::string flipped = box;
    // The new character is still in the base64 alphabet, so the box decodes and fails at
    // authentication. The cut box of 20 characters is 15 bytes, shorter than a 16 byte GCM tag.
    flipped[5] = flipped[5] == 'A' ? 'B' : 'A';
    // clang-format off
    const std::vector<std::pair<const char *, QString>> rows = {
        {"no JSON", u"{\"v\":2,"_s},
        {"an array", u"[1,2]"_s},
        {"version 1", changed([](OrderedJson &j) { j["v"] = 1; })},
        {"version as text", changed([](OrderedJson &j) { j["v"] = "2"; })},
        {"version as a real", changed([](OrderedJson &j) { j["v"] = 2.0; })},
        {"no version", changed([](OrderedJson &j) { j.erase("v"); })},
        {"sender as a number", changed([](OrderedJson &j) { j["from"] = 7; })},
        {"nonce as a number", changed([](OrderedJson &j) { j["n"] = 7; })},
        {"nonce of plain base64", changed([](OrderedJson &j) { j["n"] = "++++++++++++++++"; })},
        {"nonce of 11 bytes", changed([](OrderedJson &j) { j["n"] = "AAAAAAAAAAAAAAA"; })},
        {"nonce of 13 bytes", changed([](OrderedJson &j) { j["n"] = "AAAAAAAAAAAAAAAAAA"; })},
        {"other nonce", changed([](OrderedJson &j) { j["n"] = "AAAAAAAAAAAAAAAA"; })},
        {"box altered", changed([&](OrderedJson &j) { j["box"] = flipped; })},
        {"box cut short", changed([&](OrderedJson &j) { j["box"] = box.substr(0, 20); })},
        {"box missing", changed([](OrderedJson &j) { j.erase("box"); })},
    };
    // clang-format on
    for (const auto &[name, text] : rows)
        EXPECT_FALSE(SealedDial::open(text, listing({token}), guard)) << name;
    // The unchanged envelope still opens, so none of the refusals above used up its nonce.
    EXPECT_TRUE(SealedDial::open(textOf(good), listing({token}), guard));
}

TEST_F(SealedDialTest, APlaintextWithoutAnInviteOrAnIntegerTimeIsRefused)
{
    // The plaintexts below are sealed with the right key, so they decrypt and are refused for what
    // they hold.
    const std::string uri = toJsonString(invite().encode());
    const qint64 now = nowMs();
    // clang-format off
    const std::vector<std::pair<const char *, QByteArray>> rows = {
        {"time as text", QByteArray::fromStdString(OrderedJson{{"invite", uri}, {"ts", std::to_string(now)}}.dump())},
        {"time as a real", QByteArray::fromStdString(OrderedJson{{"invite", uri}, {"ts", 1.5}}.dump())},
        {"no time", QByteArray::fromStdString(OrderedJson{{"invite", uri}}.dump())},
        {"no invite", QByteArray::fromStdString(OrderedJson{{"ts", now}}.dump())},
        {"an invite that does not parse", QByteArray::fromStdString(OrderedJson{{"invite", "kestrovale://join?h=a"}, {"ts", now}}.dump())},
        {"not JSON", "invite"},
        {"not UTF-8", "{\"invite\":\"\xff\",\"ts\":1}"},
    };
    // clang-format on
    for (const auto &[name, plaintext] : rows)
        EXPECT_FALSE(SealedDial::open(envelopeAround(plaintext), listing({token}), guard)) << name;
    // This uses the same fixed nonce as the refused rows, so a refusal that recorded it would make
    // the last open fail.
    const QByteArray good = QByteArray::fromStdString(OrderedJson{{"invite", uri}, {"ts", now}}.dump());
    EXPECT_TRUE(SealedDial::open(envelopeAround(good), listing({token}), guard));
}

TEST_F(SealedDialTest, AnEnvelopeSealedMoreThanTenMinutesAwayFromTheClockIsRefused)
{
    // clang-format off
    const std::vector<std::tuple<const char *, std::chrono::milliseconds, bool>> rows = {
        {"just sealed", 0ms, true},
        {"ten minutes old", -10min, true},
        {"ten minutes and a moment old", -10min - 1ms, false},
        {"a day old", -24h, false},
        {"ten minutes ahead", 10min, true},
        {"ten minutes and a moment ahead", 10min + 1ms, false},
    };
    // clang-format on
    for (const auto &[name, offset, opens] : rows) {
        // A new envelope for each row has a new nonce, so a refusal here can only come from its
        // age.
        const QString envelope = sealed();
        // The offset is the envelope's time against the clock, so -10min steps the clock ten
        // minutes forward. Exactly ten minutes either way still opens; one millisecond more does
        // not.
        time->stepWallClock(-offset);
        EXPECT_EQ(SealedDial::open(envelope, listing({token}), guard).has_value(), opens) << name;
        time->stepWallClock(offset);
    }
}

TEST_F(SealedDialTest, ANonceIsForgottenOnlyOnceItsEnvelopeIsStale)
{
    const QString envelope = sealed();
    ASSERT_TRUE(SealedDial::open(envelope, listing({token}), guard));
    time->stepWallClock(9min);
    EXPECT_FALSE(SealedDial::open(envelope, listing({token}), guard));
    EXPECT_EQ(guard.rememberedCount(), 1);
    time->stepWallClock(2min);
    EXPECT_FALSE(SealedDial::open(envelope, listing({token}), guard));
    static_cast<void>(SealedDial::open(sealed(), listing({token}), guard));
    // One nonce in and one out: keeping the stale one would give 2.
    EXPECT_EQ(guard.rememberedCount(), 1);
}

TEST_F(SealedDialTest, PastItsLimitTheGuardRefusesNewNoncesRatherThanForgetFreshOnes)
{
    for (qsizetype i = 0; i < SealedDialReplayGuard::maxRemembered; ++i)
        ASSERT_TRUE(guard.admit(QString::number(i), nowMs()));
    EXPECT_FALSE(guard.admit(u"one more"_s, nowMs()));
    // Refused because it is still remembered. Dropping the oldest nonce to make room would let its
    // envelope be replayed.
    EXPECT_FALSE(guard.admit(u"0"_s, nowMs()));
    time->stepWallClock(11min);
    EXPECT_TRUE(guard.admit(u"one more"_s, nowMs()));
}

// Plays a restart by destroying one guard and building another from the same settings. The
// inherited guard has no file and is not used here.
class SealedDialRestartTest : public SealedDialTest
{
protected:
    QTemporaryDir folder;
    std::shared_ptr<kestrovale::testing::ScriptedFileSystem> files
        = std::make_shared<kestrovale::testing::ScriptedFileSystem>();
    QString path() const { return folder.filePath(u"sealed-dial-nonces.json"_s); }
    SealedDialReplayGuard::Settings settings() const
    {
        return {.clock = time, .files = files, .path = path()};
    }
};

TEST_F(SealedDialRestartTest, AReplayIsRefusedAfterARestart)
{
    const QString envelope = sealed();
    {
        // The inner scope ends the first guard before the second is built, so the second can know
        // the nonce only from the file.
        SealedDialReplayGuard before(settings());
        ASSERT_TRUE(SealedDial::open(envelope, listing({token}), before));
    }
    SealedDialReplayGuard after(settings());
    EXPECT_EQ(after.rememberedCount(), 1);
    EXPECT_FALSE(SealedDial::open(envelope, listing({token}), after));
    EXPECT_TRUE(SealedDial::open(sealed(), listing({token}), after));
}

TEST_F(SealedDialRestartTest, ARestartForgetsTheNoncesOfStaleEnvelopes)
{
    {
        SealedDialReplayGuard before(settings());
        ASSERT_TRUE(SealedDial::open(sealed(), listing({token}), before));
    }
    time->stepWallClock(11min);
    // Counted straight after construction: stale nonces are dropped while loading, with no dial
    // needed.
    EXPECT_EQ(SealedDialReplayGuard(settings()).rememberedCount(), 0);
}

TEST_F(SealedDialRestartTest, AFileThatCannotBeWrittenOrReadRefusesNoDial)
{
    // Set before the guard is built, so its first read fails as well as its later writes.
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        return operation == u"write"_s || operation == u"read"_s ? std::optional(std::errc::io_error)
                                                                 : std::nullopt;
    });
    SealedDialReplayGuard unwritable(settings());
    const QString envelope = sealed();
    EXPECT_TRUE(SealedDial::open(envelope, listing({token}), unwritable));
    // The nonce is still held in memory, so a replay in the same run is refused although nothing
    // was saved.
    EXPECT_FALSE(SealedDial::open(envelope, listing({token}), unwritable));
}

TEST_F(SealedDialRestartTest, AGarbledFileStartsEmpty)
{
    ASSERT_TRUE(files->write(path(), "{\"seen\": [1, 2"));
    EXPECT_EQ(SealedDialReplayGuard(settings()).rememberedCount(), 0);
}

} // namespace
