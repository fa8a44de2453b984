/*
 * Checks the Google sign-in settings and values that need no network: PKCE pairs, the client id
 * and its reversed form, the accepted endpoint addresses, the authorize address and the stored
 * token record. configWith supplies a configuration with Google's own https addresses, from which
 * a test changes just the part it is about. Tables drive the client id and address tests, and the
 * rest are single cases.
 */
#include "kestrovale/gdocs/gdocs_config.h"
#include "kestrovale/gdocs/google_oauth_config.h"
#include "kestrovale/gdocs/google_tokens.h"
#include "kestrovale/gdocs/pkce_pair.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

// The expected texts below spell out this id in reverse, so they must change along with it.
const QString googleId = u"123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com"_s;

// With these addresses isConfigured depends on the client id alone, which is what the client id
// table relies on.
GdocsConfig configWith(QString clientId)
{
    return GdocsConfig{.clientId = std::move(clientId),
                       .authorizationEndpoint = QUrl(u"https://accounts.google.com/o/oauth2/v2/auth"_s),
                       .tokenEndpoint = QUrl(u"https://oauth2.googleapis.com/token"_s),
                       .driveBase = QUrl(u"https://www.googleapis.com"_s)};
}

// Uses the verifier and challenge printed in the RFC, so a wrong hash, a wrong alphabet or
// leftover padding would show.
TEST(PkcePairTest, ChallengeOfRfc7636Example)
{
    const PkcePair pair = PkcePair::ofVerifier(u"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"_s);
    EXPECT_EQ(pair.challenge, u"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"_s);
}

TEST(PkcePairTest, FreshPairsAreUrlSafeAndDistinct)
{
    // Both texts have 43 characters: 32 bytes are 256 bits, which at 6 bits a character need 43
    // when the padding is left off. The verifier comes from 32 random bytes and the challenge from
    // a 32-byte SHA-256 digest.
    const QRegularExpression alphabet(u"^[A-Za-z0-9_-]{43}$"_s);
    const auto first = PkcePair::generate();
    const auto second = PkcePair::generate();
    // Stops here if either pair is missing, since the lines below dereference both.
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(alphabet.match(first->verifier).hasMatch()) << first->verifier.toStdString();
    EXPECT_TRUE(alphabet.match(first->challenge).hasMatch()) << first->challenge.toStdString();
    // Ties generate to ofVerifier: the challenge must belong to the verifier in the same pair.
    EXPECT_EQ(first->challenge, PkcePair::ofVerifier(first->verifier).challenge);
    EXPECT_NE(first->verifier, second->verifier);
}

// One client id with the reversed form it must give and whether it counts as set up.
struct ClientIdCase {
    const char *name;
    QString clientId;
    QString reversed;
    bool configured;
};

class ClientIdTest : public ::testing::TestWithParam<ClientIdCase>
{};

TEST_P(ClientIdTest, ReversesAndTellsConfigured)
{
    const GdocsConfig config = configWith(GetParam().clientId);
    EXPECT_EQ(config.reverseClientId(), GetParam().reversed);
    // The redirect address uses the reversed id as its scheme, with a single slash after the
    // colon.
    EXPECT_EQ(config.redirectUri(), GetParam().reversed + u":/oauth2redirect"_s);
    EXPECT_EQ(config.isConfigured(), GetParam().configured);
}

// Google's domain suffix is taken off and its reverse put in front; an id without the suffix just
// gets the front part. The placeholder and the empty id still yield a reversed form, so that form
// alone doesn't tell whether the app is configured.
INSTANTIATE_TEST_SUITE_P(
    Identifiers, ClientIdTest,
    ::testing::Values(
        ClientIdCase{"Google", googleId,
                     u"com.googleusercontent.apps.123456789012-abcdefghijklmnopqrstuvwxyz012345"_s, true},
        ClientIdCase{"WithoutGoogleDomain", u"local-client"_s, u"com.googleusercontent.apps.local-client"_s,
                     true},
        ClientIdCase{"Placeholder", u"YOUR_CLIENT_ID.apps.googleusercontent.com"_s,
                     u"com.googleusercontent.apps.YOUR_CLIENT_ID"_s, false},
        ClientIdCase{"Empty", u""_s, u"com.googleusercontent.apps."_s, false}),
    [](const ::testing::TestParamInfo<ClientIdCase> &row) { return std::string(row.param.name); });

struct AddressCase {
    const char *name;
    QString address;
    bool safe;
};

class GoogleAddressTest : public ::testing::TestWithParam<AddressCase>
{};

// Tokens go only where nobody on the way can read them.
TEST_P(GoogleAddressTest, AcceptsHttpsAndLoopbackOnly)
{
    GdocsConfig config = configWith(googleId);
    // Only the token endpoint changes, so a false isConfigured below can come from nothing else.
    config.tokenEndpoint = QUrl(GetParam().address);
    EXPECT_EQ(isSafeGoogleAddress(config.tokenEndpoint), GetParam().safe);
    EXPECT_EQ(config.isConfigured(), GetParam().safe);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, GoogleAddressTest,
    ::testing::Values(AddressCase{"Https", u"https://oauth2.googleapis.com/token"_s, true},
                      AddressCase{"LoopbackHttp", u"http://127.0.0.1:8080/token"_s, true},
                      AddressCase{"LoopbackV6", u"http://[::1]:8080/token"_s, true},
                      AddressCase{"PlainHttp", u"http://oauth2.googleapis.com/token"_s, false},
                      AddressCase{"OtherScheme", u"ftp://example.org/token"_s, false},
                      AddressCase{"Empty", u""_s, false}),
    [](const ::testing::TestParamInfo<AddressCase> &row) { return std::string(row.param.name); });

TEST(GoogleOAuthConfigTest, AuthorizeUrlNamesEveryParameterInOrder)
{
    const GoogleOAuthConfig oauth = GoogleOAuthConfig::forApp(configWith(googleId));
    // The challenge goes into the address as given: authorizeUrl expects the finished hash, not
    // the verifier.
    const QUrl url = oauth.authorizeUrl(u"CHALLENGE"_s, u"state123"_s);
    EXPECT_EQ(url.scheme(), u"https"_s);
    EXPECT_EQ(url.host(), u"accounts.google.com"_s);
    EXPECT_EQ(url.path(), u"/o/oauth2/v2/auth"_s);
    const QList<std::pair<QString, QString>> expected{
        {u"client_id"_s, googleId},
        {u"redirect_uri"_s,
         u"com.googleusercontent.apps.123456789012-abcdefghijklmnopqrstuvwxyz012345:/oauth2redirect"_s},
        {u"response_type"_s, u"code"_s},
        {u"scope"_s, u"https://www.googleapis.com/auth/drive.readonly openid email"_s},
        {u"state"_s, u"state123"_s},
        {u"code_challenge"_s, u"CHALLENGE"_s},
        {u"code_challenge_method"_s, u"S256"_s},
        {u"access_type"_s, u"offline"_s},
        {u"prompt"_s, u"consent"_s},
        {u"include_granted_scopes"_s, u"true"_s},
    };
    // Compares lists of pairs, so the order counts as well as the values; decoding first lets the
    // expected texts stay readable.
    EXPECT_EQ(QUrlQuery(url).queryItems(QUrl::FullyDecoded), expected);
    // The scope value holds two spaces, which must be percent-encoded in the address.
    EXPECT_FALSE(url.toString(QUrl::FullyEncoded).contains(u' '));
}

TEST(GoogleTokensTest, JsonKeepsKeyOrderAndReadsBack)
{
    const GoogleTokens tokens{.accessToken = u"a"_s,
                              .refreshToken = u"r"_s,
                              .expiresAt = *DateTime::parseIso(u"2026-01-02T03:04:05.000Z"),
                              .email = u"e@example.org"_s,
                              .scope = u"s"_s};
    // Compares the exact text, which fixes the key order and the three digits of milliseconds in
    // the expiry.
    EXPECT_EQ(tokens.toJsonText(),
              u"{\"access_token\":\"a\",\"refresh_token\":\"r\",\"expires_at\":\"2026-01-02T03:04:05.000Z\","
              "\"email\":\"e@example.org\",\"scope\":\"s\"}"_s);
    // An empty optional never equals a value, so this also proves that the record was accepted.
    EXPECT_EQ(GoogleTokens::fromJsonText(tokens.toJsonText()), tokens);
}

TEST(GoogleTokensTest, MissingOrBadExpiryCountsAsExpired)
{
    // The access token is absent and the expiry is text but no time; neither makes the record
    // unreadable.
    const auto tokens = GoogleTokens::fromJsonText(u"{\"refresh_token\":\"r\",\"expires_at\":\"soon\"}"_s);
    ASSERT_TRUE(tokens);
    EXPECT_EQ(tokens->accessToken, u""_s);
    EXPECT_EQ(tokens->expiresAt.microsecondsSinceEpoch(), 0);
    // Even a clock set decades back is past the epoch, so the tokens are expired there too.
    EXPECT_TRUE(tokens->isExpired(*DateTime::parseIso(u"2000-01-01T00:00:00Z")));
}

// Covers text that isn't JSON, JSON that isn't an object, and a key whose value is a number
// instead of text.
TEST(GoogleTokensTest, UnreadableRecordsAreNoTokens)
{
    EXPECT_FALSE(GoogleTokens::fromJsonText(u"not json"_s));
    EXPECT_FALSE(GoogleTokens::fromJsonText(u"[]"_s));
    EXPECT_FALSE(GoogleTokens::fromJsonText(u"{\"access_token\":5}"_s));
}

TEST(GoogleTokensTest, ExpiresOneMinuteEarly)
{
    const DateTime expiry = *DateTime::parseIso(u"2026-01-02T03:04:05Z");
    const GoogleTokens tokens{.accessToken = u"a"_s, .expiresAt = expiry};
    // Exactly 60 seconds before the expiry the token still counts as valid; one microsecond later,
    // at 59.999999 seconds, it doesn't.
    EXPECT_FALSE(tokens.isExpired(expiry.addMicroseconds(-60'000'000)));
    EXPECT_TRUE(tokens.isExpired(expiry.addMicroseconds(-59'999'999)));
}

} // namespace
} // namespace kestrovale
