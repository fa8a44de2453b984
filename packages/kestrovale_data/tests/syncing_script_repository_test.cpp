#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/data/syncing_script_repository.h"
#include "kestrovale/notion/testing/fake_notion.h"
#include "kestrovale/notion/testing/memory_notion_token_store.h"
#include "repository_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using kestrovale::testing::await;
using kestrovale::testing::block;
using kestrovale::testing::FakeNotion;
using kestrovale::testing::LoopbackHttpServer;
using kestrovale::testing::Started;

namespace {

using Ids = QSet<QString>;

class NotionSyncTest : public kestrovale::testing::TestFixture
{
protected:
    NotionSyncTest()
    {
        server.setHandler([this](const LoopbackHttpServer::Request &request) {
            return notion.answer(request);
        });
        tokens->tokens = NotionTokens{.accessToken = notion.validAccessToken};
    }

    void page(const QString &id, const QString &title, QList<OrderedJson> blocks,
              const QString &edited = u"2026-02-02T02:02:02.000Z"_s)
    {
        notion.pages[id] = {.title = title, .lastEditedTime = edited};
        notion.children[id] = std::move(blocks);
    }

    std::optional<Ids> sync()
    {
        Started<std::optional<Ids>> running(mirror.sync());
        EXPECT_TRUE(kestrovale::testing::waitUntil([&] {
            if (clock->pendingTimerCount() > 0)
                clock->advanceToNextTimer();
            return running.done();
        }));
        return running.wait();
    }

    std::optional<Script> cached(const QString &id) { return *await(cache->getScript(id)); }
    QStringList cachedIds()
    {
        QStringList ids;
        kestrovale::testing::StreamProbe probe(cache->watchScripts());
        probe.stream().listen();
        EXPECT_TRUE(kestrovale::testing::waitUntil([&] { return !probe.lists.isEmpty(); }));
        for (const Script &script : probe.lists.last())
            ids.append(script.id());
        ids.sort();
        return ids;
    }
    qsizetype writes() const { return disk->log().filter(u"write"_s).size(); }

    QTemporaryDir folder;
    LoopbackHttpServer server;
    FakeNotion notion;
    std::shared_ptr<kestrovale::testing::VirtualClock> clock
        = std::make_shared<kestrovale::testing::VirtualClock>();
    std::shared_ptr<kestrovale::testing::MemoryNotionTokenStore> tokens
        = std::make_shared<kestrovale::testing::MemoryNotionTokenStore>();
    QStringList pinned;
    std::shared_ptr<kestrovale::testing::ScriptedFileSystem> disk
        = std::make_shared<kestrovale::testing::ScriptedFileSystem>();
    std::shared_ptr<FileScriptRepository> cache = std::make_shared<FileScriptRepository>(
        folder.filePath(u"sources/notion"_s), [this] {
            FileScriptRepositorySettings settings = FileScriptRepositorySettings::sourceCache();
            settings.files = disk;
            return settings;
        }());
    std::shared_ptr<NotionScriptGateway> gateway = std::make_shared<NotionScriptGateway>(
        NotionGatewaySettings{.tokens = tokens,
                              .apiBase = server.url(),
                              .pinnedIds = [this] { return pinned; },
                              .timers = clock});
    SyncingScriptRepository mirror{
        SyncingScriptInputs{.cache = cache, .gateway = gateway, .languageCode = [] { return u"en"_s; }}};
};

TEST_F(NotionSyncTest, MirrorsPinnedPagesAsReadOnlyFormattedScripts)
{
    page(u"a"_s, u"Opening"_s,
         {block(u"h"_s, u"heading_1"_s, u"Welcome"_s), block(u"p"_s, u"paragraph"_s, u"Good evening"_s),
          block(u"i"_s, u"image"_s)});
    page(u"b"_s, u"  "_s, {block(u"p"_s, u"paragraph"_s, u"text"_s)});
    pinned = {u"a"_s, u"b"_s};
    EXPECT_EQ(sync(), (Ids{u"a"_s, u"b"_s}));
    const auto opening = cached(u"notion_a"_s);
    ASSERT_TRUE(opening);
    EXPECT_EQ(opening->title(), u"Opening"_s);
    EXPECT_EQ(opening->text(), u"Welcome\n\nGood evening"_s);
    ASSERT_TRUE(opening->format());
    EXPECT_EQ(opening->format()->runs(), (QList<FormatRun>{{.start = 0, .end = 7, .style = FormatStyle{1}}}));
    EXPECT_EQ(opening->source(), ScriptSource::notion);
    EXPECT_TRUE(opening->isReadOnlyMirror());
    EXPECT_TRUE(opening->hasUnsupportedContent());
    EXPECT_FALSE(opening->pinned());
    EXPECT_EQ(opening->updatedAt(), *DateTime::parseIso(u"2026-02-02T02:02:02Z"));
    EXPECT_EQ(cached(u"notion_b"_s)->title(), u"Untitled"_s);
    EXPECT_FALSE(cached(u"notion_b"_s)->hasUnsupportedContent());
}

TEST_F(NotionSyncTest, APageWhoseOnlyChangeIsANewImageKeepsItsCopy)
{
    page(u"a"_s, u"A"_s, {block(u"p"_s, u"paragraph"_s, u"Same"_s)});
    pinned = {u"a"_s};
    ASSERT_TRUE(sync());
    const auto first = cached(u"notion_a"_s);
    const qsizetype writesBefore = writes();

    page(u"a"_s, u"A"_s, {block(u"p"_s, u"paragraph"_s, u"Same"_s), block(u"i"_s, u"image"_s)},
         u"2026-05-05T05:05:05.000Z"_s);
    EXPECT_EQ(sync(), Ids{u"a"_s});
    EXPECT_EQ(writes(), writesBefore);
    EXPECT_EQ(cached(u"notion_a"_s)->updatedAt(), first->updatedAt());
    EXPECT_FALSE(cached(u"notion_a"_s)->hasUnsupportedContent());
}

TEST_F(NotionSyncTest, AChangedPageKeepsTheUsersPinCollectionsAndNotesChoice)
{
    page(u"a"_s, u"A"_s, {block(u"p"_s, u"paragraph"_s, u"old"_s)});
    pinned = {u"a"_s};
    ASSERT_TRUE(sync());
    const Script marked = cached(u"notion_a"_s)
                              ->copyWith({.collectionIds = QStringList{u"c1"_s},
                                          .pinned = true,
                                          .format = Replace<ScriptFormat>::with(ScriptFormat({}, {}, u"old"_s,
                                                                                             true))});
    ASSERT_TRUE(await(mirror.saveScript(marked)));

    page(u"a"_s, u"A v2"_s, {block(u"p"_s, u"paragraph"_s, u"new text"_s)});
    ASSERT_TRUE(sync());
    const auto changed = cached(u"notion_a"_s);
    EXPECT_EQ(changed->title(), u"A v2"_s);
    EXPECT_EQ(changed->text(), u"new text"_s);
    EXPECT_TRUE(changed->pinned());
    EXPECT_EQ(changed->collectionIds(), QStringList{u"c1"_s});
    ASSERT_TRUE(changed->format());
    EXPECT_TRUE(changed->format()->italicAsNotes());
}

TEST_F(NotionSyncTest, UnpinnedAndGonePagesLoseTheirCopies)
{
    for (const QString &id : {u"a"_s, u"b"_s, u"c"_s})
        page(id, id, {block(id + u"1", u"paragraph"_s, id)});
    pinned = {u"a"_s, u"b"_s, u"c"_s};
    ASSERT_TRUE(sync());
    pinned = {u"a"_s, u"b"_s};
    notion.refused = {u"b"_s};
    EXPECT_EQ(sync(), Ids{u"a"_s});
    EXPECT_EQ(cachedIds(), QStringList{u"notion_a"_s});

    pinned.clear();
    EXPECT_EQ(sync(), Ids{});
    EXPECT_TRUE(cachedIds().isEmpty());
}

TEST_F(NotionSyncTest, AFailedFetchLeavesEveryCopyAndSaysWhy)
{
    page(u"a"_s, u"A"_s, {block(u"p"_s, u"paragraph"_s, u"a"_s)});
    pinned = {u"a"_s};
    ASSERT_TRUE(sync());
    notion.validAccessToken = u"rotated"_s; // the stored token was revoked
    page(u"a"_s, u"A"_s, {block(u"p"_s, u"paragraph"_s, u"changed"_s)});
    EXPECT_EQ(sync(), std::nullopt);
    ASSERT_TRUE(mirror.lastFailure());
    EXPECT_EQ(mirror.lastFailure()->statusCode, 401);
    EXPECT_EQ(cached(u"notion_a"_s)->text(), u"a"_s);

    notion.validAccessToken = tokens->tokens->accessToken;
    EXPECT_EQ(sync(), Ids{u"a"_s});
    EXPECT_FALSE(mirror.lastFailure());
}

TEST_F(NotionSyncTest, NotSignedInReachesNobody)
{
    tokens->tokens.reset();
    pinned = {u"a"_s};
    EXPECT_EQ(sync(), std::nullopt);
    EXPECT_FALSE(mirror.lastFailure());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(NotionSyncTest, CallsDuringASyncShareIt)
{
    page(u"a"_s, u"A"_s, {block(u"p"_s, u"paragraph"_s, u"a"_s)});
    pinned = {u"a"_s};
    Started<std::optional<Ids>> first(mirror.sync());
    Started<std::optional<Ids>> second(mirror.sync());
    EXPECT_EQ(first.wait(), Ids{u"a"_s});
    EXPECT_EQ(second.wait(), Ids{u"a"_s});
    EXPECT_EQ(notion.apiRequests(server), 2); // the page and its blocks
}

TEST_F(NotionSyncTest, RemovingRemoteScriptsWaitsForTheRunningSync)
{
    page(u"a"_s, u"A"_s, {block(u"p"_s, u"paragraph"_s, u"a"_s)});
    pinned = {u"a"_s};
    Started<std::optional<Ids>> syncing(mirror.sync());
    Started<RepositoryResult<void>> removing(mirror.removeRemoteScripts());
    EXPECT_TRUE(removing.wait());
    EXPECT_TRUE(syncing.done());
    EXPECT_EQ(syncing.wait(), Ids{u"a"_s});
    EXPECT_TRUE(cachedIds().isEmpty());
}

TEST_F(NotionSyncTest, ACacheFailureEndsTheRunAndSaysSo)
{
    page(u"a"_s, u"A"_s, {block(u"p"_s, u"paragraph"_s, u"a"_s)});
    pinned = {u"a"_s};
    disk->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        return operation == u"write" ? std::optional(std::errc::no_space_on_device) : std::nullopt;
    });
    EXPECT_EQ(sync(), std::nullopt);
    ASSERT_TRUE(mirror.lastFailure());
    EXPECT_EQ(mirror.lastFailure()->kind, NotionError::Kind::cache);
}

TEST(NotionIdsTest, ThePrefixMarksRemoteScripts)
{
    EXPECT_EQ(SyncingScriptRepository::idFor(u"x1"_s), u"notion_x1"_s);
    EXPECT_EQ(SyncingScriptRepository::remoteIdOf(u"notion_x1"), u"x1"_s);
    EXPECT_EQ(SyncingScriptRepository::remoteIdOf(u"gdoc_x1"), std::nullopt);
}

} // namespace
