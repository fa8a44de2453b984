/*
 * Drives the gateway against a loopback server that plays both the token endpoint and Drive, and
 * checks what is fetched, what is stored and which requests are sent. A test fills the fixture's
 * fields, runs an operation through `finish`, then looks at the result, the token store and the
 * recorded requests. The handler and the pinning callback read those same fields at the moment
 * they are called, so the fields have to be set before the operation runs. One virtual clock
 * serves as wall clock and timers, so expiry times can be compared exactly.
 */
#include "kestrovale/gdocs/testing/fake_google.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/gdocs/google_docs_script_gateway.h"
#include "kestrovale/gdocs/testing/memory_token_store.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::finish;
using testing::LoopbackHttpServer;

/// Answers like Google: the token endpoint and the documents of `documents`
/// (id to name and export); ids in `gone` answer 404, in `refused` 403.
class GoogleDocsScriptGatewayTest : public testing::TestFixture
{
protected:
    GoogleDocsScriptGatewayTest()
    {
        server.setHandler([this](const LoopbackHttpServer::Request &request) { return answer(request); });
    }

    LoopbackHttpServer::Answer answer(const LoopbackHttpServer::Request &request)
    {
        if (request.path == u"/token")
            return tokenAnswer;
        // Only the token valid at this moment opens a document, so a successful fetch also proves
        // which access token the gateway sent.
        if (request.headers.value("authorization") != "Bearer " + validAccessToken.toUtf8())
            return LoopbackHttpServer::json(401, "{\"error\":{\"status\":\"UNAUTHENTICATED\"}}");
        const QStringList parts = request.path.split(u'/');
        // "/drive/v3/files/one" splits into five parts, the first of them empty, which puts the id
        // at index 4. The listing path "/drive/v3/files" has only four and ends here.
        if (parts.size() < 5 || parts[1] != u"drive")
            return LoopbackHttpServer::Answer{.status = 404};
        const QString id = parts[4];
        if (gone.contains(id))
            return LoopbackHttpServer::json(404, "{}");
        if (refused.contains(id))
            return LoopbackHttpServer::json(403, "{}");
        // An id in none of the three sets gets an empty name and text with status 200, not a 404;
        // a test that wants a missing document must put it in `gone`.
        const auto document = documents.value(id);
        // A sixth part is the "/export" after the id: the answer is then the plain text instead of
        // the metadata.
        if (parts.size() == 6)
            return LoopbackHttpServer::Answer{.body = document.second.toUtf8()};
        return LoopbackHttpServer::json(200,
                                        "{\"id\":\"" + id.toUtf8() + "\",\"name\":\""
                                            + document.first.toUtf8()
                                            + "\",\"modifiedTime\":\"2026-02-02T02:02:02Z\"}");
    }

    GoogleDocsScriptGateway gateway()
    {
        // The list is handed over as a callback, so the gateway sees what `pinned` holds when it
        // asks, not what it held on construction.
        return GoogleDocsScriptGateway({.tokens = tokens,
                                        .config = testing::loopbackConfig(server),
                                        .pinnedIds = [this] { return pinned; },
                                        .wallClock = clock,
                                        .timers = clock});
    }

    GoogleTokens freshTokens() const
    {
        // Valid for another hour of virtual time (3600 s in microseconds), so no refresh is due.
        return GoogleTokens{.accessToken = validAccessToken,
                            .refreshToken = u"refresh"_s,
                            .expiresAt = clock->currentUtc().addMicroseconds(3600'000'000),
                            .email = u"me@example.org"_s,
                            .scope = u"drive"_s};
    }

    int driveRequests() const
    {
        return int(std::count_if(server.requests().begin(), server.requests().end(),
                                 [](const auto &request) { return request.path.startsWith(u"/drive"); }));
    }

    LoopbackHttpServer server;
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    std::shared_ptr<testing::MemoryTokenStore> tokens = std::make_shared<testing::MemoryTokenStore>();
    QString validAccessToken = u"access-1"_s;
    // A refresh that a test did not prepare for fails with this 500 instead of passing unnoticed.
    LoopbackHttpServer::Answer tokenAnswer = LoopbackHttpServer::json(500, "{}");
    QHash<QString, std::pair<QString, QString>> documents;
    QSet<QString> gone;
    QSet<QString> refused;
    QStringList pinned;
};

TEST_F(GoogleDocsScriptGatewayTest, FetchesPinnedDocumentsInPinningOrderSkippingDeletedOnes)
{
    tokens->tokens = freshTokens();
    documents = {{u"one"_s, {u"One"_s, u"first"_s}}, {u"two"_s, {u"Two"_s, u"second\n\nthird"_s}}};
    gone = {u"deleted"_s};
    // The deleted id stands between the two others, so the result shows both that the order is
    // kept and that a 404 does not end the fetch.
    pinned = {u"two"_s, u"deleted"_s, u"one"_s};
    auto docs = gateway();
    const auto fetched = finish(docs.fetchScripts(), clock.get());
    ASSERT_TRUE(fetched && *fetched);
    ASSERT_EQ((*fetched)->size(), 2);
    EXPECT_EQ((*fetched)->at(0).id, u"two"_s);
    EXPECT_EQ((*fetched)->at(0).text, u"second\n\nthird"_s);
    EXPECT_EQ((*fetched)->at(1).title, u"One"_s);
}

TEST_F(GoogleDocsScriptGatewayTest, StillRefusedDocumentFailsTheWholeFetch)
{
    tokens->tokens = freshTokens();
    documents = {{u"one"_s, {u"One"_s, u"first"_s}}};
    refused = {u"unshared"_s};
    // "one" can be read and comes first, yet the result is the error and not a partial list:
    // unlike a 404, a 403 is not skipped.
    pinned = {u"one"_s, u"unshared"_s};
    auto docs = gateway();
    const auto fetched = finish(docs.fetchScripts(), clock.get());
    ASSERT_TRUE(fetched);
    ASSERT_FALSE(*fetched);
    EXPECT_EQ(fetched->error().statusCode, 403);
}

TEST_F(GoogleDocsScriptGatewayTest, ExpiredTokenIsRefreshedAndStored)
{
    GoogleTokens stale = freshTokens();
    stale.accessToken = u"stale"_s;
    stale.expiresAt = clock->currentUtc().addMicroseconds(30'000'000); // within the minute's margin
    tokens->tokens = stale;
    // From here on the server refuses "stale" with 401, so the document can only arrive if the
    // refresh came first.
    validAccessToken = u"access-2"_s;
    tokenAnswer = LoopbackHttpServer::json(200, "{\"access_token\":\"access-2\",\"expires_in\":3600}");
    documents = {{u"one"_s, {u"One"_s, u"first"_s}}};
    pinned = {u"one"_s};
    auto docs = gateway();
    const auto fetched = finish(docs.fetchScripts(), clock.get());
    ASSERT_TRUE(fetched && *fetched);
    EXPECT_EQ((*fetched)->size(), 1);
    ASSERT_TRUE(tokens->tokens);
    EXPECT_EQ(tokens->tokens->accessToken, u"access-2"_s);
    // The token answer names only an access token and a lifetime; the refresh token, email and
    // scope must be carried over from the stored tokens, or the next refresh would have nothing to
    // work with.
    EXPECT_EQ(tokens->tokens->refreshToken, u"refresh"_s);
    EXPECT_EQ(tokens->tokens->email, u"me@example.org"_s);
    EXPECT_EQ(tokens->tokens->scope, u"drive"_s);
    // Exact equality holds because virtual time did not move during the fetch.
    EXPECT_EQ(tokens->tokens->expiresAt, clock->currentUtc().addMicroseconds(3600'000'000));
}

TEST_F(GoogleDocsScriptGatewayTest, RevokedGrantFailsAsRevokedAndKeepsTheTokens)
{
    GoogleTokens stale = freshTokens();
    stale.expiresAt = clock->currentUtc();
    tokens->tokens = stale;
    tokenAnswer = LoopbackHttpServer::json(400, "{\"error\":\"invalid_grant\"}");
    pinned = {u"one"_s};
    auto docs = gateway();
    const auto fetched = finish(docs.fetchScripts(), clock.get());
    ASSERT_TRUE(fetched);
    ASSERT_FALSE(*fetched);
    EXPECT_TRUE(fetched->error().revoked);
    EXPECT_EQ(tokens->tokens, stale);
    // Comparing the tokens alone would miss a write of the same value, so the writes are counted
    // too.
    EXPECT_EQ(tokens->writes, 0);
    EXPECT_EQ(driveRequests(), 0);
}

TEST_F(GoogleDocsScriptGatewayTest, NotSignedInGivesNothingAndAsksNobody)
{
    pinned = {u"one"_s};
    // Both an empty store and a record with nothing but an access token count as not signed in.
    for (const std::optional<GoogleTokens> &stored :
         {std::optional<GoogleTokens>(), std::optional<GoogleTokens>(GoogleTokens{.accessToken = u"a"_s})}) {
        tokens->tokens = stored;
        auto docs = gateway();
        EXPECT_EQ(finish(docs.isConnected()), false);
        const auto fetched = finish(docs.fetchScripts());
        ASSERT_TRUE(fetched && *fetched);
        EXPECT_TRUE((*fetched)->isEmpty());
        const auto found = finish(docs.searchDocs(u"x"_s));
        ASSERT_TRUE(found && *found);
        EXPECT_TRUE((*found)->isEmpty());
    }
    // The server is shared by both rounds, so this covers the token endpoint and Drive for each
    // stored state.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(GoogleDocsScriptGatewayTest, UnreadableKeyringFailsTheFetch)
{
    tokens->failReads = true;
    auto docs = gateway();
    const auto fetched = finish(docs.fetchScripts());
    ASSERT_TRUE(fetched);
    ASSERT_FALSE(*fetched);
    // A store that cannot be read is an error, whereas a store without tokens gives an empty list;
    // callers can tell the two apart.
    EXPECT_EQ(fetched->error().kind, GdocsError::Kind::storage);
}

TEST_F(GoogleDocsScriptGatewayTest, PinnedIdThatCannotBeAnAddressIsSkippedUnsent)
{
    tokens->tokens = freshTokens();
    documents = {{u"one"_s, {u"One"_s, u"first"_s}}};
    pinned = {u"../../upload/drive/v3/files"_s, u"one"_s};
    auto docs = gateway();
    const auto fetched = finish(docs.fetchScripts(), clock.get());
    ASSERT_TRUE(fetched && *fetched);
    ASSERT_EQ((*fetched)->size(), 1);
    // The valid id after the bad one is still fetched, and no request may go to a path built from
    // the bad one.
    for (const auto &request : server.requests())
        EXPECT_TRUE(request.path.startsWith(u"/drive/v3/files/one")) << request.path.toStdString();
}

TEST_F(GoogleDocsScriptGatewayTest, SearchUsesTheFreshToken)
{
    tokens->tokens = freshTokens();
    auto docs = gateway();
    const auto found = finish(docs.searchDocs(u"x"_s));
    ASSERT_TRUE(found);
    // The handler lists no files for the listing path: a 404 from this fake.
    EXPECT_EQ(server.requests().front().headers.value("authorization"), "Bearer access-1");
}

} // namespace
} // namespace kestrovale
