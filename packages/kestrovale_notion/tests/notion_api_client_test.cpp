/*
 * Runs NotionApiClient against a loopback HTTP server and checks its requests, its paging and
 * nesting, its wait after a 429 and the kind of each error. A test answers through the fake, once
 * serveFake() is called, or through a handler of its own with fixed JSON. finish() puts an outer
 * optional around the call's own result, so the tests check the outer value before the inner one.
 * The clients get a virtual clock as their timers, which lets a test measure a wait exactly.
 */
#include "kestrovale/notion/notion_api_client.h"
#include "kestrovale/notion/testing/fake_notion.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/gdocs/testing/fake_google.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::block;
using testing::FakeNotion;
using testing::finish;
using testing::LoopbackHttpServer;

// gtest builds the fixture anew for each test, so requests and fake pages don't carry over.
class NotionApiClientTest : public testing::TestFixture
{
protected:
    // Takes the token the fake accepts at this moment; a test that needs a wrong one builds its
    // own client.
    NotionApiClient client()
    {
        return NotionApiClient(
            {.baseUrl = server.url(), .accessToken = notion.validAccessToken, .timers = clock});
    }
    void serveFake()
    {
        // The handler asks the fake at each request, so pages added after this call are served
        // too.
        server.setHandler([this](const LoopbackHttpServer::Request &request) {
            return notion.answer(request);
        });
    }

    LoopbackHttpServer server;
    FakeNotion notion;
    // Shared with the clients. Tests that expect a wait also hand it to finish().
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
};

TEST_F(NotionApiClientTest, SearchPostsTheQueryAndFollowsTheCursorInTheBody)
{
    server.setHandler([](const LoopbackHttpServer::Request &request) {
        const OrderedJson body = OrderedJson::parse(request.body.toStdString());
        // Only the first request comes without a cursor, so this tells the two result pages apart.
        // The stray 7 among the results must be skipped, not fail the search.
        if (!body.contains("start_cursor"))
            return LoopbackHttpServer::json(
                200,
                R"({"results":[{"object":"page","id":"a","properties":{"T":{"type":"title","title":[{"plain_text":"A"}]}}},7],
                         "has_more":true,"next_cursor":"c2"})");
        return LoopbackHttpServer::json(
            200, R"({"results":[{"object":"page","id":"b"}],"has_more":false,"next_cursor":null})");
    });
    auto api = client();
    const auto found = finish(api.searchPages(u"Opening \"night\""_s));
    ASSERT_TRUE(found && *found);
    ASSERT_EQ((*found)->size(), 2);
    EXPECT_EQ((*found)->at(0).title, u"A"_s);
    EXPECT_EQ((*found)->at(1).id, u"b"_s);

    ASSERT_EQ(server.requests().size(), 2);
    const auto &first = server.requests().front();
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path, u"/v1/search"_s);
    EXPECT_EQ(first.headers.value("authorization"), "Bearer secret_access_1");
    EXPECT_EQ(first.headers.value("notion-version"), "2022-06-28");
    EXPECT_EQ(first.headers.value("content-type"), "application/json");
    // Compared as text, so the order of the keys and the escaped quotes count as well.
    EXPECT_EQ(first.body,
              R"({"query":"Opening \"night\"","filter":{"property":"object","value":"page"},)"
              R"("sort":{"direction":"descending","timestamp":"last_edited_time"}})");
    // A search sends its cursor in the JSON body, while a block listing sends it in the query
    // string.
    EXPECT_EQ(OrderedJson::parse(server.requests()[1].body.toStdString())["start_cursor"], "c2");
}

// The key is left out altogether, not sent as an empty string.
TEST_F(NotionApiClientTest, AnEmptyQueryIsNotSent)
{
    server.setHandler([](const LoopbackHttpServer::Request &) {
        // Without has_more the listing counts as complete, so a single request is expected.
        return LoopbackHttpServer::json(200, R"({"results":[]})");
    });
    auto api = client();
    // value_or turns a call without a result into a failed one, so one check covers both.
    ASSERT_TRUE(finish(api.searchPages(QString())).value_or(NotionError{}));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_FALSE(OrderedJson::parse(server.requests()[0].body.toStdString()).contains("query"));
}

TEST_F(NotionApiClientTest, PageContentReadsEveryPageOfBlocksAndNestsToTheDepth)
{
    notion.pages[u"page1"_s] = {.title = u"Show"_s};
    // Two blocks per answer, so the four top-level blocks take two requests, the second with the
    // cursor "2".
    notion.pageSize = 2;
    notion.children[u"page1"_s] = {block(u"p1"_s, u"paragraph"_s, u"First"_s),
                                   block(u"p2"_s, u"paragraph"_s, u"Second"_s),
                                   block(u"cp"_s, u"child_page"_s, QString(), true),
                                   block(u"d1"_s, u"toggle"_s, u"Depth 1"_s, true)};
    // The child page claims to have children, but the client must not go into it, so this text may
    // not turn up.
    notion.children[u"cp"_s] = {block(u"x"_s, u"paragraph"_s, u"Never read"_s)};
    notion.children[u"d1"_s] = {block(u"d2"_s, u"toggle"_s, u"Depth 2"_s, true)};
    notion.children[u"d2"_s] = {block(u"d3"_s, u"toggle"_s, u"Depth 3"_s, true)};
    notion.children[u"d3"_s] = {block(u"d4"_s, u"toggle"_s, u"Depth 4"_s, true)};
    notion.children[u"d4"_s] = {block(u"d5"_s, u"toggle"_s, u"Depth 5"_s, true)};
    notion.children[u"d5"_s] = {block(u"d6"_s, u"paragraph"_s, u"Depth 6"_s)};
    serveFake();

    auto api = client();
    const auto ref = finish(api.pageRef(u"page1"_s));
    ASSERT_TRUE(ref && *ref);
    EXPECT_EQ((*ref)->title, u"Show"_s);
    const auto content = finish(api.pageContent(**ref));
    ASSERT_TRUE(content && *content);
    EXPECT_EQ((*content)->id, u"page1"_s);
    EXPECT_EQ((*content)->title, u"Show"_s);
    EXPECT_EQ((*content)->lastEditedTime, *DateTime::parseIso(u"2026-02-02T02:02:02Z"));
    // Ends at "Depth 5": d4 is asked for its children, but d5 is not, although it has one.
    EXPECT_EQ((*content)->text, u"First\n\nSecond\n\nDepth 1\n\nDepth 2\n\nDepth 3\n\nDepth 4\n\nDepth 5"_s);
    // Neither the child page passed over nor the level cut off marks the content as unsupported.
    EXPECT_FALSE((*content)->hasUnsupportedContent);

    QStringList asked;
    for (const auto &request : server.requests()) {
        if (!request.path.startsWith(u"/v1/blocks/"))
            continue;
        // Part 3 of "/v1/blocks/d1/children" is "d1", counted after the empty part before the
        // first slash. A first request gives "d1@", and one with a cursor gives "page1@2".
        asked.append(request.path.section(u'/', 3, 3) + u'@' + request.queryItem(u"start_cursor"_s));
        // The client asks for 100 whatever comes back; the fake serves its own pageSize.
        EXPECT_EQ(request.queryItem(u"page_size"_s), u"100"_s);
    }
    // The children of a depth-4 block are never fetched, nor a child page's.
    EXPECT_EQ(asked, (QStringList{u"page1@"_s, u"page1@2"_s, u"d1@"_s, u"d2@"_s, u"d3@"_s, u"d4@"_s}));
}

TEST_F(NotionApiClientTest, A429IsWaitedOutOnceWithItsRetryAfterClamped)
{
    struct Case {
        QByteArray retryAfter;
        std::chrono::seconds wait;
    };
    // The wait is kept between 1 and 10 seconds: "30" becomes 10, "0" becomes 1 and "4" stays 4.
    // Text that is no number, such as "soon", gives 1.
    for (const Case &c : {Case{"30", std::chrono::seconds(10)}, Case{"soon", std::chrono::seconds(1)},
                          Case{"0", std::chrono::seconds(1)}, Case{"4", std::chrono::seconds(4)}}) {
        SCOPED_TRACE(c.retryAfter.toStdString());
        LoopbackHttpServer local;
        int asked = 0;
        local.setHandler([&](const LoopbackHttpServer::Request &) {
            // Only the first request is turned away, so a call that succeeds has made exactly two.
            if (asked++ == 0)
                return LoopbackHttpServer::Answer{.status = 429, .headers = {{"Retry-After", c.retryAfter}}};
            return LoopbackHttpServer::json(200, R"({"object":"page","id":"p"})");
        });
        // The clock runs on from case to case, so each wait is measured from its own start.
        const qint64 startedAt = clock->nowMicroseconds();
        NotionApiClient api({.baseUrl = local.url(), .accessToken = u"t"_s, .timers = clock});
        const auto ref = finish(api.pageRef(u"p"_s), clock.get());
        ASSERT_TRUE(ref && *ref);
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(std::chrono::microseconds(clock->nowMicroseconds() - startedAt), c.wait);
    }
}

TEST_F(NotionApiClientTest, ASecond429FailsWithTheStatusAndNoBody)
{
    server.setHandler([](const LoopbackHttpServer::Request &) {
        // The message repeats the access token on purpose: the error below may carry the status
        // and the code, but nothing else from the body.
        return LoopbackHttpServer::json(
            429,
            R"({"object":"error","status":429,"code":"rate_limited","message":"Bearer secret_access_1 slow down"})");
    });
    auto api = client();
    const auto ref = finish(api.pageRef(u"p"_s), clock.get());
    ASSERT_TRUE(ref && !*ref);
    // One retry and no more, even when the second answer is a 429 again.
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_EQ(ref->error().kind, NotionError::Kind::status);
    EXPECT_EQ(ref->error().statusCode, 429);
    EXPECT_EQ(ref->error().message, u"Notion answered 429: rate_limited"_s);
}

TEST_F(NotionApiClientTest, IdsOutsideNotionsAlphabetNeverReachAnAddress)
{
    serveFake();
    auto api = client();
    for (const QString &id :
         {u"../users"_s, u"a/b"_s, u"p?x=1"_s, u"p#x"_s, u"%2e%2e"_s, QString(), u"p q"_s}) {
        SCOPED_TRACE(id.toStdString());
        const auto ref = finish(api.pageRef(id));
        ASSERT_TRUE(ref && !*ref);
        EXPECT_EQ(ref->error().kind, NotionError::Kind::badPageId);
        // A reference can be built by hand with any id, so pageContent must check it too and not
        // rely on pageRef.
        const auto content = finish(api.pageContent(NotionObjectRef{.id = id}));
        ASSERT_TRUE(content && !*content);
        EXPECT_EQ(content->error().kind, NotionError::Kind::badPageId);
    }
    // The ids are refused before anything is sent.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(NotionApiClient::isObjectId(u"59833787-2cf9-4fdf-8782-e53db20768a5"_s));
}

TEST_F(NotionApiClientTest, MalformedAnswersFail)
{
    struct Case {
        const char *name;
        QByteArray listing;
    };
    // Each listing comes with status 200, so the failure has to come from its content. The cursor
    // "same" is accepted once and refused when the second answer repeats it, which would otherwise
    // go on without end. The child id "../x" counts as malformed, not as badPageId, because it
    // came from the answer and not from the caller.
    for (const Case &c :
         {Case{"not json", "<html>"}, Case{"an array", "[]"}, Case{"results not a list", R"({"results":{}})"},
          Case{"a block id of the wrong type", R"({"results":[{"id":5}]})"},
          Case{"a cursor of the wrong type", R"({"results":[],"has_more":true,"next_cursor":3})"},
          Case{"a cursor that repeats", R"({"results":[],"has_more":true,"next_cursor":"same"})"},
          Case{"a child id that is a path",
               R"({"results":[{"id":"../x","type":"paragraph","has_children":true}]})"}}) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer local;
        local.setHandler([&](const LoopbackHttpServer::Request &) {
            return LoopbackHttpServer::json(200, c.listing);
        });
        NotionApiClient api({.baseUrl = local.url(), .accessToken = u"t"_s, .timers = clock});
        const auto content = finish(api.pageContent(NotionObjectRef{.id = u"p"_s}));
        ASSERT_TRUE(content && !*content);
        EXPECT_EQ(content->error().kind, NotionError::Kind::malformed);
        // Two is the most that is needed, for the cursor that repeats.
        EXPECT_LE(local.requests().size(), 2);
    }
}

TEST_F(NotionApiClientTest, ARevokedTokenFailsWithItsStatusAndCode)
{
    // The page exists, so a 401 can only come from the token.
    notion.pages[u"p"_s] = {};
    notion.validAccessToken = u"another"_s;
    serveFake();
    NotionApiClient api({.baseUrl = server.url(), .accessToken = u"revoked"_s, .timers = clock});
    const auto ref = finish(api.pageRef(u"p"_s));
    ASSERT_TRUE(ref && !*ref);
    // Compares the whole error, so kind, status and message must all match.
    EXPECT_EQ(ref->error(),
              (NotionError{.kind = NotionError::Kind::status,
                           .statusCode = 401,
                           .message = u"Notion answered 401: unauthorized"_s}));
}

TEST_F(NotionApiClientTest, NoServerIsANetworkFailure)
{
    // The server is destroyed when the lambda returns, which leaves an address where it no longer
    // listens.
    const QUrl closed = [] {
        LoopbackHttpServer gone;
        return gone.url();
    }();
    NotionApiClient api({.baseUrl = closed, .accessToken = u"t"_s, .timers = clock});
    const auto ref = finish(api.pageRef(u"p"_s));
    ASSERT_TRUE(ref && !*ref);
    // With no HTTP answer there is no status to report, so the kind is network and not status.
    EXPECT_EQ(ref->error().kind, NotionError::Kind::network);
}

} // namespace
} // namespace kestrovale
