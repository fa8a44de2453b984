/*
 * Runs the script gateway against a loopback HTTP server whose requests a fake Notion answers,
 * with tokens in memory and a virtual clock for timers. Tests adjust the fake, the pins or the
 * stored tokens, then build a gateway and wait for its result through `finish`. That result has
 * two layers: the outer one must hold a value before the inner one is asked for pages or an error.
 */
#include "kestrovale/notion/notion_script_gateway.h"
#include "kestrovale/notion/testing/fake_notion.h"
#include "kestrovale/notion/testing/memory_notion_token_store.h"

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

class NotionScriptGatewayTest : public testing::TestFixture
{
protected:
    NotionScriptGatewayTest()
    {
        // The fake is consulted at each request, so a test can still mark pages gone or refused
        // after this constructor has run.
        server.setHandler([this](const LoopbackHttpServer::Request &request) {
            return notion.answer(request);
        });
        tokens->tokens = NotionTokens{.accessToken = notion.validAccessToken, .workspaceName = u"Stage"_s};
        for (const QString &id : {u"a"_s, u"b"_s, u"c"_s}) {
            notion.pages[id] = {.title = id.toUpper()};
            notion.children[id] = {block(id + u"1", u"paragraph"_s, u"Text of "_s + id)};
        }
    }

    NotionScriptGateway gateway()
    {
        // `pinnedIds` reads the fixture's list when called and captures `this`, so the gateway
        // must not outlive the fixture.
        return NotionScriptGateway({.tokens = tokens,
                                    .apiBase = server.url(),
                                    .pinnedIds = [this] { return pinned; },
                                    .timers = clock});
    }

    LoopbackHttpServer server;
    FakeNotion notion;
    std::shared_ptr<testing::MemoryNotionTokenStore> tokens
        = std::make_shared<testing::MemoryNotionTokenStore>();
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    // Neither alphabetical nor complete: "c" before "a" exposes a fetch that sorts, and the
    // unpinned "b" one that returns every page.
    QStringList pinned{u"c"_s, u"a"_s};
};

TEST_F(NotionScriptGatewayTest, FetchesThePinnedPagesInPinningOrder)
{
    auto pages = gateway();
    const auto fetched = finish(pages.fetchScripts());
    ASSERT_TRUE(fetched && *fetched);
    ASSERT_EQ((*fetched)->size(), 2);
    EXPECT_EQ((*fetched)->at(0).id, u"c"_s);
    EXPECT_EQ((*fetched)->at(0).title, u"C"_s);
    EXPECT_EQ((*fetched)->at(0).text, u"Text of c"_s);
    EXPECT_EQ((*fetched)->at(1).id, u"a"_s);
}

TEST_F(NotionScriptGatewayTest, PagesGoneOrRefusedOrUnaddressableAreLeftOut)
{
    notion.gone.insert(u"a"_s);
    notion.refused.insert(u"b"_s);
    // One pin for each reason to be left out: "a" is gone, "../b" cannot serve as an id in a
    // request path, "b" is refused. Only "c" remains.
    pinned = {u"a"_s, u"../b"_s, u"b"_s, u"c"_s};
    auto pages = gateway();
    const auto fetched = finish(pages.fetchScripts());
    ASSERT_TRUE(fetched && *fetched);
    ASSERT_EQ((*fetched)->size(), 1);
    EXPECT_EQ((*fetched)->at(0).id, u"c"_s);
}

TEST_F(NotionScriptGatewayTest, AnyOtherFailureFailsTheWholeFetch)
{
    server.setHandler([this](const LoopbackHttpServer::Request &request) {
        // Only paths with something after the id "a" fail. "c", pinned first, is still answered
        // normally, yet the fetch must give an error rather than a partial list.
        if (request.path.contains(u"/a/"))
            return LoopbackHttpServer::json(500, "{\"code\":\"internal_server_error\"}");
        return notion.answer(request);
    });
    auto pages = gateway();
    const auto fetched = finish(pages.fetchScripts());
    ASSERT_TRUE(fetched && !*fetched);
    EXPECT_EQ(fetched->error().statusCode, 500);
    EXPECT_EQ(fetched->error().message, u"Notion answered 500: internal_server_error"_s);
}

TEST_F(NotionScriptGatewayTest, WithoutTokensNothingIsAsked)
{
    // No record at all, and a record whose access token is empty, must both count as not
    // connected.
    for (const auto &stored :
         {std::optional<NotionTokens>(), std::optional(NotionTokens{.workspaceName = u"W"_s})}) {
        tokens->tokens = stored;
        auto pages = gateway();
        // The fallback is true so that a call that never finishes fails the check instead of
        // passing as "not connected".
        EXPECT_FALSE(finish(pages.isConnected()).value_or(true));
        const auto fetched = finish(pages.fetchScripts());
        ASSERT_TRUE(fetched && *fetched);
        EXPECT_TRUE((*fetched)->isEmpty());
        const auto found = finish(pages.searchPages(u"x"_s));
        ASSERT_TRUE(found && *found);
        EXPECT_TRUE((*found)->isEmpty());
    }
    // Shows that the empty lists above came without asking the server, not from empty answers.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(NotionScriptGatewayTest, AStorageFailurePassesOn)
{
    // Unlike absent tokens, which give an empty list, a failed read must surface as an error.
    tokens->failReads = true;
    auto pages = gateway();
    const auto fetched = finish(pages.fetchScripts());
    ASSERT_TRUE(fetched && !*fetched);
    EXPECT_EQ(fetched->error().kind, NotionError::Kind::storage);
}

} // namespace
} // namespace kestrovale
