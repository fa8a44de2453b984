/*
 * Runs the Google Docs mirror against a fake Drive that answers through a loopback HTTP server,
 * with the cache in a temporary folder. The gateway asks for the pinned ids through a callback, so
 * a test changes `pinned` or the fake's documents and calls sync() again to play the next pass.
 * Outcomes are read from the cache behind the mirror, which shows what was really stored. One
 * virtual clock supplies the wall time and the timers, and the sync() helper has to move it on for
 * a waiting pass to finish.
 */
#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/data/google_docs_sync_repository.h"
#include "kestrovale/gdocs/testing/fake_google.h"
#include "kestrovale/gdocs/testing/memory_token_store.h"
#include "repository_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using kestrovale::testing::await;
using kestrovale::testing::FakeGoogleDrive;
using kestrovale::testing::LoopbackHttpServer;
using kestrovale::testing::Started;

namespace {

using Ids = QSet<QString>;

class GoogleDocsSyncTest : public kestrovale::testing::TestFixture
{
protected:
    GoogleDocsSyncTest()
    {
        server.setHandler([this](const LoopbackHttpServer::Request &request) {
            return google.answer(request);
        });
        // The token lasts 3600'000'000 microseconds, which is one hour of virtual time from the
        // clock's start.
        tokens->tokens = GoogleTokens{.accessToken = u"access-1"_s,
                                      .refreshToken = u"refresh"_s,
                                      .expiresAt = clock->currentUtc().addMicroseconds(3600'000'000)};
    }

    // Returns the remote ids, without the "gdoc_" prefix, that the pass mirrored. An empty
    // optional means that the pass did not complete, which differs from a completed pass with an
    // empty set.
    std::optional<Ids> sync()
    {
        Started<std::optional<Ids>> running(mirror.sync());
        // A 403 is waited out once on the virtual clock.
        EXPECT_TRUE(kestrovale::testing::waitUntil([&] {
            // Nothing else moves the virtual clock, so a pass that waits on a timer would hang
            // here without this step.
            if (clock->pendingTimerCount() > 0)
                clock->advanceToNextTimer();
            return running.done();
        }));
        return running.wait();
    }

    // The star opens the repository result unchecked, so the read itself has to succeed. The
    // optional inside then tells whether the script exists.
    std::optional<Script> cached(const QString &id) { return *await(cache->getScript(id)); }
    // Waits for the first list from the watch stream and sorts its ids, so that expectations do
    // not depend on the stream's order.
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

    // Members are built in the order of their declaration, and the later ones use the earlier
    // ones: the cache needs the folder and the disk, the gateway needs the tokens, server and
    // clock, and the mirror needs cache and gateway. Keep that order when adding members.
    QTemporaryDir folder;
    LoopbackHttpServer server;
    FakeGoogleDrive google;
    std::shared_ptr<kestrovale::testing::VirtualClock> clock
        = std::make_shared<kestrovale::testing::VirtualClock>();
    std::shared_ptr<kestrovale::testing::MemoryTokenStore> tokens
        = std::make_shared<kestrovale::testing::MemoryTokenStore>();
    QStringList pinned;
    std::shared_ptr<kestrovale::testing::ScriptedFileSystem> disk
        = std::make_shared<kestrovale::testing::ScriptedFileSystem>();
    std::shared_ptr<FileScriptRepository> cache = std::make_shared<FileScriptRepository>(
        folder.filePath(u"sources/gdocs"_s), [this] {
            // Only the file system is replaced, so the other settings remain those of a source
            // cache while its writes can be logged or made to fail.
            FileScriptRepositorySettings settings = FileScriptRepositorySettings::sourceCache();
            settings.files = disk;
            return settings;
        }());
    std::shared_ptr<GoogleDocsScriptGateway> gateway = std::make_shared<GoogleDocsScriptGateway>(
        GoogleDocsGatewaySettings{.tokens = tokens,
                                  .config = kestrovale::testing::loopbackConfig(server),
                                  .pinnedIds = [this] { return pinned; },
                                  .wallClock = clock,
                                  .timers = clock});
    GoogleDocsSyncRepository mirror{
        GoogleDocsSyncInputs{.cache = cache, .gateway = gateway, .languageCode = [] { return u"en"_s; }}};
};

TEST_F(GoogleDocsSyncTest, MirrorsPinnedDocumentsAsReadOnlyScripts)
{
    google.documents = {{u"a"_s, {u"Plan"_s, u"First line\r\nSecond line"_s}},
                        {u"b"_s, {u"  "_s, u"text"_s}}};
    pinned = {u"a"_s, u"b"_s};
    EXPECT_EQ(sync(), (Ids{u"a"_s, u"b"_s}));
    const auto plan = cached(u"gdoc_a"_s);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->title(), u"Plan"_s);
    // A single "\r\n" in the export ends a paragraph and becomes a blank line, hence "\n\n".
    EXPECT_EQ(plan->text(), u"First line\n\nSecond line"_s);
    EXPECT_EQ(plan->source(), ScriptSource::googleDocs);
    EXPECT_TRUE(plan->isReadOnlyMirror());
    EXPECT_EQ(plan->updatedAt(), *DateTime::parseIso(u"2026-02-02T02:02:02Z"));
    EXPECT_EQ(cached(u"gdoc_b"_s)->title(), u"Untitled"_s);
}

TEST_F(GoogleDocsSyncTest, DocumentWhoseOnlyChangeIsItsTimeIsNotRewritten)
{
    // The surrogate pair fills units 499,999 and 500,000, counted from zero. A cut after 500,000
    // units would keep only its first half, so the whole pair goes and 499,999 units remain.
    const QString longText = QString(499'999, u'x') + QChar(0xD83D) + QChar(0xDE00) + u"tail"_s;
    google.documents = {{u"long"_s, {u"Long"_s, longText}}};
    pinned = {u"long"_s};
    ASSERT_TRUE(sync());
    const auto first = cached(u"gdoc_long"_s);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text().size(), 499'999);

    google.documents[u"long"_s].modifiedTime = u"2026-05-05T05:05:05Z"_s;
    // The first pass has already written, so the count is compared with this baseline and not with
    // zero. The comparison of contents has to use the cut text, because the full remote text
    // differs from the stored one on every pass.
    const qsizetype writesBefore = disk->log().filter(u"write"_s).size();
    EXPECT_EQ(sync(), Ids{u"long"_s});
    EXPECT_EQ(cached(u"gdoc_long"_s)->updatedAt(), first->updatedAt());
    EXPECT_EQ(disk->log().filter(u"write"_s).size(), writesBefore);
}

TEST_F(GoogleDocsSyncTest, ChangedDocumentKeepsTheUsersPinAndCollections)
{
    google.documents = {{u"a"_s, {u"Plan"_s, u"old"_s}}};
    pinned = {u"a"_s};
    ASSERT_TRUE(sync());
    const Script marked
        = cached(u"gdoc_a"_s)->copyWith({.collectionIds = QStringList{u"c1"_s}, .pinned = true});
    // The marks are saved through the mirror, as an edit by the user would be. The next pass has
    // to take title and text from Google but carry these two fields over.
    ASSERT_TRUE(await(mirror.saveScript(marked)));

    google.documents[u"a"_s] = {u"Plan v2"_s, u"new text"_s, u"2026-06-01T00:00:00Z"_s};
    ASSERT_TRUE(sync());
    const auto changed = cached(u"gdoc_a"_s);
    EXPECT_EQ(changed->title(), u"Plan v2"_s);
    EXPECT_EQ(changed->text(), u"new text"_s);
    EXPECT_TRUE(changed->pinned());
    EXPECT_EQ(changed->collectionIds(), QStringList{u"c1"_s});
}

TEST_F(GoogleDocsSyncTest, UnpinnedAndDeletedDocumentsLoseTheirCopies)
{
    google.documents = {{u"a"_s, {u"A"_s, u"a"_s}}, {u"b"_s, {u"B"_s, u"b"_s}}, {u"c"_s, {u"C"_s, u"c"_s}}};
    pinned = {u"a"_s, u"b"_s, u"c"_s};
    ASSERT_TRUE(sync());
    // This script sits in the same cache without the prefix, and both sweeps below must pass it
    // by.
    ASSERT_TRUE(await(cache->saveScript(Script(ScriptFields{.id = u"local"_s,
                                                            .title = u"mine"_s,
                                                            .source = ScriptSource::local,
                                                            .languageCode = u"en"_s,
                                                            .text = u"x"_s,
                                                            .updatedAt = clock->currentUtc(),
                                                            .coverColor = 0xFFFF375F}))));
    // Two ways to lose a copy in one pass: "c" still exists but is no longer pinned, while "b" is
    // still pinned but gone. Neither makes the pass fail.
    pinned = {u"a"_s, u"b"_s};
    google.gone = {u"b"_s};
    EXPECT_EQ(sync(), Ids{u"a"_s});
    EXPECT_EQ(cachedIds(), (QStringList{u"gdoc_a"_s, u"local"_s}));

    pinned.clear();
    EXPECT_EQ(sync(), Ids{});
    EXPECT_EQ(cachedIds(), QStringList{u"local"_s});
}

TEST_F(GoogleDocsSyncTest, FailedFetchLeavesTheCacheAndSaysWhy)
{
    google.documents = {{u"a"_s, {u"A"_s, u"a"_s}}, {u"b"_s, {u"B"_s, u"b"_s}}};
    pinned = {u"a"_s, u"b"_s};
    ASSERT_TRUE(sync());
    google.refused = {u"b"_s};
    // "a" could be fetched with its new text, but the refusal of "b" ends the pass before anything
    // is stored, so the old text must still be there.
    google.documents[u"a"_s].text = u"changed"_s;
    EXPECT_EQ(sync(), std::nullopt);
    ASSERT_TRUE(mirror.lastFailure());
    EXPECT_EQ(mirror.lastFailure()->statusCode, 403);
    EXPECT_EQ(cached(u"gdoc_a"_s)->text(), u"a"_s);
    EXPECT_EQ(cachedIds(), (QStringList{u"gdoc_a"_s, u"gdoc_b"_s}));
}

TEST_F(GoogleDocsSyncTest, NotSignedInReachesNobody)
{
    tokens->tokens.reset();
    pinned = {u"a"_s};
    EXPECT_EQ(sync(), std::nullopt);
    // An empty result without a failure is how a caller tells being signed out from a pass that
    // went wrong.
    EXPECT_FALSE(mirror.lastFailure());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(GoogleDocsSyncTest, CallsDuringASyncShareIt)
{
    google.documents = {{u"a"_s, {u"A"_s, u"a"_s}}};
    pinned = {u"a"_s};
    Started<std::optional<Ids>> first(mirror.sync());
    Started<std::optional<Ids>> second(mirror.sync());
    EXPECT_EQ(first.wait(), Ids{u"a"_s});
    EXPECT_EQ(second.wait(), Ids{u"a"_s});
    // Two separate passes would have made four requests.
    EXPECT_EQ(google.driveRequests(server), 2); // one file answer and one export
}

TEST_F(GoogleDocsSyncTest, RemovingRemoteScriptsWaitsForTheRunningSync)
{
    google.documents = {{u"a"_s, {u"A"_s, u"a"_s}}};
    pinned = {u"a"_s};
    Started<std::optional<Ids>> syncing(mirror.sync());
    Started<RepositoryResult<void>> removing(mirror.removeRemoteScripts());
    EXPECT_TRUE(removing.wait());
    // Checked before waiting on the sync, so it proves that the removal finished second. In the
    // other order the sync could store "gdoc_a" again after the removal.
    EXPECT_TRUE(syncing.done());
    EXPECT_EQ(syncing.wait(), Ids{u"a"_s});
    EXPECT_TRUE(cachedIds().isEmpty());
}

TEST_F(GoogleDocsSyncTest, CacheFailureEndsTheRunAndSaysSo)
{
    google.documents = {{u"a"_s, {u"A"_s, u"a"_s}}};
    pinned = {u"a"_s};
    // Only writes fail. The download still works, so the failure must be reported as the cache's
    // and not as Google's.
    disk->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        return operation == u"write" ? std::optional(std::errc::no_space_on_device) : std::nullopt;
    });
    EXPECT_EQ(sync(), std::nullopt);
    ASSERT_TRUE(mirror.lastFailure());
    EXPECT_EQ(mirror.lastFailure()->kind, GdocsError::Kind::cache);
}

TEST(GoogleDocsIdsTest, PrefixMarksRemoteScripts)
{
    EXPECT_EQ(GoogleDocsSyncRepository::idFor(u"x1"_s), u"gdoc_x1"_s);
    EXPECT_EQ(GoogleDocsSyncRepository::remoteIdOf(u"gdoc_x1"), u"x1"_s);
    // A foreign prefix gives no id at all, which keeps scripts of other sources from being taken
    // for documents.
    EXPECT_EQ(GoogleDocsSyncRepository::remoteIdOf(u"file_x1"), std::nullopt);
}

} // namespace
