/*
 * Runs GoogleAuth against a loopback server and checks both sides of the exchange: the form it
 * sends and the tokens or error it makes of the answer. Each server test sets a handler if it
 * needs one, builds a GoogleAuth through the fixture or by hand, and lets finish run the
 * coroutine. The result has two layers, an optional that is empty if the task never ended and,
 * inside it, the tokens or a GdocsError. The last table needs no server and reads the email out of
 * id tokens.
 */
#include "kestrovale/gdocs/testing/fake_google.h"

#include "kestrovale/core/testing/closed_local_port.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/gdocs/google_auth.h"
#include "kestrovale/session/seal_bytes.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::finish;
using testing::LoopbackHttpServer;

// Gives each test its own server and virtual clock, so recorded requests and the time don't leak
// from one test to the next.
class GoogleAuthTest : public testing::TestFixture
{
protected:
    // Builds the object anew on each call, pointed at this fixture's server; tests that expect a
    // timeout pass a short limit.
    GoogleAuth auth(std::chrono::milliseconds timeLimit = std::chrono::seconds(30))
    {
        return GoogleAuth(
            {.config = testing::loopbackConfig(server), .wallClock = clock, .timeLimit = timeLimit});
    }

    LoopbackHttpServer server;
    // Shared with the GoogleAuth under test, so a test can work out the expected expiry from the
    // same clock.
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
};

// Puts the encoded claims between two plain words in the three-part form of a JWT. Those words are
// not valid parts themselves, so the email is found only as long as the middle part alone is
// decoded.
QString idTokenWith(const QByteArray &claims)
{
    return u"header."_s + encodeSealBytes(claims) + u".signature"_s;
}

TEST_F(GoogleAuthTest, ExchangeSendsTheFormInOrderAndReadsTheTokens)
{
    // The lifetime is a fraction on purpose, and the email appears nowhere but in the id token's
    // claims.
    server.setHandler([](const LoopbackHttpServer::Request &) {
        return LoopbackHttpServer::json(
            200,
            "{\"access_token\":\"at\",\"refresh_token\":\"rt\",\"expires_in\":120.9,"
            "\"scope\":\"openid\",\"id_token\":\""
                + idTokenWith("{\"email\":\"reader@example.org\"}").toLatin1() + "\"}");
    });
    auto exchange = auth();
    // The slash and the space in the code must survive form encoding, which the comparison of the
    // decoded form below checks.
    const auto tokens = finish(exchange.exchangeCode(u"c/o de"_s, u"verifier"_s,
                                                     u"rev.id:/oauth2redirect"_s));
    // The first check tells that the task ended, the second that it ended with tokens and not an
    // error.
    ASSERT_TRUE(tokens && *tokens);
    EXPECT_EQ((*tokens)->accessToken, u"at"_s);
    EXPECT_EQ((*tokens)->refreshToken, u"rt"_s);
    EXPECT_EQ((*tokens)->scope, u"openid"_s);
    EXPECT_EQ((*tokens)->email, u"reader@example.org"_s);
    // The lifetime of 120.9 seconds is cut to 120, not rounded to 121. The virtual clock isn't
    // moved during the exchange, so its present time is still the time of the answer.
    EXPECT_EQ((*tokens)->expiresAt, clock->currentUtc().addMicroseconds(120'000'000));

    // The code must be sent once: Google accepts an authorization code a single time.
    ASSERT_EQ(server.requests().size(), 1);
    const auto &request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, u"/token"_s);
    EXPECT_EQ(request.headers.value("content-type"), "application/x-www-form-urlencoded");
    // Lists the fields in sending order, since the list comparison below is sensitive to it.
    const QList<std::pair<QString, QString>> expected{{u"client_id"_s,
                                                       testing::loopbackConfig(server).clientId},
                                                      {u"code"_s, u"c/o de"_s},
                                                      {u"code_verifier"_s, u"verifier"_s},
                                                      {u"grant_type"_s, u"authorization_code"_s},
                                                      {u"redirect_uri"_s, u"rev.id:/oauth2redirect"_s}};
    EXPECT_EQ(request.form().queryItems(QUrl::FullyDecoded), expected);
}

// An answer with nothing but an access token is enough: the refresh token and the email come back
// empty, and the lifetime falls back to 3600 seconds.
TEST_F(GoogleAuthTest, AnswerWithoutLifetimeLastsAnHour)
{
    server.setHandler([](const LoopbackHttpServer::Request &) {
        return LoopbackHttpServer::json(200, "{\"access_token\":\"at\"}");
    });
    auto exchange = auth();
    const auto tokens = finish(exchange.exchangeCode(u"c"_s, u"v"_s, u"r"_s));
    ASSERT_TRUE(tokens && *tokens);
    EXPECT_EQ((*tokens)->refreshToken, u""_s);
    EXPECT_EQ((*tokens)->email, u""_s);
    const DateTime hourLater = clock->currentUtc().addMicroseconds(3600'000'000);
    EXPECT_EQ((*tokens)->expiresAt, hourLater);
    // Joins the default lifetime to the early expiry of the tokens: 61 seconds before the hour is
    // up they are still valid, and at 59 seconds they are expired.
    EXPECT_FALSE((*tokens)->isExpired(hourLater.addMicroseconds(-61'000'000)));
    EXPECT_TRUE((*tokens)->isExpired(hourLater.addMicroseconds(-59'000'000)));
}

// The answer to a refresh may leave out the refresh token, as this one does. The sent one must
// then be carried into the result, or the next refresh would have nothing to send.
TEST_F(GoogleAuthTest, RefreshKeepsTheRefreshTokenItSent)
{
    server.setHandler([](const LoopbackHttpServer::Request &) {
        return LoopbackHttpServer::json(200, "{\"access_token\":\"new\",\"expires_in\":3599}");
    });
    auto refresher = auth();
    const auto tokens = finish(refresher.refresh(u"kept"_s));
    ASSERT_TRUE(tokens && *tokens);
    EXPECT_EQ((*tokens)->accessToken, u"new"_s);
    EXPECT_EQ((*tokens)->refreshToken, u"kept"_s);
    const QList<std::pair<QString, QString>> expected{{u"client_id"_s,
                                                       testing::loopbackConfig(server).clientId},
                                                      {u"refresh_token"_s, u"kept"_s},
                                                      {u"grant_type"_s, u"refresh_token"_s}};
    EXPECT_EQ(server.requests().front().form().queryItems(QUrl::FullyDecoded), expected);
}

// One answer of the token endpoint with the error it must become; revoked marks the case in which
// the grant itself is no longer valid.
struct FailureCase {
    const char *name;
    int status;
    QByteArray body;
    GdocsError::Kind kind;
    bool revoked;
    QString message;
};

// Joins the server fixture to a parameter. Inside kestrovale the name testing means the project's
// own helpers, so GoogleTest's classes need the leading colons.
class GoogleAuthFailureTest : public GoogleAuthTest, public ::testing::WithParamInterface<FailureCase>
{};

// The message keeps the status and the error code: a body can echo what was
// sent, and is never shown whole.
TEST_P(GoogleAuthFailureTest, FailsWithShortMessage)
{
    const FailureCase &c = GetParam();
    // Capturing by reference works because the parameter outlives the test body.
    server.setHandler([&c](const LoopbackHttpServer::Request &) {
        return LoopbackHttpServer::json(c.status, c.body);
    });
    auto refresher = auth();
    const auto tokens = finish(refresher.refresh(u"secret-refresh"_s));
    // The task must have ended, and ended with an error, before error() may be read.
    ASSERT_TRUE(tokens);
    ASSERT_FALSE(*tokens);
    const GdocsError &error = tokens->error();
    EXPECT_EQ(error.kind, c.kind);
    EXPECT_EQ(error.revoked, c.revoked);
    EXPECT_EQ(error.message, c.message);
    // Several of the bodies contain this word, as does the refresh token that was sent, so the
    // check fails if either leaks into the error text.
    EXPECT_FALSE(error.toString().contains(u"secret"_s));
}

// Only invalid_grant sets revoked and adds its code to the message. An error text with spaces in
// it is left out and the status stands alone. With status 200 the fault lies in the body, so the
// kind is malformed; a lifetime given as text is rejected even though its digits would make a
// number.
INSTANTIATE_TEST_SUITE_P(
    Answers, GoogleAuthFailureTest,
    ::testing::Values(
        FailureCase{"RevokedGrant", 400,
                    "{\"error\":\"invalid_grant\",\"error_description\":\"secret-refresh was revoked\"}",
                    GdocsError::Kind::status, true, u"token endpoint 400: invalid_grant"_s},
        FailureCase{"ServerError", 500, "<html>secret-refresh</html>", GdocsError::Kind::status, false,
                    u"token endpoint 500"_s},
        FailureCase{"OddErrorCode", 401, "{\"error\":\"has spaces and secret\"}", GdocsError::Kind::status,
                    false, u"token endpoint 401"_s},
        FailureCase{"NotAnObject", 200, "[1,2]", GdocsError::Kind::malformed, false,
                    u"token answer is not a JSON object"_s},
        FailureCase{"NotJson", 200, "access_token=secret", GdocsError::Kind::malformed, false,
                    u"token answer is not a JSON object"_s},
        FailureCase{"WrongType", 200, "{\"access_token\":5}", GdocsError::Kind::malformed, false,
                    u"token answer of the wrong shape"_s},
        FailureCase{"LifetimeNotANumber", 200, "{\"access_token\":\"a\",\"expires_in\":\"3600\"}",
                    GdocsError::Kind::malformed, false, u"token answer of the wrong shape"_s}),
    [](const ::testing::TestParamInfo<FailureCase> &row) { return std::string(row.param.name); });

TEST_F(GoogleAuthTest, SilentEndpointTimesOut)
{
    server.setHandler([](const LoopbackHttpServer::Request &) {
        // The server takes the request and never replies, which leaves the time limit as the way
        // out.
        return LoopbackHttpServer::Answer{.hang = true};
    });
    // The limit is short because the test really waits for it: finish gets no clock here, so
    // nothing moves the virtual one.
    auto refresher = auth(std::chrono::milliseconds(200));
    const auto tokens = finish(refresher.refresh(u"r"_s));
    ASSERT_TRUE(tokens);
    ASSERT_FALSE(*tokens);
    EXPECT_EQ(tokens->error().kind, GdocsError::Kind::timedOut);
    EXPECT_EQ(tokens->error().message, u"token endpoint timed out"_s);
}

TEST_F(GoogleAuthTest, UnreachableEndpointIsANetworkFailure)
{
    GdocsConfig config = testing::loopbackConfig(server);
    const testing::ClosedLocalPort gone;
    // Points at a port with no listener, so the connection fails before there is a status to
    // report.
    config.tokenEndpoint = QUrl(u"http://127.0.0.1:%1/token"_s.arg(gone.port()));
    GoogleAuth refresher({.config = config, .wallClock = clock});
    const auto tokens = finish(refresher.refresh(u"r"_s));
    ASSERT_TRUE(tokens);
    ASSERT_FALSE(*tokens);
    EXPECT_EQ(tokens->error().kind, GdocsError::Kind::network);
    // The address must stay out of the message, unlike the raw text of many network errors.
    EXPECT_FALSE(tokens->error().message.contains(u"127.0.0.1"_s));
}

// An id token and the email expected from it, where empty text stands for no email.
struct IdTokenCase {
    const char *name;
    QString idToken;
    QString email;
};

class IdTokenTest : public ::testing::TestWithParam<IdTokenCase>
{};

TEST_P(IdTokenTest, ReadsTheEmailClaim)
{
    // Called without an object or a server, as reading the claims is a matter of decoding text.
    EXPECT_EQ(GoogleAuth::emailFromIdToken(GetParam().idToken), GetParam().email);
}

// Two parts are enough, as the case without a signature shows. A missing or non-text claim, a
// single part, bad encoding and claims that aren't JSON all give empty text and not an error, so a
// sign-in can go on without an email.
INSTANTIATE_TEST_SUITE_P(
    Tokens, IdTokenTest,
    ::testing::Values(
        IdTokenCase{"Claims", idTokenWith("{\"email\":\"a@b.c\"}"), u"a@b.c"_s},
        IdTokenCase{"NoSignature", u"h."_s + encodeSealBytes("{\"email\":\"x@y.z\"}"), u"x@y.z"_s},
        IdTokenCase{"NoEmail", idTokenWith("{\"sub\":\"1\"}"), u""_s},
        IdTokenCase{"EmailNotText", idTokenWith("{\"email\":7}"), u""_s},
        IdTokenCase{"OnePart", u"onlyonepart"_s, u""_s}, IdTokenCase{"NotBase64", u"h.%%%.s"_s, u""_s},
        IdTokenCase{"NotJson", idTokenWith("plain"), u""_s}, IdTokenCase{"Empty", u""_s, u""_s}),
    [](const ::testing::TestParamInfo<IdTokenCase> &row) { return std::string(row.param.name); });

} // namespace
} // namespace kestrovale
