// The LAN pairing proof: a joiner proves the PIN or its stored token
// without sending it, bound to one channel and one device id, and gives a
// false host one guess per run.
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/lan_host_auth.h"
#include "kestrovale/session/lan_join_auth.h"
#include "kestrovale/session/lan_join_proof.h"
#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/relay_channel_binding.h"
#include "kestrovale/session/seal_bytes.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

// A binding names the channel a proof belongs to, here as 64 lower-case hex digits. Both ends must
// work with the same one.
const QString binding = u"9f2c4e1a7b3d5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8"_qs;
const QString otherBinding = u"0000000000000000000000000000000000000000000000000000000000000001"_qs;
// Both tokens have the 48 lower-case hex digits that isPairingToken asks for, which the older join
// proof depends on.
const QString token = u"0123456789abcdef0123456789abcdef0123456789abcdef"_qs;
const QString otherToken = u"fedcba9876543210fedcba9876543210fedcba9876543210"_qs;
const QString deviceId = u"phone-1"_qs;

// What one run left behind: the host's verdict, empty when it refused, then the joiner's view of
// the host, and whether the joiner still has keys after that check.
struct PairingRun {
    std::optional<LanHostConfirmation> verified;
    bool hostConfirmed = false;
    bool joinerKeysKept = false;
};

/// One whole exchange: hello share, challenge, confirmations, verify and
/// the joiner's check of the host's confirmation. None, with the failure
/// reported, when a step before verify fails.
std::optional<PairingRun> pair(const LanHostCredentials &host, const QString &credential,
                               LanCredentialPlace place, const QString &joinerBinding = binding,
                               const QString &hostBinding = binding, const QString &helloId = deviceId)
{
    // The joiner always proves the fixed deviceId, while the host is told helloId. Passing another
    // helloId makes the two ends disagree on the id.
    auto joiner = LanJoinAuth::start(joinerBinding, credential, place, deviceId);
    if (!joiner) {
        ADD_FAILURE() << "the joiner did not start";
        return std::nullopt;
    }
    auto challenge = LanHostAuth::challenge(hostBinding, host, joiner->share(), helloId);
    if (!challenge) {
        ADD_FAILURE() << "the host gave no challenge";
        return std::nullopt;
    }
    const auto confirmations = joiner->confirm(challenge->shares());
    if (!confirmations) {
        ADD_FAILURE() << "the joiner gave no confirmations";
        return std::nullopt;
    }
    PairingRun run;
    run.verified = challenge->verify(*confirmations);
    // A refusing host has no confirmation to send, so the joiner is given an empty text, which it
    // must reject.
    run.hostConfirmed = joiner->hostConfirmed(run.verified ? run.verified->mac : QString());
    // Read only after hostConfirmed, because that check decides whether the joiner may have keys
    // at all.
    run.joinerKeysKept = joiner->keys().has_value();
    return run;
}

// The place is where the joiner holds its credential; matched is the kind the host reports, or
// empty when it must refuse. The two can differ, as a token held at the first place is still
// reported as a stored token.
struct PairingRow {
    std::string name;
    LanHostCredentials host;
    QString credential;
    LanCredentialPlace place;
    std::optional<LanCredentialPlace> matched;
};

class LanPairingTable : public TestFixture, public ::testing::WithParamInterface<PairingRow>
{};

TEST_P(LanPairingTable, theHostAdmitsOnlyACredentialAtItsOwnPlace)
{
    const PairingRow &row = GetParam();
    const auto paired = pair(row.host, row.credential, row.place);
    ASSERT_TRUE(paired);
    const PairingRun &run = *paired;
    // Asserted, not merely expected, because the place is read from the verified value further
    // down.
    ASSERT_EQ(run.verified.has_value(), row.matched.has_value());
    EXPECT_EQ(run.hostConfirmed, row.matched.has_value());
    // A failed run leaves the joiner no key to use.
    EXPECT_EQ(run.joinerKeysKept, row.matched.has_value());
    if (row.matched) {
        EXPECT_EQ(run.verified->place, *row.matched);
    }
}

// The host's credentials are the PIN, then the token, and either may be empty. A host without a
// PIN is met by its token at the first place and at the second: the two rows with only a token
// differ just in the joiner's place, and both match storedToken. Once the host has a PIN, the
// first place belongs to it, so a token held there fails.
const PairingRow pairingRows[] = {
    {"the PIN", {u"4821"_qs, {}}, u"4821"_qs, LanCredentialPlace::pin, LanCredentialPlace::pin},
    {"the PIN beside a token",
     {u"4821"_qs, token},
     u"4821"_qs,
     LanCredentialPlace::pin,
     LanCredentialPlace::pin},
    {"the token without the PIN",
     {u"4821"_qs, token},
     token,
     LanCredentialPlace::storedToken,
     LanCredentialPlace::storedToken},
    {"a token when the host has only a token",
     {{}, token},
     token,
     LanCredentialPlace::storedToken,
     LanCredentialPlace::storedToken},
    // A joiner that leaves the empty PIN out holds the token first.
    {"a token first when the host has only a token",
     {{}, token},
     token,
     LanCredentialPlace::pin,
     LanCredentialPlace::storedToken},
    {"a PIN when the host has only a token", {{}, token}, u"4821"_qs, LanCredentialPlace::pin, std::nullopt},
    {"a wrong PIN", {u"4821"_qs, token}, u"4822"_qs, LanCredentialPlace::pin, std::nullopt},
    {"another device's token",
     {u"4821"_qs, token},
     otherToken,
     LanCredentialPlace::storedToken,
     std::nullopt},
    {"a token the host does not have",
     {u"4821"_qs, {}},
     token,
     LanCredentialPlace::storedToken,
     std::nullopt},
    // The right credential at the wrong place: the joiner completes only its
    // own place, so the host's share of that credential elsewhere is unused.
    {"the PIN held as a token",
     {u"4821"_qs, token},
     u"4821"_qs,
     LanCredentialPlace::storedToken,
     std::nullopt},
    {"the token held as the PIN", {u"4821"_qs, token}, token, LanCredentialPlace::pin, std::nullopt},
    {"a host with nothing", {{}, {}}, u"4821"_qs, LanCredentialPlace::pin, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Credentials, LanPairingTable, ::testing::ValuesIn(pairingRows), RowName{});

class LanPairingTest : public TestFixture
{};

TEST_F(LanPairingTest, theHostAlwaysOffersThreeSharesOfTheProtocolLength)
{
    auto joiner = LanJoinAuth::start(binding, u"4821"_qs, LanCredentialPlace::pin, deviceId);
    ASSERT_TRUE(joiner);
    // A share is an uncompressed point of 65 bytes. 64 bytes would give 86 characters with two
    // bits spare, so 65 take 87 in base64 without padding.
    EXPECT_EQ(joiner->share().size(), 87);
    // The hosts hold a PIN, both credentials, or a token alone. All of them answer with three
    // shares of equal length, so neither the number nor the size tells a joiner what the host has.
    for (const LanHostCredentials &host :
         {LanHostCredentials{u"4821"_qs, {}}, LanHostCredentials{u"4821"_qs, token},
          LanHostCredentials{{}, token}}) {
        const auto challenge = LanHostAuth::challenge(binding, host, joiner->share(), deviceId);
        ASSERT_TRUE(challenge);
        const QStringList shares = challenge->shares();
        ASSERT_EQ(shares.size(), 3);
        for (const QString &share : shares)
            EXPECT_EQ(share.size(), 87);
        // A set drops duplicates, so a size of 3 proves the shares all differ. Repeated shares
        // would show which places stand for the same credential or for none.
        EXPECT_EQ(QSet<QString>(shares.begin(), shares.end()).size(), 3);
    }
}

TEST_F(LanPairingTest, aProofIsBoundToItsChannelAndItsDeviceId)
{
    const LanHostCredentials host{u"4821"_qs, {}};
    // The PIN is right in both runs; only the binding differs here, and only the device id in the
    // next one.
    const auto otherChannel = pair(host, u"4821"_qs, LanCredentialPlace::pin, binding, otherBinding);
    const auto otherId = pair(host, u"4821"_qs, LanCredentialPlace::pin, binding, binding, u"phone-2"_qs);
    // Both runs must get as far as verify. The ends do not notice the mismatch while they trade
    // shares; it shows only in confirmations that do not match.
    ASSERT_TRUE(otherChannel && otherId);
    EXPECT_FALSE(otherChannel->verified);
    EXPECT_FALSE(otherId->verified);
}

TEST_F(LanPairingTest, aFalseHostLearnsAtMostOneGuessPerRun)
{
    // A false host puts three PIN guesses at the three places. The joiner
    // answers only the first place, so a right guess anywhere else does not
    // show, and a right first guess is the only one it can confirm.
    for (int right = 0; right < 3; ++right) {
        auto joiner = LanJoinAuth::start(binding, u"4821"_qs, LanCredentialPlace::pin, deviceId);
        QStringList guesses{u"1111"_qs, u"2222"_qs, u"3333"_qs};
        // With right = 1 the guesses become 1111, 4821, 3333. The joiner works with the first
        // share alone, so the correct PIN in second place goes unnoticed.
        guesses[right] = u"4821"_qs;
        QStringList shares;
        std::vector<Spake2> falseHost;
        const QByteArray label = labelBytes(protocol_labels::lanPake);
        for (const QString &guess : guesses) {
            // The false host plays the host's part, role b, with the same label, device id and
            // binding as the joiner. A guess can then fail only through its password or its place.
            falseHost.push_back(Spake2::start(label, deviceId, binding, Spake2Role::b,
                                              spake2PasswordScalar(guess, label).value())
                                    .value());
            shares.append(encodeSealBytes(falseHost.back().share()));
        }
        const auto confirmations = joiner->confirm(shares).value();
        // The joiner returns three confirmations although it completes only one place, so their
        // number does not reveal which one it used.
        ASSERT_EQ(confirmations.size(), 3);
        for (int place = 0; place < 3; ++place) {
            // The false host finishes each exchange with the joiner's single share and compares
            // the confirmation it expects with the one received.
            const auto keys
                = falseHost[std::size_t(place)].complete(decodeSealBytes(joiner->share()).value()).value();
            const bool confirmed = decodeSealBytes(confirmations[place]) == keys.confirmationA;
            // Over three runs of three places, one comparison out of nine holds: the first place
            // in the run where the first guess is right.
            EXPECT_EQ(confirmed, place == 0 && right == 0) << "guess at " << right << ", place " << place;
        }
    }
}

TEST_F(LanPairingTest, confirmTakesOneToThreeSharesHoldingItsPlaceAndOnlyOnce)
{
    // Despite its name this is another joiner. It only supplies a well-formed fourth share, so its
    // credential does not matter.
    auto host = LanJoinAuth::start(binding, u"x"_qs, LanCredentialPlace::pin, deviceId);
    // Answers the given joiner's own share with a host that has both a PIN and a token, and
    // returns the three shares.
    const auto challengeFor = [&](const LanJoinAuth &joiner) {
        return LanHostAuth::challenge(binding, {u"4821"_qs, token}, joiner.share(), deviceId)->shares();
    };
    // Every case below starts its own joiner, because confirm works once and a spent joiner would
    // hide the reason for a refusal.
    auto pinJoiner = LanJoinAuth::start(binding, u"4821"_qs, LanCredentialPlace::pin, deviceId);
    const QStringList shares = challengeFor(*pinJoiner);
    EXPECT_FALSE(pinJoiner->confirm({}));
    auto fourJoiner = LanJoinAuth::start(binding, u"4821"_qs, LanCredentialPlace::pin, deviceId);
    // All four shares are valid points, so the count alone is what confirm refuses.
    EXPECT_FALSE(fourJoiner->confirm(challengeFor(*fourJoiner) << host->share()));
    // A token's place needs a second share.
    auto tokenJoiner = LanJoinAuth::start(binding, token, LanCredentialPlace::storedToken, deviceId);
    EXPECT_FALSE(tokenJoiner->confirm(challengeFor(*tokenJoiner).first(1)));
    auto undecodable = LanJoinAuth::start(binding, u"4821"_qs, LanCredentialPlace::pin, deviceId);
    // The unreadable text stands at the PIN's place, the one this joiner has to complete, and the
    // list has the permitted length.
    EXPECT_FALSE(undecodable->confirm({u"not base64url!"_qs, shares[1], shares[2]}));
    // One share is enough for the PIN's place.
    auto oneShare = LanJoinAuth::start(binding, u"4821"_qs, LanCredentialPlace::pin, deviceId);
    EXPECT_TRUE(oneShare->confirm(challengeFor(*oneShare).first(1)));
    // Once confirmed, every further call gives nothing.
    auto twice = LanJoinAuth::start(binding, u"4821"_qs, LanCredentialPlace::pin, deviceId);
    const QStringList twiceShares = challengeFor(*twice);
    EXPECT_TRUE(twice->confirm(twiceShares));
    EXPECT_FALSE(twice->confirm(twiceShares));
}

TEST_F(LanPairingTest, verifyCountsOnceAndWantsThreeConfirmations)
{
    auto joiner = LanJoinAuth::start(binding, u"4821"_qs, LanCredentialPlace::pin, deviceId);
    auto challenge = LanHostAuth::challenge(binding, {u"4821"_qs, {}}, joiner->share(), deviceId);
    const QStringList confirmations = joiner->confirm(challenge->shares()).value();
    // Two confirmations of three are refused even though both come from the right run.
    EXPECT_FALSE(challenge->verify(confirmations.first(2)));
    // The first call counted even though it failed.
    EXPECT_FALSE(challenge->verify(confirmations));

    // This challenge is not verified until the last line, so its refusal there cannot come from
    // being used up. It comes from confirmations made in another joiner's exchange.
    auto again = LanHostAuth::challenge(binding, {u"4821"_qs, {}}, joiner->share(), deviceId);
    auto joinerAgain = LanJoinAuth::start(binding, u"4821"_qs, LanCredentialPlace::pin, deviceId);
    auto challengeAgain = LanHostAuth::challenge(binding, {u"4821"_qs, {}}, joinerAgain->share(), deviceId);
    const QStringList right = joinerAgain->confirm(challengeAgain->shares()).value();
    EXPECT_TRUE(challengeAgain->verify(right));
    // The very list that was just accepted is refused the second time, so a captured set of
    // confirmations cannot be replayed to the same challenge.
    EXPECT_FALSE(challengeAgain->verify(right));
    EXPECT_FALSE(again->verify(right));
}

TEST_F(LanPairingTest, theJoinerAcceptsOnlyTheHostsOwnConfirmation)
{
    auto joiner = LanJoinAuth::start(binding, u"4821"_qs, LanCredentialPlace::pin, deviceId);
    // Before confirm there is nothing to compare with, so any text is refused. The early call does
    // not spoil the joiner, which completes the exchange below.
    EXPECT_FALSE(joiner->hostConfirmed(encodeSealBytes(QByteArray(32, 'x'))));
    auto challenge = LanHostAuth::challenge(binding, {u"4821"_qs, {}}, joiner->share(), deviceId);
    const auto verified = challenge->verify(joiner->confirm(challenge->shares()).value()).value();
    // An empty text, one that does not decode, and 32 well-formed bytes with the wrong value, so
    // both decoding and comparison are covered.
    for (const QString &wrong : {QString(), u"###"_qs, encodeSealBytes(QByteArray(32, 'x'))}) {
        // A new joiner is taken for each value, as a rejected confirmation leaves it without keys
        // and the main joiner is still needed.
        auto probe = LanJoinAuth::start(binding, u"4821"_qs, LanCredentialPlace::pin, deviceId);
        auto probeChallenge = LanHostAuth::challenge(binding, {u"4821"_qs, {}}, probe->share(), deviceId);
        // The host side has to succeed first; the joiner's refusal afterwards can then only be due
        // to the wrong text.
        ASSERT_TRUE(probeChallenge->verify(probe->confirm(probeChallenge->shares()).value()));
        EXPECT_FALSE(probe->hostConfirmed(wrong)) << wrong.toStdString();
        EXPECT_FALSE(probe->keys());
    }
    EXPECT_TRUE(joiner->hostConfirmed(verified.mac));
    // Keys appear only now that the host has shown it knows the PIN too. The shared key is 16
    // bytes long.
    ASSERT_TRUE(joiner->keys());
    EXPECT_EQ(joiner->keys()->sharedKey.size(), 16);
}

TEST_F(LanPairingTest, challengeRefusesASharesThatIsNoPoint)
{
    const LanHostCredentials host{u"4821"_qs, {}};
    auto joiner = LanJoinAuth::start(binding, u"4821"_qs, LanCredentialPlace::pin, deviceId);
    // Decoded, the share is 65 bytes, and index 64 is the last byte of y. Flipping one bit there
    // keeps the length and tag intact, so only a check against the curve equation can refuse it.
    QByteArray offCurve = decodeSealBytes(joiner->share()).value();
    offCurve[64] = char(offCurve[64] ^ 1);
    // The single zero byte is the SEC1 form of the point at infinity. It decodes without trouble
    // but must not serve as a share.
    for (const QString &share :
         {QString(), u"not a share"_qs, encodeSealBytes(QByteArray(1, '\0')), encodeSealBytes(offCurve)})
        EXPECT_FALSE(LanHostAuth::challenge(binding, host, share, deviceId)) << share.toStdString();
}

TEST_F(LanPairingTest, theOlderJoinProofMatchesStoredTokensOnly)
{
    const QString pinProof = lanJoinProof(u"4821"_qs, binding);
    const QString tokenProof = lanJoinProof(token, binding);
    EXPECT_EQ(tokenProof.size(), 64);
    EXPECT_EQ(tokenProof, tokenProof.toLower());
    EXPECT_NE(tokenProof, lanJoinProof(token, otherBinding));

    // The whole list of tokens is searched, so a match on the second one counts. In the upper-case
    // row the proof and the list hold the same text, and it is still refused because that text
    // does not have the form of a pairing token.
    const struct {
        const char *name;
        QString proof;
        QStringList tokens;
        bool matches;
    } cases[] = {
        {"a token's proof", tokenProof, {token}, true},
        {"the second token's proof", lanJoinProof(otherToken, binding), {token, otherToken}, true},
        {"a proof for another binding", lanJoinProof(token, otherBinding), {token}, false},
        {"an empty proof", QString(), {token}, false},
        // A proof over a PIN is a hash an eavesdropper can search offline:
        // never accepted, even when the PIN is offered as a credential.
        {"a PIN's proof", pinProof, {u"4821"_qs, token}, false},
        {"a proof over an upper-case token",
         lanJoinProof(token.toUpper(), binding),
         {token.toUpper()},
         false},
        {"a proof cut short", tokenProof.left(63), {token}, false},
    };
    for (const auto &row : cases)
        EXPECT_EQ(lanJoinProofMatches(row.proof, row.tokens, binding), row.matches) << row.name;
}

TEST_F(LanPairingTest, pairingTokensAreFortyEightLowerCaseHexDigits)
{
    // Each refusal breaks one rule: letter case, 47 digits, 49 digits, a PIN's length, and a "g"
    // that is no hex digit. The fixed form also tells a token from a short PIN, which the older
    // proof must never accept.
    EXPECT_TRUE(isPairingToken(token));
    EXPECT_FALSE(isPairingToken(token.toUpper()));
    EXPECT_FALSE(isPairingToken(token.left(47)));
    EXPECT_FALSE(isPairingToken(QString(token + u'0')));
    EXPECT_FALSE(isPairingToken(u"4821"_qs));
    EXPECT_FALSE(isPairingToken(QString(token).replace(0, 1, u"g"_qs)));
}

TEST_F(LanPairingTest, aRelayRoomsBindingNamesItsKeyAndRoom)
{
    // 32 bytes of key encode to 43 characters without padding.
    const QString key = encodeSealBytes(QByteArray(32, '\x07'));
    const QString otherKey = encodeSealBytes(QByteArray(32, '\x08'));
    const auto bound = relayChannelBinding(key, u"room-1"_qs);
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->size(), 64);
    // The extra "=" changes the text but not the decoded bytes. Two ends that write the same key
    // differently must still arrive at one binding, or their proofs would not match.
    EXPECT_EQ(relayChannelBinding(key + u"="_qs, u"room-1"_qs), bound) << "padded or not, one key";
    EXPECT_EQ(relayChannelBinding(key, u"room-1"_qs), bound);
    EXPECT_NE(relayChannelBinding(key, u"room-2"_qs), bound);
    EXPECT_NE(relayChannelBinding(otherKey, u"room-1"_qs), bound);
    // The "~" is outside the base64url alphabet, so no key can be read and there is no binding.
    EXPECT_EQ(relayChannelBinding(u"~derive~"_qs, u"room-1"_qs), std::nullopt);
    // This text decodes well, but to 16 bytes where a key has 32, so the length is checked after
    // decoding.
    EXPECT_EQ(relayChannelBinding(encodeSealBytes(QByteArray(16, '\x07')), u"room-1"_qs), std::nullopt);
}

} // namespace
