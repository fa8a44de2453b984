// SPAKE2 on P-256: RFC 9382's known answers, and the shares a party must
// refuse.
#include "kestrovale/session/spake2.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/protocol_labels.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

/// One run of RFC 9382's Appendix B (SPAKE2-P256-SHA256-HKDF-HMAC, empty
/// additional data), typed in from the RFC.
struct RfcVector {
    std::string name;
    // Both parties receive the two identities in this same order, whatever their role. An empty
    // text stands for a party without one.
    const char *identityA;
    const char *identityB;
    // Hex from here on. Inputs go through fromHex, but results are compared as text with toHex(),
    // which writes lower-case digits, so expected values must be lower case.
    const char *w;
    const char *x;
    const char *pA;
    const char *y;
    const char *pB;
    const char *ke;
    const char *cA;
    const char *cB;
};

const RfcVector rfcVectors[] = {
    {"server_client", "server", "client", "2ee57912099d31560b3a44b1184b9b4866e904c49d12ac5042c97dca461b1a5f",
     "43dd0fd7215bdcb482879fca3220c6a968e66d70b1356cac18bb26c84a78d729",
     "04a56fa807caaa53a4d28dbb9853b9815c61a411118a6fe516a8798434751470f9010153ac33d0d5f2047ffdb1a3e42c9b4e6be662766e1eeb4116988ede5f912c",
     "dcb60106f276b02606d8ef0a328c02e4b629f84f89786af5befb0bc75b6e66be",
     "0406557e482bd03097ad0cbaa5df82115460d951e3451962f1eaf4367a420676d09857ccbc522686c83d1852abfa8ed6e4a1155cf8f1543ceca528afb591a1e0b7",
     "0e0672dc86f8e45565d338b0540abe69", "58ad4aa88e0b60d5061eb6b5dd93e80d9c4f00d127c65b3b35b1b5281fee38f0",
     "d3e2e547f1ae04f2dbdbf0fc4b79f8ecff2dff314b5d32fe9fcef2fb26dc459b"},
    {"empty_A", "", "client", "0548d8729f730589e579b0475a582c1608138ddf7054b73b5381c7e883e2efae",
     "403abbe3b1b4b9ba17e3032849759d723939a27a27b9d921c500edde18ed654b",
     "04a897b769e681c62ac1c2357319a3d363f610839c4477720d24cbe32f5fd85f44fb92ba966578c1b712be6962498834078262caa5b441ecfa9d4a9485720e918a",
     "903023b6598908936ea7c929bd761af6039577a9c3f9581064187c3049d87065",
     "04e0f816fd1c35e22065d5556215c097e799390d16661c386e0ecc84593974a61b881a8c82327687d0501862970c64565560cb5671f696048050ca66ca5f8cc7fc",
     "642f05c473c2cd79909f9a841e2f30a7", "47d29e6666af1b7dd450d571233085d7a9866e4d49d2645e2df975489521232b",
     "3313c5cefc361d27fb16847a91c2a73b766ffa90a4839122a9b70a2f6bd1d6df"},
    {"empty_B", "server", "", "626e0cdc7b14c9db3e52a0b1b3a768c98e37852d5db30febe0497b14eae8c254",
     "07adb3db6bc623d3399726bfdbfd3d15a58ea776ab8a308b00392621291f9633",
     "04f88fb71c99bfffaea370966b7eb99cd4be0ff1a7d335caac4211c4afd855e2e15a873b298503ad8ba1d9cbb9a392d2ba309b48bfd7879aefd0f2cea6009763b0",
     "b6a4fc8dbb629d4ba51d6f91ed1532cf87adec98f25dd153a75accafafedec16",
     "040c269d6be017dccb15182ac6bfcd9e2a14de019dd587eaf4bdfd353f031101e7cca177f8eb362a6e83e7d5e729c0732e1b528879c086f39ba0f31a9661bd34db",
     "005184ff460da2ce59062c87733c299c", "bc9f9bbe99f26d0b2260e6456e05a86196a3307ec6663a18bf6ac825736533b2",
     "c2370e1bf813b086dff0d834e74425a06e6390f48f5411900276dcccc5a297ec"},
    {"both_empty", "", "", "7bf46c454b4c1b25799527d896508afd5fc62ef4ec59db1efb49113063d70cca",
     "8cef65df64bb2d0f83540c53632de911b5b24b3eab6cc74a97609fd659e95473",
     "04a65b367a3f613cf9f0654b1b28a1e3a8a40387956c8ba6063e8658563890f46ca1ef6a676598889fc28de2950ab8120b79a5ef1ea4c9f44bc98f585634b46d66",
     "d7a66f64074a84652d8d623a92e20c9675c61cb5b4f6a0063e4648a2fdc02d53",
     "04589f13218822710d98d8b2123a079041052d9941b9cf88c6617ddb2fcc0494662eea8ba6b64692dc318250030c6af045cb738bc81ba35b043c3dcb46adf6f58d",
     "fc6374762ba5cf11f4b2caa08b2cd1b9", "dfb4db8d48ae5a675963ea5e6c19d98d4ea028d8e898dad96ea19a80ade95dca",
     "d0f0609d1613138d354f7e95f19fb556bf52d751947241e8c7118df5ef0ae175"},
};

class Spake2RfcVectors : public TestFixture, public ::testing::WithParamInterface<RfcVector>
{};

// Runs both sides with the RFC's fixed secrets in place of random ones, which is what makes shares
// and keys predictable. Each side is checked against the RFC itself and not just against the
// other, since two sides with the same mistake would still agree.
TEST_P(Spake2RfcVectors, bothPartiesGiveTheRfcSharesKeyAndConfirmations)
{
    const RfcVector &v = GetParam();
    const QByteArray w = QByteArray::fromHex(v.w);
    // The additional data is empty, as in the RFC's runs; other data would change the
    // confirmations.
    const auto a = Spake2::startWithSecret({}, QString::fromLatin1(v.identityA),
                                           QString::fromLatin1(v.identityB), Spake2Role::a, w,
                                           QByteArray::fromHex(v.x));
    const auto b = Spake2::startWithSecret({}, QString::fromLatin1(v.identityA),
                                           QString::fromLatin1(v.identityB), Spake2Role::b, w,
                                           QByteArray::fromHex(v.y));
    // Checked before the shares are taken, because a failed start has no party to ask.
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(b.ok());
    // Shares are expected uncompressed: 65 bytes, that is the tag 04, then 32 bytes each of x and
    // y.
    EXPECT_EQ(a->share().toHex(), QByteArray(v.pA));
    EXPECT_EQ(b->share().toHex(), QByteArray(v.pB));

    // Each side completes with the other's share. Only the shares cross over, so the order of
    // these two calls does not matter.
    const auto keysOfA = a->complete(b->share());
    const auto keysOfB = b->complete(a->share());
    ASSERT_TRUE(keysOfA.has_value());
    ASSERT_TRUE(keysOfB.has_value());
    // Both confirmations are checked on both sides, as a party needs its own to send and the
    // peer's to compare.
    for (const Spake2Keys &keys : {*keysOfA, *keysOfB}) {
        EXPECT_EQ(keys.sharedKey.toHex(), QByteArray(v.ke));
        EXPECT_EQ(keys.confirmationA.toHex(), QByteArray(v.cA));
        EXPECT_EQ(keys.confirmationB.toHex(), QByteArray(v.cB));
    }
}

INSTANTIATE_TEST_SUITE_P(AppendixB, Spake2RfcVectors, ::testing::ValuesIn(rfcVectors), RowName{});

class Spake2Test : public TestFixture
{
protected:
    // Turns a credential into the scalar both parties start from. The label goes into the
    // derivation, so both sides must use the same one; value() is called directly because a
    // failure here would be a broken setup.
    static QByteArray password(const char *credential)
    {
        return spake2PasswordScalar(QString::fromLatin1(credential), labelBytes(protocol_labels::lanPake))
            .value();
    }
    // A party with a random secret. Identities and additional data are equal for both roles, so
    // two parties made here differ only in role, credential and secret.
    static Spake2 party(Spake2Role role, const char *credential, QByteArrayView additionalData = "aad")
    {
        return Spake2::start(additionalData, u"joiner"_qs, u"binding"_qs, role, password(credential)).value();
    }
};

// The false host's PIN is one digit off, the closest wrong guess, and must still lead to unrelated
// keys.
TEST_F(Spake2Test, partiesWithOneCredentialAgreeAndWithTwoDoNot)
{
    const Spake2 joiner = party(Spake2Role::a, "4821");
    const Spake2 host = party(Spake2Role::b, "4821");
    const Spake2 falseHost = party(Spake2Role::b, "4822");

    const auto joined = joiner.complete(host.share());
    const auto hosted = host.complete(joiner.share());
    ASSERT_TRUE(joined && hosted);
    EXPECT_EQ(*joined, *hosted);
    // 16 bytes is half of a SHA-256 digest, while a confirmation is a full 32-byte HMAC.
    EXPECT_EQ(joined->sharedKey.size(), 16);
    EXPECT_EQ(joined->confirmationA.size(), 32);

    // A wrong password still completes (nothing tells a guess from the
    // right one), but into other keys.
    const auto guessed = falseHost.complete(joiner.share());
    ASSERT_TRUE(guessed);
    EXPECT_NE(guessed->sharedKey, joined->sharedKey);
    EXPECT_NE(guessed->confirmationA, joined->confirmationA);
}

// The additional data enters where the confirmation keys are derived, after the shared key has
// been fixed. Parties that disagree on it therefore hold the same key, and only comparing
// confirmations reveals the difference. A caller must not use the key before that comparison.
TEST_F(Spake2Test, theAdditionalDataBindsTheConfirmationsButNotTheKey)
{
    const QByteArray w = password("4821");
    const auto x = QByteArray::fromHex("43dd0fd7215bdcb482879fca3220c6a968e66d70b1356cac18bb26c84a78d729");
    const auto y = QByteArray::fromHex("dcb60106f276b02606d8ef0a328c02e4b629f84f89786af5befb0bc75b6e66be");
    // The two sides differ in the first argument alone, so nothing else can explain a difference
    // in the results.
    const auto a = Spake2::startWithSecret("one", u"A"_qs, u"B"_qs, Spake2Role::a, w, x).value();
    const auto b = Spake2::startWithSecret("two", u"A"_qs, u"B"_qs, Spake2Role::b, w, y).value();
    const auto keysOfA = a.complete(b.share()).value();
    const auto keysOfB = b.complete(a.share()).value();
    EXPECT_EQ(keysOfA.sharedKey, keysOfB.sharedKey);
    EXPECT_NE(keysOfA.confirmationA, keysOfB.confirmationA);
}

// Both sides know the right password here, yet one identity differs, first the channel and then
// the device. The identities are part of the transcript the keys come from, so the run fails at
// the confirmations. This is what stops a proof made for one channel from being used on another.
TEST_F(Spake2Test, identitiesBindTheRun)
{
    const QByteArray w = password("4821");
    const auto joiner = Spake2::start({}, u"phone-1"_qs, u"channel-1"_qs, Spake2Role::a, w).value();
    const auto otherChannel = Spake2::start({}, u"phone-1"_qs, u"channel-2"_qs, Spake2Role::b, w).value();
    const auto otherId = Spake2::start({}, u"phone-2"_qs, u"channel-1"_qs, Spake2Role::b, w).value();
    const auto keys = joiner.complete(otherChannel.share()).value();
    // Compares the same confirmation as computed by the two sides; a member and host would do so
    // over the wire.
    EXPECT_NE(keys.confirmationA, otherChannel.complete(joiner.share()).value().confirmationA);
    EXPECT_NE(joiner.complete(otherId.share()).value().confirmationA,
              otherId.complete(joiner.share()).value().confirmationA);
}

// The results can only be equal if the transcript takes the peer's point in one fixed form and not
// the bytes as received. Otherwise the two sides would hash different texts.
TEST_F(Spake2Test, aCompressedPeerShareCompletesLikeTheUncompressedOne)
{
    const Spake2 joiner = party(Spake2Role::a, "4821");
    const Spake2 host = party(Spake2Role::b, "4821");
    const QByteArray whole = host.share();
    // The tag and x take up the first 33 of the 65 bytes.
    QByteArray compressed = whole.first(33);
    // The tag of a compressed point is 2 for an even y and 3 for an odd one. The last byte, at
    // index 64, holds the lowest bit of y: if it ends in 1, the tag becomes 3.
    compressed[0] = char(2 + (whole[64] & 1));
    EXPECT_EQ(joiner.complete(compressed), joiner.complete(whole));
}

// Every case must end in an empty result, not in keys derived from a bad point. The cases vary
// length, tag and curve membership separately.
TEST_F(Spake2Test, sharesThatAreNoUsablePointGiveNothing)
{
    const Spake2 joiner = party(Spake2Role::a, "4821");
    const Spake2 host = party(Spake2Role::b, "4821");
    QByteArray offCurve = host.share();
    // Flips the lowest bit of y. For a given x only y and its negative lie on the curve, so tag
    // and length stay right while the point does not.
    offCurve[64] = char(offCurve[64] ^ 1);
    QByteArray hybrid = host.share();
    // Tags 6 and 7 mark the hybrid form. The parity is set correctly, so the refusal is for the
    // form itself and not for a tag that contradicts y.
    hybrid[0] = char(6 + (hybrid[64] & 1));
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"the point at infinity", QByteArray(1, '\0')},
        {"a point off the curve", offCurve},
        {"the hybrid form", hybrid},
        {"text", QByteArrayLiteral("not a point at all")},
        {"x alone", host.share().sliced(1, 32)},
    };
    for (const auto &row : cases)
        EXPECT_FALSE(joiner.complete(row.bytes).has_value()) << row.name;
}

TEST_F(Spake2Test, aPeerShareThatIsTheBlindAloneLeavesNothingAndGivesNothing)
{
    // w·N + 0·G would be the share of a host with no secret: once the
    // joiner takes w·N away, Q is the point at infinity.
    const QByteArray w = QByteArray::fromHex("01");
    // The scalar 1 is chosen because w·N is then N, a constant that can be written down.
    const auto joiner = Spake2::start({}, u"A"_qs, u"B"_qs, Spake2Role::a, w).value();
    // With w = 1 the host's blinding point is N itself (RFC 9382's fixed point).
    const QByteArray pointN = QByteArray::fromHex(
        "03d8bbd6c639c62937b04d997f38c3770719c629d7014d49a24b4f98baa1292b49");
    // The point is valid and compressed shares are accepted, so reading it succeeds. The refusal
    // has to come after the blind is taken away.
    EXPECT_FALSE(joiner.complete(pointN).has_value());
}

// With a secret of 0 the share would be the blind alone, the very share the test above has refused
// from a peer.
TEST_F(Spake2Test, aZeroSecretIsRefused)
{
    // The 32 bytes have the right length; it is their value that is out of range.
    const auto started = Spake2::startWithSecret({}, u"A"_qs, u"B"_qs, Spake2Role::a, password("1"),
                                                 QByteArray(32, '\0'));
    ASSERT_FALSE(started.ok());
    // The same error code covers a secret out of range, so callers can't tell the two apart by it.
    EXPECT_EQ(started.error(), crypto::CryptoError::badLength);
}

// Role, password and identities are the same for both parties, which leaves the random secret as
// the one source of a difference.
TEST_F(Spake2Test, freshPartiesDrawFreshSecrets)
{
    EXPECT_NE(party(Spake2Role::a, "4821").share(), party(Spake2Role::a, "4821").share());
}

} // namespace
