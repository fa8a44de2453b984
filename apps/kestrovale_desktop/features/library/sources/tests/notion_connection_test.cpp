/*
 * Tests the Notion connection from sign-in to disconnect against a loopback server that answers as
 * Notion. The fixture's connection() builds the object on first use, so a test first sets up
 * secrets, pins, config and the redirect, then asks for it. A sync reads the pinned ids, fetches
 * those pages into a file cache and drops pins whose pages are gone. Tokens live in the fake
 * secrets and pins in a preference file, so the tests can look at each store apart from the
 * connection.
 */
#include "fake_secrets.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/gdocs/testing/fake_google.h"
#include "kestrovale/library/notion_connection.h"
#include "kestrovale/library/secure_notion_auth_store.h"
#include "kestrovale/notion/testing/fake_notion.h"

#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::block;
using testing::FakeNotion;
using testing::FakeSecrets;
using testing::finish;
using testing::LoopbackHttpServer;

/// What the callback service sends the browser to, given the state the sign-in sent.
using Redirect = std::function<QString(const QString &state)>;

// The stores are held here and handed to the connection, so they outlast it: a test can reset
// m_connection and the next one finds the same tokens, pins and cached copies.
class NotionConnectionTest : public testing::TestFixture
{
protected:
    NotionConnectionTest()
    {
        server.setHandler([this](const LoopbackHttpServer::Request &request) {
            return notion.answer(request);
        });
        // The pages p1 and p2 have one paragraph each, and their copies appear in the cache as
        // notion_p1 and notion_p2.
        notion.pages[u"p1"_s] = {.title = u"One"_s};
        notion.children[u"p1"_s] = {block(u"b1"_s, u"paragraph"_s, u"First page"_s)};
        notion.pages[u"p2"_s] = {.title = u"Two"_s};
        notion.children[u"p2"_s] = {block(u"b2"_s, u"paragraph"_s, u"Second page"_s)};
        preferences = std::make_shared<PreferenceStore>(std::make_shared<PreferenceBackend>(
            PreferenceBackendSettings{.file = dir.filePath(u"preferences.json"_s)}));
        pinned = std::make_shared<NotionPinnedPagesStore>(preferences);
    }

    // Returns the current connection, building it when there is none. The config is taken at that
    // moment, so a test that changes it must call m_connection.reset() first; browserEnd and
    // redirect are looked up at each sign-in.
    NotionConnection &connection()
    {
        if (!m_connection) {
            // Each new connection gets a new mirror, but over the same cache.
            mirror = std::make_shared<SyncingScriptRepository>(
                SyncingScriptInputs{.cache = cache,
                                    .gateway = std::make_shared<NotionScriptGateway>(NotionGatewaySettings{
                                        .tokens = tokens,
                                        .apiBase = server.url(),
                                        .pinnedIds = [this] { return pinned->pinnedIds(); },
                                        .timers = clock}),
                                    .languageCode = [] { return u"en"_s; }});
            m_connection = std::make_unique<NotionConnection>(NotionConnectionInputs{
                .pinned = pinned,
                .mirror = mirror,
                .tokens = tokens,
                .config = config,
                .browser = [this](QUrl address, QString scheme) -> QCoro::Task<BrowserSignInResult> {
                    // Noted before answering, so a test can check what was opened and how often.
                    // These lists are not emptied when the connection is rebuilt.
                    opened.append(address);
                    schemes.append(scheme);
                    // The state is taken from the opened address and given to the redirect, which
                    // decides whether to send it back, change it or leave it out.
                    const QString state = QUrlQuery(address).queryItemValue(u"state"_s);
                    co_return BrowserSignInResult{.end = browserEnd, .address = QUrl(redirect(state))};
                }});
        }
        return *m_connection;
    }

    // Nullopt stands for an absent record as well as for a read that failed or did not end.
    std::optional<NotionTokens> storedTokens()
    {
        const auto read = finish(tokens->read());
        return read && *read ? **read : std::nullopt;
    }

    /// Which of the two pages have a copy in the cache.
    QStringList cachedIds()
    {
        QStringList ids;
        for (const QString &id : {u"notion_p1"_s, u"notion_p2"_s}) {
            // Three layers are checked in turn: the read ended, it succeeded, and there is a
            // script with this id. The fixed order of the loop makes the result comparable as a
            // list.
            const auto found = finish(cache->getScript(id));
            if (found && *found && (*found)->has_value())
                ids.append(id);
        }
        return ids;
    }

    /// A sync now, left running; its answer lands in the result.
    std::shared_ptr<std::optional<Result<void, NotionError>>> startSyncNow()
    {
        auto result = std::make_shared<std::optional<Result<void, NotionError>>>();
        // The coroutine outlives this temporary lambda, so it takes the connection and the result
        // as parameters, which its frame keeps; captures would be gone after the first suspension.
        // The connection itself is held by reference and must stay until the sync ends.
        [](NotionConnection &c, auto into) -> QCoro::Task<> {
            auto syncing = c.syncNow();
            into->emplace(co_await syncing);
        }(connection(), result);
        return result;
    }

    QTemporaryDir dir;
    LoopbackHttpServer server;
    FakeNotion notion;
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    std::shared_ptr<FakeSecrets> secrets = std::make_shared<FakeSecrets>();
    std::shared_ptr<SecureNotionAuthStore> tokens = std::make_shared<SecureNotionAuthStore>(secrets);
    std::shared_ptr<PreferenceStore> preferences;
    std::shared_ptr<NotionPinnedPagesStore> pinned;
    // Shares the folder of the test and not the preference file, so copies and pins can be checked
    // separately.
    std::shared_ptr<FileScriptRepository> cache = std::make_shared<FileScriptRepository>(
        dir.filePath(u"sources/notion"_s), FileScriptRepositorySettings::sourceCache());
    std::shared_ptr<SyncingScriptRepository> mirror;
    NotionConfig config = testing::loopbackNotionConfig(server);
    BrowserSignInEnd browserEnd = BrowserSignInEnd::completed;
    // The default answer is a successful callback with the right state. The token comes straight
    // in the query, so no exchange of a code follows.
    Redirect redirect = [](const QString &state) -> QString {
        return u"kestrovale://notion/callback?state="_s + state
            + u"&access_token=secret_access_1&workspace_name=The%20Stage&workspace_id=w1&bot_id=b1"_s;
    };
    QList<QUrl> opened;
    QStringList schemes;
    // Declared last so that it goes first, before the stores and the server it works with.
    std::unique_ptr<NotionConnection> m_connection;
};

// Follows a whole sign-in: the address opened, the values taken from the callback, where the token
// is stored and where it must not be.
TEST_F(NotionConnectionTest, SignsInThroughTheCallbackServiceAndKeepsTheTokensOnlyInTheSecureStorage)
{
    // Pinned before signing in, so that the sync connect() starts has a page to fetch.
    finish(pinned->pin(u"p1"_s));
    auto &notionConnection = connection();
    // If the call does not end, finish gives nothing, and value_or turns that into an error so
    // that the assertion fails. The same form is used below wherever success is expected.
    ASSERT_TRUE(finish(notionConnection.connect()).value_or(NotionError{}));
    EXPECT_EQ(notionConnection.status(), NotionStatus::connected);
    EXPECT_EQ(notionConnection.workspaceName(), u"The Stage"_s);
    EXPECT_FALSE(notionConnection.lastError());

    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(schemes, QStringList{u"kestrovale"_s});
    const QUrlQuery asked(opened[0]);
    EXPECT_EQ(opened[0].path(), u"/v1/oauth/authorize"_s);
    EXPECT_EQ(asked.queryItemValue(u"client_id"_s), config.clientId);
    // The redirect address is percent-encoded inside the query, so it is decoded fully before
    // being compared with the plain one.
    EXPECT_EQ(asked.queryItemValue(u"redirect_uri"_s, QUrl::FullyDecoded), config.callbackUrl.toString());
    EXPECT_EQ(asked.queryItemValue(u"state"_s).size(), 24);

    EXPECT_EQ(storedTokens(),
              (NotionTokens{.accessToken = u"secret_access_1"_s,
                            .workspaceName = u"The Stage"_s,
                            .workspaceId = u"w1"_s,
                            .botId = u"b1"_s}));
    // Comparing the full list of keys also shows that nothing else was put into the secrets.
    EXPECT_EQ(secrets->values.keys(), QStringList{u"notion.tokens.v1"_s});
    // Nothing of the token reaches the preferences.
    QFile preferencesFile(dir.filePath(u"preferences.json"_s));
    ASSERT_TRUE(preferencesFile.open(QIODevice::ReadOnly));
    EXPECT_FALSE(preferencesFile.readAll().contains("secret_access_1"));

    // The pinned pages are synced in the background.
    EXPECT_TRUE(testing::waitUntil([&] { return cachedIds() == QStringList{u"notion_p1"_s}; }));
}

// The values are given in encoded form and must come out decoded exactly once, both in the
// connection and in the stored record.
TEST_F(NotionConnectionTest, ReadsTheCallbackValuesAsTheServiceEncodedThem)
{
    // A callback service writes its query as a form, as the web's URL
    // libraries do: a space as "+", a plus as "%2B".
    struct Case {
        const char *name;
        const char *encodedWorkspace;
        const char *encodedToken;
        QString workspace;
        QString token;
    };
    const QList<Case> cases{
        {"percent-encoded space", "The%20Stage", "secret_access_1", u"The Stage"_s, u"secret_access_1"_s},
        {"space as a plus", "Evening+Show", "secret_access_1", u"Evening Show"_s, u"secret_access_1"_s},
        {"encoded plus and ampersand", "R%26D+%2B+Ops", "secret_a%2Bb", u"R&D + Ops"_s, u"secret_a+b"_s},
        {"UTF-8", "Caf%C3%A9+Noir", "secret_access_1", u"Café Noir"_s, u"secret_access_1"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The new connection starts without the last row's workspace name; the stored record stays
        // and is overwritten by this sign-in.
        m_connection.reset();
        // Holds a reference to the row, which is good for as long as the sign-in below runs.
        redirect = [&c](const QString &state) -> QString {
            // The encoded parts are joined in as they are, so the decoding is left to the
            // connection. In R%26D+%2B+Ops the %26 becomes an ampersand, each bare plus a space
            // and %2B a plus, giving "R&D + Ops".
            return u"kestrovale://notion/callback?state="_s + state + u"&access_token="_s
                + QString::fromLatin1(c.encodedToken) + u"&workspace_name="_s
                + QString::fromLatin1(c.encodedWorkspace) + u"&workspace_id=w1&bot_id=b1"_s;
        };
        auto &notionConnection = connection();
        ASSERT_TRUE(finish(notionConnection.connect()).value_or(NotionError{}));
        EXPECT_EQ(notionConnection.status(), NotionStatus::connected);
        EXPECT_EQ(notionConnection.workspaceName(), c.workspace);
        const std::optional<NotionTokens> stored = storedTokens();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->workspaceName, c.workspace);
        EXPECT_EQ(stored->accessToken, c.token);
    }
}

// However the browser step goes wrong, the connection ends in the error status with a matching
// reason and no tokens stored.
TEST_F(NotionConnectionTest, SignInFailuresBecomeTheirErrors)
{
    struct Case {
        const char *name;
        BrowserSignInEnd end;
        Redirect redirect;
        NotionConnectError error;
    };
    // The rows with a foreign or missing state carry a token and must still end in stateMismatch,
    // so the state is judged before the token is used. The refused and empty-token rows send the
    // right state and get as far as denied. In the last row the bracket is not closed, so the
    // address does not parse, and that counts as cancelled although the browser completed.
    const QList<Case> cases{
        {"window closed", BrowserSignInEnd::cancelled, [](const QString &) -> QString { return QString(); },
         NotionConnectError::cancelled},
        {"browser failed", BrowserSignInEnd::failed, [](const QString &) -> QString { return QString(); },
         NotionConnectError::cancelled},
        {"another state with a token", BrowserSignInEnd::completed,
         [](const QString &) -> QString {
             return u"kestrovale://notion/callback?state=other&access_token=secret_x"_s;
         },
         NotionConnectError::stateMismatch},
        {"no state", BrowserSignInEnd::completed,
         [](const QString &) -> QString { return u"kestrovale://notion/callback?access_token=secret_x"_s; },
         NotionConnectError::stateMismatch},
        {"refused", BrowserSignInEnd::completed,
         [](const QString &state) -> QString {
             return u"kestrovale://notion/callback?error=access_denied&state="_s + state;
         },
         NotionConnectError::denied},
        {"an empty token", BrowserSignInEnd::completed,
         [](const QString &state) -> QString {
             return u"kestrovale://notion/callback?access_token=&state="_s + state;
         },
         NotionConnectError::denied},
        {"not an address", BrowserSignInEnd::completed,
         [](const QString &) -> QString { return u"http://[::1"_s; }, NotionConnectError::cancelled},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_connection.reset();
        browserEnd = c.end;
        redirect = c.redirect;
        auto &notionConnection = connection();
        // The call itself succeeds: a sign-in that came to nothing is reported through status()
        // and lastError(), not as an error of connect().
        ASSERT_TRUE(finish(notionConnection.connect()).value_or(NotionError{}));
        EXPECT_EQ(notionConnection.status(), NotionStatus::error);
        EXPECT_EQ(notionConnection.lastError(), c.error);
        EXPECT_FALSE(storedTokens());
    }
}

// An unusable config must be caught before any address is opened.
TEST_F(NotionConnectionTest, NotConfiguredNeverOpensTheBrowser)
{
    // Each entry spoils one field of a working config, so either one alone has to stop the
    // sign-in.
    for (const auto &change : std::initializer_list<std::function<void(NotionConfig &)>>{
             [](NotionConfig &c) { c.clientId = u"YOUR_NOTION_CLIENT_ID"_s; },
             [](NotionConfig &c) { c.callbackUrl = QUrl(u"https://notion.example.com/callback"_s); }}) {
        m_connection.reset();
        // Starts again from the working config, or the second round would still carry the change
        // of the first.
        config = testing::loopbackNotionConfig(server);
        change(config);
        auto &notionConnection = connection();
        finish(notionConnection.connect());
        EXPECT_EQ(notionConnection.status(), NotionStatus::error);
        EXPECT_EQ(notionConnection.lastError(), NotionConnectError::notConfigured);
    }
    // Checked after the loop because the list gathers the addresses from both rounds.
    EXPECT_TRUE(opened.isEmpty());
}

// Here the browser step succeeds and keeping the tokens fails. Unlike a failed sign-in, this comes
// back as an error of connect() itself, with the kind storage.
TEST_F(NotionConnectionTest, WithoutAKeyringTheSignInFailsAndNothingIsKept)
{
    secrets->unavailable = true;
    auto &notionConnection = connection();
    const auto connected = finish(notionConnection.connect());
    // The call has to end, and end with an error; the first half guards the dereference.
    ASSERT_TRUE(connected && !*connected);
    EXPECT_EQ(connected->error().kind, NotionError::Kind::storage);
    EXPECT_EQ(notionConnection.status(), NotionStatus::error);
    EXPECT_TRUE(secrets->values.isEmpty());
}

// Once a restore has been done, a later one must leave the connection as it is.
TEST_F(NotionConnectionTest, RestoreReadsTheStorageOnce)
{
    secrets->values.insert(
        u"notion.tokens.v1"_s,
        NotionTokens{.accessToken = u"secret_access_1"_s, .workspaceName = u"W"_s}.toJsonText());
    auto &notionConnection = connection();
    finish(notionConnection.restore());
    EXPECT_EQ(notionConnection.status(), NotionStatus::connected);
    EXPECT_EQ(notionConnection.workspaceName(), u"W"_s);
    // With the record gone, a second read would find no tokens, so staying connected shows that
    // the storage was not consulted again.
    secrets->values.clear();
    finish(notionConnection.restore());
    EXPECT_EQ(notionConnection.status(), NotionStatus::connected);
}

// A record that does not parse is treated like no record: the status stays disconnected and does
// not become an error.
TEST_F(NotionConnectionTest, UnreadableTokensLeaveTheStatusAlone)
{
    secrets->values.insert(u"notion.tokens.v1"_s, u"{not json"_s);
    auto &notionConnection = connection();
    finish(notionConnection.restore());
    EXPECT_EQ(notionConnection.status(), NotionStatus::disconnected);
}

// Goes through four syncs in a row: both pages present, one gone, the token refused, and the token
// accepted again.
TEST_F(NotionConnectionTest, SyncUnpinsPagesNotionNoLongerGivesAndKeepsItsFailure)
{
    secrets->values.insert(u"notion.tokens.v1"_s,
                           NotionTokens{.accessToken = u"secret_access_1"_s}.toJsonText());
    finish(pinned->pin(u"p1"_s));
    finish(pinned->pin(u"p2"_s));
    auto &notionConnection = connection();
    finish(notionConnection.restore());
    ASSERT_TRUE(finish(notionConnection.syncNow()).value_or(NotionError{}));
    EXPECT_EQ(cachedIds(), (QStringList{u"notion_p1"_s, u"notion_p2"_s}));

    // From here the server no longer gives p2. The sync still succeeds, and takes away both the
    // pin and the cached copy.
    notion.gone.insert(u"p2"_s);
    ASSERT_TRUE(finish(notionConnection.syncNow()).value_or(NotionError{}));
    EXPECT_EQ(pinned->pinnedIds(), QStringList{u"p1"_s});
    EXPECT_EQ(cachedIds(), QStringList{u"notion_p1"_s});

    // A revoked token: the sync fails, says so, and touches no pin or copy.
    notion.validAccessToken = u"another"_s;
    // A 401 concerns the token and says nothing about the pages, so it must not be read as p1
    // being gone.
    const auto failed = finish(notionConnection.syncNow());
    ASSERT_TRUE(failed && !*failed);
    EXPECT_EQ(failed->error().statusCode, 401);
    ASSERT_TRUE(notionConnection.lastSyncError());
    EXPECT_EQ(notionConnection.lastSyncError()->message, u"Notion answered 401: unauthorized"_s);
    // The flag has to fall after a failure too, or later calls would take a sync to be running and
    // return at once.
    EXPECT_FALSE(notionConnection.syncing());
    EXPECT_EQ(pinned->pinnedIds(), QStringList{u"p1"_s});
    EXPECT_EQ(cachedIds(), QStringList{u"notion_p1"_s});

    // The kept failure lasts until a sync succeeds, and is then cleared.
    notion.validAccessToken = u"secret_access_1"_s;
    ASSERT_TRUE(finish(notionConnection.syncNow()).value_or(NotionError{}));
    EXPECT_FALSE(notionConnection.lastSyncError());
}

// Syncs do not overlap: a call made while one runs reports success without doing any work.
TEST_F(NotionConnectionTest, ASecondSyncNowWhileOneRunsReturnsAtOnce)
{
    secrets->values.insert(u"notion.tokens.v1"_s,
                           NotionTokens{.accessToken = u"secret_access_1"_s}.toJsonText());
    finish(pinned->pin(u"p1"_s));
    auto &notionConnection = connection();
    // The coroutine runs up to its first wait before this returns, so the sync is already marked
    // as running on the next line.
    const auto first = startSyncNow();
    EXPECT_TRUE(notionConnection.syncing());
    EXPECT_TRUE(finish(notionConnection.syncNow()).value_or(NotionError{}));
    // The first sync is still unfinished after the second call ended, which shows that the second
    // did not wait for it.
    EXPECT_FALSE(first->has_value());
    ASSERT_TRUE(testing::waitUntil([&] { return first->has_value(); }));
    EXPECT_TRUE(**first);
    // Two requests are what one sync of the single pinned page takes; a second run would have
    // raised the number.
    EXPECT_EQ(notion.apiRequests(server), 2);
}

// A page pinned while a sync is under way may be missing from its results, and that must not be
// taken for a page that Notion no longer gives.
TEST_F(NotionConnectionTest, APinMadeDuringASyncIsNotPruned)
{
    secrets->values.insert(u"notion.tokens.v1"_s,
                           NotionTokens{.accessToken = u"secret_access_1"_s}.toJsonText());
    finish(pinned->pin(u"p1"_s));
    const auto syncing = startSyncNow();
    // Pinned after the sync began and before its end is awaited, so the pruning at the end meets a
    // pin that was not there at the start.
    finish(pinned->pin(u"p2"_s));
    ASSERT_TRUE(testing::waitUntil([&] { return syncing->has_value(); }));
    EXPECT_TRUE(**syncing);
    EXPECT_EQ(pinned->pinnedIds(), (QStringList{u"p1"_s, u"p2"_s}));
}

// Disconnecting clears the secrets, the cache and the pins, each checked at its own store.
TEST_F(NotionConnectionTest, DisconnectLeavesNoTokensCopiesOrPins)
{
    finish(pinned->pin(u"p1"_s));
    auto &notionConnection = connection();
    finish(notionConnection.connect());
    // Makes sure there is a cached copy, without which its removal could not be seen.
    ASSERT_TRUE(finish(notionConnection.syncNow()).value_or(NotionError{}));
    ASSERT_EQ(cachedIds(), QStringList{u"notion_p1"_s});
    finish(notionConnection.disconnect());
    EXPECT_EQ(notionConnection.status(), NotionStatus::disconnected);
    EXPECT_TRUE(notionConnection.workspaceName().isEmpty());
    EXPECT_TRUE(secrets->values.isEmpty());
    EXPECT_TRUE(cachedIds().isEmpty());
    // The key itself must be gone; an empty list stored under it would fail here.
    EXPECT_FALSE(preferences->getTextList(u"notion.pinned.v1"_s));
}

// Calls that leave the list as it was, a repeated pin or an unpin of an unknown id, must not
// notify.
TEST_F(NotionConnectionTest, PinningTwiceKeepsOneEntryAndNotifiesOnce)
{
    int notified = 0;
    // Declared after the counter, so the observer is let go before the counter it refers to.
    const ScopedConnection listening = pinned->observe([&] { ++notified; });
    finish(pinned->pin(u"p1"_s));
    finish(pinned->pin(u"p1"_s));
    finish(pinned->unpin(u"nope"_s));
    // Three calls were made, but only the first changed the list.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(preferences->getTextList(u"notion.pinned.v1"_s), QStringList{u"p1"_s});
}

} // namespace
} // namespace kestrovale
