/*
 * Runs the source built by notionPickerSource over a NotionScriptGateway whose requests go to a
 * loopback server, so a test decides the HTTP answer and reads back picker items or an error text.
 * Pins pass through a NotionPinnedPagesStore whose preferences file lies in a temporary folder,
 * and the sync callback only counts its runs. A test sets the answer or clears the tokens first
 * and calls the source afterwards.
 */
#include "kestrovale/library/source_picker_sources.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/gdocs/testing/fake_google.h"
#include "kestrovale/library/notion_pinned_pages_store.h"
#include "kestrovale/notion/testing/fake_notion.h"
#include "kestrovale/notion/testing/memory_notion_token_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::finish;
using testing::LoopbackHttpServer;

/// The Notion picker's source over a gateway that talks to a loopback
/// server playing Notion's search.
class NotionPickerSourceTest : public testing::TestFixture
{
protected:
    NotionPickerSourceTest()
    {
        // The handler reads searchAnswer when a request comes in, so a test can set it after the
        // constructor has run. Any other path gets a 404.
        server.setHandler([this](const LoopbackHttpServer::Request &request) {
            if (request.path == u"/v1/search")
                return searchAnswer;
            return LoopbackHttpServer::json(404, "{}");
        });
        tokens->tokens = NotionTokens{.accessToken = u"secret_access_1"_s};
        preferences = std::make_shared<PreferenceStore>(std::make_shared<PreferenceBackend>(
            PreferenceBackendSettings{.file = dir.filePath(u"preferences.json"_s)}));
        pinned = std::make_shared<NotionPinnedPagesStore>(preferences);
        // The gateway gets a callback rather than a list, so it can ask for the ids pinned at that
        // moment.
        gateway = std::make_shared<NotionScriptGateway>(
            NotionGatewaySettings{.tokens = tokens, .apiBase = server.url(), .pinnedIds = [this] {
                                      return pinned->pinnedIds();
                                  }});
        source = notionPickerSource(gateway, pinned, [this]() -> QCoro::Task<> {
            ++syncs;
            co_return;
        });
    }

    // Members go in reverse order, so the fixture lets go of the source and the gateway before the
    // folder and the server they work with.
    LoopbackHttpServer server;
    LoopbackHttpServer::Answer searchAnswer;
    QTemporaryDir dir;
    std::shared_ptr<testing::MemoryNotionTokenStore> tokens
        = std::make_shared<testing::MemoryNotionTokenStore>();
    std::shared_ptr<PreferenceStore> preferences;
    std::shared_ptr<NotionPinnedPagesStore> pinned;
    std::shared_ptr<NotionScriptGateway> gateway;
    SourcePickerSource source;
    int syncs = 0;
};

TEST_F(NotionPickerSourceTest, AFailedSearchGivesTheShortMessageWithoutTheAnswersBody)
{
    // The message repeats the access token set in the constructor, so passing the body's text on
    // would show up in the last check. Only the status and the code may reach the user.
    searchAnswer = LoopbackHttpServer::json(
        500,
        R"({"object":"error","status":500,"code":"internal_server_error","message":"echo of secret_access_1"})");
    const auto found = finish(source.search(u"talk"_s));
    ASSERT_TRUE(found && !*found);
    EXPECT_EQ(found->error(), u"Notion answered 500: internal_server_error"_s);
    EXPECT_FALSE(found->error().contains(u"secret_access_1"_s));
}

TEST_F(NotionPickerSourceTest, PagesBecomeItemsOfTheirIdAndTitleAndPinsGoToTheStore)
{
    // p2 has no properties at all: it must still be listed, with an empty title, and in the
    // answer's order.
    searchAnswer = LoopbackHttpServer::json(200, R"({"object":"list","has_more":false,"results":[
        {"object":"page","id":"p1","last_edited_time":"2026-02-02T02:02:02.000Z",
         "properties":{"Name":{"type":"title","title":[{"plain_text":"Keynote"}]}}},
        {"object":"page","id":"p2","last_edited_time":"2026-02-01T02:02:02.000Z","properties":{}}]})");
    const auto found = finish(source.search(QString()));
    ASSERT_TRUE(found && *found);
    EXPECT_EQ(found->value(), (QList<SourcePickItem>{{u"p1"_s, u"Keynote"_s}, {u"p2"_s, QString()}}));

    ASSERT_TRUE(finish(source.pin(u"p2"_s)));
    EXPECT_TRUE(source.isPinned(u"p2"_s));
    EXPECT_EQ(pinned->pinnedIds(), QStringList{u"p2"_s});
    ASSERT_TRUE(finish(source.unpin(u"p2"_s)));
    EXPECT_FALSE(source.isPinned(u"p2"_s));
    ASSERT_TRUE(finish(source.onDone()));
    // One run in total also shows that pinning and unpinning p2 did not start a sync.
    EXPECT_EQ(syncs, 1);
}

TEST_F(NotionPickerSourceTest, SignedOutSearchesFindNothingWithoutAsking)
{
    // Without tokens the result is a successful empty list, not an error, and the server must have
    // seen no request.
    tokens->tokens.reset();
    const auto found = finish(source.search(u"talk"_s));
    ASSERT_TRUE(found && *found);
    EXPECT_TRUE(found->value().isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
} // namespace kestrovale
