/*
 * Tests signing in, restoring, syncing and disconnecting a Google connection from end to end, with
 * a loopback server for Google and a map for the keyring. A base fixture wires the parts and
 * replaces the browser with a callback that answers at once with a redirect the test can choose. A
 * derived fixture starts from stored tokens and two pinned documents. Tests set their conditions
 * on shared members first, call the connection, then look at its status, the secrets, the pins,
 * the cache and the requests the server saw.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/gdocs/pkce_pair.h"
#include "kestrovale/gdocs/testing/fake_google.h"
#include "kestrovale/library/google_connection.h"
#include "kestrovale/library/secure_gdocs_auth_store.h"
#include "kestrovale/library/sign_in_state.h"
#include "fake_secrets.h"

#include <QTemporaryDir>
#include <QRegularExpression>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::FakeGoogleDrive;
using testing::FakeSecrets;
using testing::finish;
using testing::LoopbackHttpServer;

/// What the browser sends back, given the state the sign-in sent.
using Redirect = std::function<QString(const QString &state)>;

class GoogleConnectionTest : public testing::TestFixture
{
protected:
    GoogleConnectionTest()
    {
        server.setHandler([this](const LoopbackHttpServer::Request &request) {
            return google.answer(request);
        });
        google.tokenAnswer = LoopbackHttpServer::json(
            200, "{\"access_token\":\"access-1\",\"refresh_token\":\"refresh-1\",\"expires_in\":3600}");
    }

    // Built on first use, so a test can still change `config` beforehand; later calls return the
    // same object. `browserEnd` and `redirect` are read when the browser step runs, so they may
    // change until the sign-in starts.
    GoogleConnection &connection()
    {
        if (!m_connection)
            m_connection = std::make_unique<GoogleConnection>(GoogleConnectionInputs{
                .pinned = pinned,
                .mirror = mirror,
                .tokens = tokens,
                .auth = {.config = config, .wallClock = clock},
                .browser = [this](QUrl address, QString scheme) -> QCoro::Task<BrowserSignInResult> {
                    opened.append(address);
                    schemes.append(scheme);
                    // The state is taken from the authorize address, as a real provider would do,
                    // so the redirect can echo it or deliberately send another.
                    const QString state = QUrlQuery(address).queryItemValue(u"state"_s);
                    co_return BrowserSignInResult{.end = browserEnd, .address = QUrl(redirect(state))};
                }});
        return *m_connection;
    }

    // Reads through the real token store rather than the map, so the stored text is parsed as
    // well. An unfinished read, a failed one and an absent entry all come out as nullopt.
    std::optional<GoogleTokens> storedTokens()
    {
        const auto read = finish(tokens->read());
        return read && *read ? **read : std::nullopt;
    }

    int tokenRequests() const
    {
        return int(std::count_if(server.requests().begin(), server.requests().end(),
                                 [](const auto &request) { return request.path == u"/token"; }));
    }

    // The order of these members matters: initializers below use those above, such as `config` the
    // server and `gateway` the tokens, config and clock.
    QTemporaryDir folder;
    LoopbackHttpServer server;
    FakeGoogleDrive google;
    GdocsConfig config = testing::loopbackConfig(server);
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    std::shared_ptr<FakeSecrets> secrets = std::make_shared<FakeSecrets>();
    std::shared_ptr<SecureGdocsAuthStore> tokens = std::make_shared<SecureGdocsAuthStore>(secrets);
    std::shared_ptr<PreferenceStore> preferences = std::make_shared<PreferenceStore>(
        std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
            .file = folder.filePath(u"preferences.json"_s)}));
    std::shared_ptr<GoogleDocsPinnedStore> pinned = std::make_shared<GoogleDocsPinnedStore>(preferences);
    std::shared_ptr<FileScriptRepository> cache = std::make_shared<FileScriptRepository>(
        folder.filePath(u"sources/gdocs"_s), FileScriptRepositorySettings::sourceCache());
    std::shared_ptr<GoogleDocsScriptGateway> gateway = std::make_shared<GoogleDocsScriptGateway>(
        GoogleDocsGatewaySettings{.tokens = tokens,
                                  .config = config,
                                  .pinnedIds = [this] { return pinned->pinnedIds(); },
                                  .wallClock = clock,
                                  .timers = clock});
    std::shared_ptr<GoogleDocsSyncRepository> mirror = std::make_shared<GoogleDocsSyncRepository>(
        GoogleDocsSyncInputs{.cache = cache, .gateway = gateway, .languageCode = [] { return u"en"_s; }});
    BrowserSignInEnd browserEnd = BrowserSignInEnd::completed;
    // A state of `abc` gives the reversed client id followed by
    // `:/oauth2redirect?state=abc&code=the-code`.
    Redirect redirect = [this](const QString &state) -> QString {
        return config.reverseClientId() + u":/oauth2redirect?state="_s + state + u"&code=the-code"_s;
    };
    QList<QUrl> opened;
    QStringList schemes;

private:
    // Declared last in the fixture and so destroyed first, while the members its browser callback
    // uses still exist.
    std::unique_ptr<GoogleConnection> m_connection;
};

TEST_F(GoogleConnectionTest, SignInStoresTheTokensAndProvesTheKey)
{
    // This checks merely that the call came to an end; whether the sign-in worked is told by the
    // status.
    ASSERT_TRUE(finish(connection().connect()));
    EXPECT_EQ(connection().status(), GoogleStatus::connected);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(schemes, QStringList{config.reverseClientId()});
    const QUrlQuery authorize(opened.front());
    EXPECT_EQ(authorize.queryItemValue(u"state"_s).size(), 24);
    ASSERT_EQ(tokenRequests(), 1);
    const QUrlQuery form = server.requests().front().form();
    EXPECT_EQ(form.queryItemValue(u"code"_s), u"the-code"_s);
    // The verifier goes to the token endpoint and its challenge went to the browser. Deriving one
    // from the other shows that both steps used the same PKCE pair.
    EXPECT_EQ(PkcePair::ofVerifier(form.queryItemValue(u"code_verifier"_s)).challenge,
              authorize.queryItemValue(u"code_challenge"_s));
    const auto stored = storedTokens();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->refreshToken, u"refresh-1"_s);
    EXPECT_EQ(secrets->values.keys(), QStringList{u"gdocs.tokens.v1"_s});
}

struct RefusedCase {
    // Becomes part of the test name, so it must be unique and hold no spaces or dashes.
    const char *name;
    BrowserSignInEnd end;
    // Gives just the part after the scheme, because the cases are listed before a fixture with its
    // config exists.
    Redirect redirect;
};

// Runs the sign-in once for each way the browser step can go wrong.
class GoogleSignInRefusedTest : public GoogleConnectionTest, public ::testing::WithParamInterface<RefusedCase>
{};

TEST_P(GoogleSignInRefusedTest, EndsInErrorWithoutAskingForTokens)
{
    browserEnd = GetParam().end;
    const QString scheme = config.reverseClientId();
    // Puts the fixture's scheme before the tail from the case. For an empty tail the address is
    // the bare scheme, but there `browserEnd` already reports that the step did not complete.
    redirect = [scheme, make = GetParam().redirect](const QString &state) -> QString {
        return scheme + make(state);
    };
    ASSERT_TRUE(finish(connection().connect()));
    EXPECT_EQ(connection().status(), GoogleStatus::error);
    // The refusal has to come before the exchange: a code from a bad redirect must not reach the
    // token endpoint.
    EXPECT_EQ(tokenRequests(), 0);
    EXPECT_FALSE(storedTokens());
}

INSTANTIATE_TEST_SUITE_P(
    Redirects, GoogleSignInRefusedTest,
    ::testing::Values(RefusedCase{"UserRefused", BrowserSignInEnd::completed,
                                  [](const QString &state) -> QString {
                                      // State and code are both acceptable here, so the `error`
                                      // parameter alone has to stop the sign-in.
                                      return u":/oauth2redirect?error=access_denied&code=c&state="_s + state;
                                  }},
                      RefusedCase{"ForeignState", BrowserSignInEnd::completed,
                                  [](const QString &) -> QString {
                                      // Eleven characters can't equal the 24 that were sent, so
                                      // the code must be ignored although it is present.
                                      return u":/oauth2redirect?state=someoneelse&code=c"_s;
                                  }},
                      RefusedCase{"NoCode", BrowserSignInEnd::completed,
                                  [](const QString &state) -> QString {
                                      // The state matches, but the code is there with an empty
                                      // value, which has to count as none.
                                      return u":/oauth2redirect?code=&state="_s + state;
                                  }},
                      RefusedCase{"Cancelled", BrowserSignInEnd::cancelled,
                                  [](const QString &) -> QString { return QString(); }},
                      RefusedCase{"BrowserFailed", BrowserSignInEnd::failed,
                                  [](const QString &) -> QString { return QString(); }}),
    [](const ::testing::TestParamInfo<RefusedCase> &row) { return std::string(row.param.name); });

TEST_F(GoogleConnectionTest, NotConfiguredNeverOpensTheBrowser)
{
    // Set before the first use of `connection()`, which passes the config on.
    config.clientId = u"YOUR_CLIENT_ID"_s;
    ASSERT_TRUE(finish(connection().connect()));
    EXPECT_EQ(connection().status(), GoogleStatus::error);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(GoogleConnectionTest, TokensWithoutRefreshTokenAreNotKept)
{
    // The answer is a success with an access token, yet the sign-in must end in error, since
    // without a refresh token access could not be renewed.
    google.tokenAnswer = LoopbackHttpServer::json(200, "{\"access_token\":\"a\"}");
    ASSERT_TRUE(finish(connection().connect()));
    EXPECT_EQ(connection().status(), GoogleStatus::error);
    EXPECT_TRUE(secrets->values.isEmpty());
}

// Without a keyring nothing is written anywhere: the sign-in fails.
TEST_F(GoogleConnectionTest, WithoutKeyringSignInFailsAndStoresNothing)
{
    secrets->unavailable = true;
    const auto connected = finish(connection().connect());
    // The outer value says that the call ended, the inner one is its result. Both are checked, so
    // a sign-in that hangs is not mistaken for one that failed.
    ASSERT_TRUE(connected);
    ASSERT_FALSE(*connected);
    EXPECT_EQ(connected->error().kind, GdocsError::Kind::storage);
    EXPECT_EQ(connection().status(), GoogleStatus::error);
    EXPECT_TRUE(secrets->values.isEmpty());
}

TEST_F(GoogleConnectionTest, RestoreTakesOnlyTokensWithARefreshToken)
{
    secrets->values.insert(u"gdocs.tokens.v1"_s, GoogleTokens{.accessToken = u"a"_s}.toJsonText());
    finish(connection().restore());
    EXPECT_EQ(connection().status(), GoogleStatus::disconnected);

    // These tokens would do for a new connection, as the next test shows. The status stays
    // disconnected because the second restore does not take them up.
    secrets->values.insert(u"gdocs.tokens.v1"_s, GoogleTokens{.refreshToken = u"r"_s}.toJsonText());
    finish(connection().restore()); // once per connection
    EXPECT_EQ(connection().status(), GoogleStatus::disconnected);
}

TEST_F(GoogleConnectionTest, RestoreFindsStoredTokensAndIgnoresUnreadableOnes)
{
    secrets->values.insert(u"gdocs.tokens.v1"_s, u"{not json"_s);
    // Asks the token store directly, which leaves the connection's single restore for the readable
    // tokens below.
    EXPECT_FALSE(storedTokens());
    secrets->values.insert(u"gdocs.tokens.v1"_s, GoogleTokens{.refreshToken = u"r"_s}.toJsonText());
    finish(connection().restore());
    EXPECT_EQ(connection().status(), GoogleStatus::connected);
}

// Starts out connected by way of a restore, so these tests need no browser step and no token
// exchange beforehand.
class SignedInConnectionTest : public GoogleConnectionTest
{
protected:
    void SetUp() override
    {
        // Must be in place before the restore, which works once per connection. The expiry is
        // 3600'000'000 microseconds, one hour, ahead on the virtual clock, so the access token
        // starts out valid.
        secrets->values.insert(u"gdocs.tokens.v1"_s,
                               GoogleTokens{.accessToken = u"access-1"_s,
                                            .refreshToken = u"refresh-1"_s,
                                            .expiresAt = clock->currentUtc().addMicroseconds(3600'000'000)}
                                   .toJsonText());
        finish(connection().restore());
        google.documents = {{u"a"_s, {u"A"_s, u"a"_s}}, {u"b"_s, {u"B"_s, u"b"_s}}};
        finish(pinned->pin(u"a"_s));
        finish(pinned->pin(u"b"_s));
    }

    // Runs one sync to its end and returns its result. The virtual clock does not move by itself,
    // so each poll jumps to the next pending timer; a sync waiting on a delay would otherwise
    // never finish.
    Result<void, GdocsError> syncNow()
    {
        auto result = std::make_shared<std::optional<Result<void, GdocsError>>>();
        // The lambda has no captures on purpose: the coroutine may outlive the lambda object,
        // while parameters are kept in the coroutine's own frame.
        [](GoogleConnection &c, auto into) -> QCoro::Task<> {
            auto syncing = c.syncNow();
            into->emplace(co_await syncing);
        }(connection(), result);
        EXPECT_TRUE(testing::waitUntil([&] {
            if (clock->pendingTimerCount() > 0)
                clock->advanceToNextTimer();
            return result->has_value();
        }));
        return **result;
    }
};

TEST_F(SignedInConnectionTest, DeletedDocumentsLoseTheirPinsUnsharedOnesKeepThem)
{
    // A document that is gone is no sync error: the pins go from a and b to just a, and the sync
    // succeeds.
    google.gone = {u"b"_s};
    EXPECT_TRUE(syncNow());
    EXPECT_EQ(pinned->pinnedIds(), QStringList{u"a"_s});

    google.documents.insert(u"c"_s, {u"C"_s, u"c"_s});
    ASSERT_TRUE(finish(pinned->pin(u"c"_s)));
    // A refused document still exists and may be shared again, so its pin stays. The sync reports
    // the 403, but the connection remains connected, as the grant itself still holds.
    google.refused = {u"c"_s};
    const auto refused = syncNow();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().statusCode, 403);
    EXPECT_EQ(pinned->pinnedIds(), (QStringList{u"a"_s, u"c"_s}));
    EXPECT_EQ(connection().status(), GoogleStatus::connected);
    EXPECT_FALSE(connection().syncing());
}

TEST_F(SignedInConnectionTest, RevokedGrantIsAnErrorAndKeepsTheCopies)
{
    // Fills the cache first, so there is a copy that the failed sync could lose. Document `a` is
    // cached under `gdoc_a`.
    EXPECT_TRUE(syncNow());
    ASSERT_TRUE(finish(cache->getScript(u"gdoc_a"_s))->value());
    // Leaves out the access token, so the next sync has to use the refresh token and meets the
    // `invalid_grant` answer set below.
    secrets->values.insert(u"gdocs.tokens.v1"_s, GoogleTokens{.refreshToken = u"refresh-1"_s}.toJsonText());
    google.tokenAnswer = LoopbackHttpServer::json(400, "{\"error\":\"invalid_grant\"}");
    const auto synced = syncNow();
    ASSERT_FALSE(synced);
    EXPECT_TRUE(synced.error().revoked);
    EXPECT_EQ(connection().status(), GoogleStatus::error);
    EXPECT_TRUE(finish(cache->getScript(u"gdoc_a"_s))->value());
    EXPECT_EQ(pinned->pinnedIds(), (QStringList{u"a"_s, u"b"_s}));
}

TEST_F(SignedInConnectionTest, SyncWhileSyncingReturnsAtOnce)
{
    auto first = std::make_shared<std::optional<Result<void, GdocsError>>>();
    // Starts the sync without waiting for it. The task runs at once up to its first suspension, so
    // `syncing()` is already true on the next line.
    [](GoogleConnection &c, auto into) -> QCoro::Task<> {
        auto syncing = c.syncNow();
        into->emplace(co_await syncing);
    }(connection(), first);
    EXPECT_TRUE(connection().syncing());
    const auto second = finish(connection().syncNow());
    ASSERT_TRUE(second && *second);
    // The second call has returned with success while the first is still under way, so it neither
    // waited nor reported an error.
    EXPECT_FALSE(first->has_value());
    ASSERT_TRUE(testing::waitUntil([&] { return first->has_value(); }));
    // That is two requests for each of the two pins; a second full run would have brought the
    // count to 8.
    EXPECT_EQ(google.driveRequests(server), 4); // two documents, once
}

TEST_F(SignedInConnectionTest, DisconnectLeavesNoTokensCopiesOrPins)
{
    // Makes sure there are copies to delete, so the check on the cache below means something.
    EXPECT_TRUE(syncNow());
    finish(connection().disconnect());
    EXPECT_EQ(connection().status(), GoogleStatus::disconnected);
    EXPECT_TRUE(secrets->values.isEmpty());
    EXPECT_FALSE(finish(cache->getScript(u"gdoc_a"_s))->value());
    EXPECT_TRUE(pinned->pinnedIds().isEmpty());
    // The preference entry itself is gone, not left behind as an empty list.
    EXPECT_FALSE(preferences->getTextList(u"gdocs.pinned.v1"_s));
}

TEST_F(GoogleConnectionTest, PinningTwiceKeepsOneEntryAndNotifiesOnce)
{
    int notified = 0;
    // Must stay in scope, as the observer is dropped together with this object.
    const ScopedConnection listening = pinned->observe([&] { ++notified; });
    finish(pinned->pin(u"x"_s));
    finish(pinned->pin(u"x"_s));
    finish(pinned->unpin(u"absent"_s));
    // The first pin notifies; pinning `x` again and unpinning an id that was never pinned change
    // nothing and stay silent.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(pinned->pinnedIds(), QStringList{u"x"_s});
    // A second store over the same preferences sees the pin, so it was written there and not just
    // held in memory.
    EXPECT_EQ(GoogleDocsPinnedStore(preferences).pinnedIds(), QStringList{u"x"_s});
}

TEST(GoogleStateTest, StatesAreBase36AndFresh)
{
    const QRegularExpression digits(u"^[0-9a-z]{24}$"_s);
    const QString first = randomSignInState();
    EXPECT_TRUE(digits.match(first).hasMatch()) << first.toStdString();
    // With 36 possible characters in 24 places, two equal states by chance are too unlikely to
    // make this test flaky.
    EXPECT_NE(first, randomSignInState());
}

} // namespace
} // namespace kestrovale
