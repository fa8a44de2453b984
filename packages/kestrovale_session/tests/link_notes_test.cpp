/*
 * Mints signed notes, encodes them as JSON and gives them to the verifiers, to pin which change in
 * a note, receiver, token or time makes it refused. A note names its receiver and its time, and
 * its signature covers both together with a label for its kind. A forget note is an unlink with a
 * second signature, so it can pass as an unlink alone. The verifiers keep nothing themselves: the
 * caller passes the latest time it has accepted. Known signatures guard the exact bytes that are
 * signed, and the decoding tests guard which JSON counts as a note at all.
 */
#include "kestrovale/session/link_notes.h"
#include "kestrovale/session/trust_crypto.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

const QString token = u"token-issued-by-me"_s;
const QString me = u"dev-me"_s;
// In milliseconds, and constant so that signatures can be compared with known values.
constexpr qint64 iat = 1'750'000'000'000;

TEST(TrustCrypto, HmacHexIsLowerCaseHexOfHmacSha256OverUtf8)
{
    // RFC 4231, test case 2.
    EXPECT_EQ(hmacHex(u"Jefe"_s, u"what do ya want for nothing?"_s),
              u"5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"_s);
    // A SHA-256 digest has 32 bytes, so 64 hex digits whatever the input. Text outside ASCII in
    // both key and message exercises the conversion to bytes, and the next check shows that an
    // accent is not lost on the way.
    EXPECT_EQ(hmacHex(u"ключ"_s, u"é"_s).size(), 64);
    EXPECT_NE(hmacHex(u"ключ"_s, u"é"_s), hmacHex(u"ключ"_s, u"e"_s));
}

TEST(LinkNotes, SignTheLabelReceiverAndTimeJoinedByBars)
{
    // HMAC-SHA256 under "fuzz-token" of "kestrovale/rvk|dev-me|1750000000000",
    // worked out apart from this code.
    const SignedLinkRevoke note = mintLinkRevoke(false, iat, u"fuzz-token"_s, me);
    EXPECT_EQ(note.signature, u"f4178e3a2da2c1097f7f17982a7f5a1d0db95e9ad448828b4e4b6e53616a89f2"_s);
    // Pins the wire form: the keys in this order, the time as a plain integer without an exponent,
    // and no "fsig" when nothing is to be forgotten.
    EXPECT_EQ(
        encodeLinkNote(note),
        u"{\"p\":\"dev-me\",\"iat\":1750000000000,\"sig\":\"f4178e3a2da2c1097f7f17982a7f5a1d0db95e9ad448828b4e4b6e53616a89f2\"}"_s);
}

// Each note goes to all three verifiers, so a row also shows what it must not pass as. A forget
// note verifies as an unlink too, while a plain unlink never verifies as a forget, and an
// objection is neither.
TEST(LinkNotes, AMintedNoteVerifiesOnlyForItsReceiverUnderItsToken)
{
    const QString revoke = encodeLinkNote(mintLinkRevoke(false, iat, token, me));
    const QString forget = encodeLinkNote(mintLinkRevoke(true, iat, token, me));
    const QString objection = encodeLinkNote(mintMeasurementObjection(iat, token, me));
    const struct {
        const char *name;
        QString note;
        QString ownId;
        QString key;
        bool revokes;
        bool forgets;
        bool objects;
    } rows[] = {
        {"revoke", revoke, me, token, true, false, false},
        {"revoke and forget", forget, me, token, true, true, false},
        {"objection", objection, me, token, false, false, true},
        {"another receiver, valid signature", revoke, u"dev-other"_s, token, false, false, false},
        {"another token", forget, me, u"token-of-someone"_s, false, false, false},
        {"not JSON", u"{p:"_s, me, token, false, false, false},
        {"no iat", u"{\"p\":\"dev-me\",\"sig\":\"00\"}"_s, me, token, false, false, false},
        {"empty signatures", u"{\"p\":\"dev-me\",\"iat\":1,\"sig\":\"\",\"fsig\":\"\"}"_s, me, token, false,
         false, false},
    };
    // With no earlier time given, only the form, receiver and signature can decide the outcome.
    for (const auto &row : rows) {
        EXPECT_EQ(verifyLinkRevoke(row.note, row.ownId, row.key, std::nullopt), row.revokes) << row.name;
        EXPECT_EQ(verifyLinkForget(row.note, row.ownId, row.key, std::nullopt), row.forgets) << row.name;
        EXPECT_EQ(verifyMeasurementObjection(row.note, row.ownId, row.key, std::nullopt), row.objects)
            << row.name;
    }
}

TEST(LinkNotes, AnEmptyTokenVerifiesNothingEvenWhatItSigned)
{
    // Anyone can sign under an empty key.
    const QString revoke = encodeLinkNote(mintLinkRevoke(true, iat, QString(), me));
    const QString objection = encodeLinkNote(mintMeasurementObjection(iat, QString(), me));
    EXPECT_FALSE(verifyLinkRevoke(revoke, me, QString(), std::nullopt));
    EXPECT_FALSE(verifyLinkForget(revoke, me, QString(), std::nullopt));
    EXPECT_FALSE(verifyMeasurementObjection(objection, me, QString(), std::nullopt));
}

// Takes valid notes apart one field at a time, to show that each field is bound by a signature and
// not merely carried along.
TEST(LinkNotes, ChangingTheTimeOrReceiverOrForgetSignatureBreaksIt)
{
    SignedLinkRevoke note = mintLinkRevoke(true, iat, token, me);
    SignedLinkRevoke later = note;
    // One millisecond is enough: the time is under both signatures, so the unlink and the forget
    // fail together. Otherwise an old note could be given a newer time and count again.
    later.issuedAtMs += 1;
    EXPECT_FALSE(verifyLinkRevoke(encodeLinkNote(later), me, token, std::nullopt));
    EXPECT_FALSE(verifyLinkForget(encodeLinkNote(later), me, token, std::nullopt));

    SignedLinkRevoke renamed = mintLinkRevoke(true, iat, token, u"dev-other"_s);
    // The note now names this device, so comparing the receiver lets it through. It fails because
    // the signature was made over "dev-other".
    renamed.subject = me;
    EXPECT_FALSE(verifyLinkRevoke(encodeLinkNote(renamed), me, token, std::nullopt));

    // A broken "fsig" unlinks without forgetting.
    SignedLinkRevoke broken = note;
    // It has the right length and alphabet, so only comparing it with the computed signature can
    // refuse it.
    broken.forgetSignature = QString(64, u'0');
    EXPECT_TRUE(verifyLinkRevoke(encodeLinkNote(broken), me, token, std::nullopt));
    EXPECT_FALSE(verifyLinkForget(encodeLinkNote(broken), me, token, std::nullopt));

    // A revoke's signature is no objection's, though both sign p and iat.
    SignedMeasurementObjection posing{.subject = me, .issuedAtMs = iat, .signature = note.signature};
    // Receiver, time and token all match; what differs is the label inside the signed text.
    // Without a label for each kind, one note could be turned into the other.
    EXPECT_FALSE(verifyMeasurementObjection(encodeLinkNote(posing), me, token, std::nullopt));
}

// A note must be strictly newer than the latest accepted one. With iat as the note's time, a bound
// of iat - 1 lets it through, while iat and iat + 1 refuse it.
TEST(LinkNotes, ANoteAtOrBelowTheLatestAcceptedTimeIsRefused)
{
    const QString revoke = encodeLinkNote(mintLinkRevoke(true, iat, token, me));
    const QString objection = encodeLinkNote(mintMeasurementObjection(iat, token, me));
    const struct {
        const char *name;
        std::optional<qint64> highestAccepted;
        bool accepted;
    } rows[] = {
        {"nothing accepted yet", std::nullopt, true},
        {"an older note accepted", iat - 1, true},
        {"this very note accepted: a replay", iat, false},
        {"a newer note accepted", iat + 1, false},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(verifyLinkRevoke(revoke, me, token, row.highestAccepted), row.accepted) << row.name;
        // The same bound serves both calls on one note. A caller that raised it between them would
        // see the forget refused as a replay of its own unlink.
        EXPECT_EQ(verifyLinkForget(revoke, me, token, row.highestAccepted), row.accepted) << row.name;
        EXPECT_EQ(verifyMeasurementObjection(objection, me, token, row.highestAccepted), row.accepted)
            << row.name;
    }
}

// The receiver, time and signature are required with their types, and one bad value rejects the
// whole note. A bad or empty "fsig" is only left out, so the unlink in such a note still counts.
TEST(LinkNotes, DecodesOnlyTheKeysOfTheirTypes)
{
    const struct {
        const char *name;
        QString text;
        std::optional<SignedLinkRevoke> revoke;
    } rows[] = {
        {"all keys", u"{\"p\":\"a\",\"iat\":5,\"sig\":\"s\",\"fsig\":\"f\"}"_s,
         SignedLinkRevoke{u"a"_s, 5, u"s"_s, u"f"_s}},
        {"an empty fsig counts as none", u"{\"p\":\"a\",\"iat\":5,\"sig\":\"s\",\"fsig\":\"\"}"_s,
         SignedLinkRevoke{u"a"_s, 5, u"s"_s, std::nullopt}},
        {"an fsig of another type counts as none", u"{\"p\":\"a\",\"iat\":5,\"sig\":\"s\",\"fsig\":7}"_s,
         SignedLinkRevoke{u"a"_s, 5, u"s"_s, std::nullopt}},
        {"a real iat is cut to an integer", u"{\"p\":\"a\",\"iat\":5.9,\"sig\":\"s\"}"_s,
         SignedLinkRevoke{u"a"_s, 5, u"s"_s, std::nullopt}},
        {"an iat beyond 64 bits", u"{\"p\":\"a\",\"iat\":1e300,\"sig\":\"s\"}"_s, std::nullopt},
        {"an iat as text", u"{\"p\":\"a\",\"iat\":\"5\",\"sig\":\"s\"}"_s, std::nullopt},
        {"a subject of another type", u"{\"p\":1,\"iat\":5,\"sig\":\"s\"}"_s, std::nullopt},
        {"no signature", u"{\"p\":\"a\",\"iat\":5}"_s, std::nullopt},
        {"an array", u"[1]"_s, std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(decodeLinkRevoke(row.text), row.revoke) << row.name;

    const SignedMeasurementObjection objection = mintMeasurementObjection(iat, token, me);
    EXPECT_EQ(decodeMeasurementObjection(encodeLinkNote(objection)), objection);
    const SignedLinkRevoke plain = mintLinkRevoke(false, iat, token, me);
    // An absent forget signature is not written at all, and the note comes back equal to what was
    // encoded.
    EXPECT_FALSE(encodeLinkNote(plain).contains(u"fsig"_s));
    EXPECT_EQ(decodeLinkRevoke(encodeLinkNote(plain)), plain);
}

} // namespace
