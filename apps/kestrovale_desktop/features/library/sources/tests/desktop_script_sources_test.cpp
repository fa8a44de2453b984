/*
 * Runs the sources hub against real files in a temporary folder, through linking, syncing, saving,
 * relinking and unlinking. A typical test plants a file, links it and waits until the script,
 * whose id is `file_` followed by the ref's id, shows the file's text. Edits go into the file
 * sync's cache and reach the file on a flush, while outside changes come in by an event or a
 * refresh. Faults on the scripted disk and steps of the virtual clock make failures and delays
 * happen at chosen points.
 */
#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/json.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/domain/source_projection.h"
#include "kestrovale/engine/method_channel.h"
#include "kestrovale/files/linux_linked_files.h"
#include "kestrovale/library/desktop_script_sources.h"
#include "kestrovale/library/linux_file_links.h"
#include "kestrovale/library/testing/linked_files_bench.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

#include <memory>
#include <optional>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using kestrovale::testing::finish;
using kestrovale::testing::finishVoid;
using kestrovale::testing::keepResult;
using kestrovale::testing::ScriptedFileSystem;
using kestrovale::testing::settle;
using kestrovale::testing::VirtualClock;
using kestrovale::testing::waitUntil;

namespace {

// The fixture base comes first, so it is built before the bench and still exists while the bench's
// destructor flushes and settles.
class SourcesHubTest : public kestrovale::testing::TestFixture, public kestrovale::testing::LinkedFilesBench
{
protected:
    // A snapshot of the hub's present list: nullopt means not listed now, which can also mean not
    // listed yet.
    std::optional<Script> listed(const QString &scriptId) const
    {
        for (const Script &script : hub->scriptsFor(ExternalSourceKind::files)) {
            if (script.id() == scriptId)
                return script;
        }
        return std::nullopt;
    }
    // Looks the script up afresh on each try, because a sync replaces the listed one. An absent
    // script counts as not there yet, and false means that the wait ran out.
    bool listsSource(const QString &scriptId, const QString &sourceText)
    {
        return waitUntil([&] {
            const auto script = listed(scriptId);
            return script && script->sourceText() == sourceText;
        });
    }
    // Goes an editor's way: take the cached script, change its source text, store it, then flush,
    // so that the write to the file has been tried when this returns.
    void save(const QString &scriptId, const QString &sourceText)
    {
        const auto cached = finish(hub->fileSync()->getScript(scriptId));
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(cached && *cached);
        ASSERT_TRUE(finish(hub->fileSync()->saveScript((*cached)->withSourceText(sourceText))));
        finishVoid(hub->fileSync()->flushWrites());
    }
    QList<Script> libraryScripts()
    {
        const std::unique_ptr<ScriptStream> stream = library->watchScripts();
        std::optional<QList<Script>> first;
        // Connected before `listen`, because the first list can be delivered during that call.
        // Later lists are ignored, which makes the result one snapshot.
        QObject::connect(stream.get(), &ScriptStream::scriptsChanged, [&](const QList<Script> &scripts) {
            if (!first)
                first = scripts;
        });
        stream->listen();
        EXPECT_TRUE(waitUntil([&] { return first.has_value(); }));
        return first.value_or(QList<Script>());
    }
    // Fails new writes under the user's folder only. Reads go on, and so do writes under
    // `support`, where the library has to be able to take a copy. The fault stays until the next
    // `setFault`.
    void refuseWritesWith(std::errc error)
    {
        const QString folder = userFolder;
        disk->setFault([folder, error](const QString &operation,
                                       const QString &path) -> std::optional<std::errc> {
            if (operation == u"write new" && path.startsWith(folder))
                return error;
            return std::nullopt;
        });
    }
};

TEST_F(SourcesHubTest, ALinkedFileIsAScriptAndItsEditGoesBackWithItsMarkAndLineEnds)
{
    // Starts with a UTF-8 byte order mark and ends its lines with CRLF. The script shows neither,
    // only `\n`, yet both must be in the file again after a save.
    const QByteArray bytes = "\xEF\xBB\xBFPlan for today\r\nSay hello.\r\n";
    plant(u"plan.txt"_s, bytes);
    ASSERT_EQ(link(u"plan.txt"_s), FileLinkResult::ok);
    const QString scriptId = u"file_"_s + refIdOf(u"plan.txt"_s);
    ASSERT_TRUE(listsSource(scriptId, u"Plan for today\nSay hello.\n"_s));
    EXPECT_EQ(listed(scriptId)->text(),
              SourceProjection::of(u"Plan for today\nSay hello.\n"_s, SourceTextFormat::plain).text());
    // The cached script has a file of its own, named by the script's id.
    EXPECT_TRUE(QFile::exists(support + u"/sources/files/"_s + scriptId + u".json"_s));

    // The added line ends in a bare `\n` and has to reach the file as `\r\n`, like the lines
    // before it.
    save(scriptId, u"Plan for today\nSay hello.\nThen goodbye.\n"_s);
    EXPECT_EQ(bytesOf(u"plan.txt"_s), "\xEF\xBB\xBFPlan for today\r\nSay hello.\r\nThen goodbye.\r\n");
    // A write that went through must not leave a library copy as well.
    EXPECT_TRUE(kept.isEmpty());
}

TEST_F(SourcesHubTest, EndingTheHubFinishesTheSyncItStartedAndFreesIt)
{
    plant(u"plan.txt"_s, "One");
    ASSERT_EQ(link(u"plan.txt"_s), FileLinkResult::ok);
    const QString scriptId = u"file_"_s + refIdOf(u"plan.txt"_s);
    ASSERT_TRUE(listsSource(scriptId, u"One"_s));
    hub.reset();
    settle();
    // Replacing `hubPart` gives up the bench's own reference. The weak pointer then stays alive
    // only if something left of the hub still holds the file reader.
    const std::weak_ptr<int> part = std::exchange(hubPart, std::make_shared<int>(0));
    ASSERT_TRUE(part.expired());

    // The program's event loop has stopped when the hub goes: the start-up
    // sync under way must end with it, not wait for a loop that never runs.
    plant(u"plan.txt"_s, "Two");
    const std::weak_ptr<int> nextPart = hubPart;
    hub = makeHub();
    // With the bench's reference gone, the hub's reader holds the last one. There is no `settle`
    // before the reset, so the start-up sync is still under way when the hub goes.
    hubPart.reset();
    hub.reset();
    EXPECT_TRUE(nextPart.expired());

    // Made over the same store, the new hub has to pick up `Two` whatever the short-lived one got
    // done. The bench's destructor needs a hub as well.
    hub = makeHub();
    settle();
    EXPECT_TRUE(listsSource(scriptId, u"Two"_s));
}

TEST_F(SourcesHubTest, AnOutsideChangeArrivesOnceAndWaitsWhileTheScriptIsEditedOrRead)
{
    plant(u"plan.txt"_s, "One");
    ASSERT_EQ(link(u"plan.txt"_s), FileLinkResult::ok);
    const QString scriptId = u"file_"_s + refIdOf(u"plan.txt"_s);
    ASSERT_TRUE(listsSource(scriptId, u"One"_s));
    // A file changed before its folder is watched would raise no event, so the watch has to be in
    // place first.
    ASSERT_TRUE(waitUntil([&] { return !platform->watchedFolders().isEmpty(); }));

    int arrivals = 0;
    const std::unique_ptr<ScriptStream> stream = hub->watchLinkedFiles();
    QObject::connect(stream.get(), &ScriptStream::scriptsChanged, [&](const QList<Script> &scripts) {
        // Counts the lists that carry `Two`, not lists as such, so a repeat of the old text does
        // not matter but a second delivery of the new one does.
        for (const Script &script : scripts)
            arrivals += script.sourceText() == u"Two"_s ? 1 : 0;
    });
    stream->listen();
    plant(u"plan.txt"_s, "Two");
    ASSERT_TRUE(waitUntil([&] {
        // The file event comes in real time and the debounce runs on virtual time. Stepping the
        // clock on each try lets the debounce run out whenever the event arrives.
        clock->advance(100ms); // the watcher's debounce
        return arrivals > 0;
    }));
    // Gives an unwanted second list the time to arrive before the count is checked.
    settle();
    EXPECT_EQ(arrivals, 1);

    hub->setUnsaved(scriptId, true);
    plant(u"plan.txt"_s, "Three");
    // The refresh notices the change but holds it back. Clearing the unsaved mark below is enough
    // to let `Three` in, with no further refresh.
    EXPECT_EQ(finish(hub->refreshFiles()).statusOf(refIdOf(u"plan.txt"_s)), LinkedFileStatus::held);
    EXPECT_EQ(listed(scriptId)->sourceText(), u"Two"_s);
    hub->setUnsaved(scriptId, false);
    EXPECT_TRUE(listsSource(scriptId, u"Three"_s));

    reading.insert(scriptId);
    plant(u"plan.txt"_s, "Four");
    EXPECT_EQ(finish(hub->refreshFiles()).statusOf(refIdOf(u"plan.txt"_s)), LinkedFileStatus::held);
    reading.clear();
    // Makes the hub ask `isBeingRead` again, now with an empty set, and take the held `Four`.
    Q_EMIT reads.changed();
    EXPECT_TRUE(listsSource(scriptId, u"Four"_s));
}

TEST_F(SourcesHubTest, AnEditTheFileCannotTakeBecomesExactlyOneLibraryCopy)
{
    struct Row {
        const char *name;
        std::function<void()> meddle;
    };
    // Two ways for a save to fail: the write itself is refused, or the file no longer has the
    // content that was last synced.
    const Row rows[] = {
        {"refused by the file layer", [this] { refuseWritesWith(std::errc::permission_denied); }},
        {"changed by another program", [this] { plant(u"plan.txt"_s, "Their change"); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one bench, so the fault and the reported ids of the row before are
        // cleared here.
        disk->setFault({});
        kept.clear();
        plant(u"plan.txt"_s, "One");
        ASSERT_EQ(link(u"plan.txt"_s), FileLinkResult::ok);
        const QString scriptId = u"file_"_s + refIdOf(u"plan.txt"_s);
        ASSERT_TRUE(listsSource(scriptId, u"One"_s));
        // The library keeps the copies of earlier rows. The second row starts with one and must
        // end with two.
        const qsizetype copiesBefore = libraryScripts().size();
        // Holds back a sync of the other program's text, which could otherwise replace the cached
        // script before the edit is saved.
        hub->setUnsaved(scriptId, true);
        row.meddle();
        save(scriptId, u"My edit"_s);
        EXPECT_EQ(kept, QStringList{scriptId});
        const QList<Script> copies = libraryScripts();
        ASSERT_EQ(copies.size(), copiesBefore + 1);
        EXPECT_TRUE(std::ranges::any_of(copies, [](const Script &s) { return s.text() == u"My edit"; }));
        EXPECT_NE(bytesOf(u"plan.txt"_s), "My edit");
        hub->setUnsaved(scriptId, false);
        // Without this the next row would meet the existing link instead of making a new one.
        finishVoid(hub->unlinkFile(scriptId));
    }
}

TEST_F(SourcesHubTest, UnlinkingKeepsAnEditThatCouldNotBeWritten)
{
    plant(u"plan.txt"_s, "One");
    ASSERT_EQ(link(u"plan.txt"_s), FileLinkResult::ok);
    const QString refId = refIdOf(u"plan.txt"_s);
    ASSERT_TRUE(listsSource(u"file_"_s + refId, u"One"_s));
    // A full disk leaves the edit waiting, marked by `writePending`, whereas the refused
    // permission in the test above turns it into a copy at once.
    refuseWritesWith(std::errc::no_space_on_device);
    save(u"file_"_s + refId, u"My edit"_s);
    ASSERT_TRUE(store->byId(refId)->writePending);
    // The link is the only way back to the file, so the waiting edit has to move to the library
    // before the ref goes. The file keeps its old text.
    finishVoid(hub->unlinkFile(refId));
    EXPECT_FALSE(store->byId(refId));
    EXPECT_TRUE(waitUntil([&] { return !listed(u"file_"_s + refId); }));
    const QList<Script> copies = libraryScripts();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].text(), u"My edit");
    EXPECT_EQ(bytesOf(u"plan.txt"_s), "One");
}

TEST_F(SourcesHubTest, OnlyDocumentNamesCanBeLinked)
{
    // The ending is matched without regard to case, while a missing ending and a dot with nothing
    // after it are both turned down.
    plant(u"notes.TXT"_s, "Hello");
    plant(u"notes"_s, "Hello");
    plant(u"notes."_s, "Hello");
    int notified = 0;
    const ScopedConnection counting = hub->observe([&] { ++notified; });
    EXPECT_EQ(link(u"notes"_s), FileLinkResult::unsupported);
    EXPECT_EQ(link(u"notes."_s), FileLinkResult::unsupported);
    EXPECT_EQ(notified, 0) << "an unsupported name never shows as linking";
    EXPECT_EQ(link(u"notes.TXT"_s), FileLinkResult::ok);
    EXPECT_EQ(store->refs().size(), 1);
}

TEST_F(SourcesHubTest, LinkingAgainKeepsTheLinkAndRelinkingKeepsItsId)
{
    plant(u"plan.txt"_s, "One");
    plant(u"other.txt"_s, "Two");
    ASSERT_EQ(link(u"plan.txt"_s), FileLinkResult::ok);
    const QString refId = refIdOf(u"plan.txt"_s);
    QStringList opened;
    const auto onExisting = [&](const QString &scriptId) { opened.append(scriptId); };

    // The same path gets no second ref: the call answers ok and passes the existing script's id to
    // the callback.
    EXPECT_EQ(link(u"plan.txt"_s, onExisting), FileLinkResult::ok);
    EXPECT_EQ(opened, QStringList{u"file_"_s + refId});
    EXPECT_EQ(store->refs().size(), 1);

    // With a known relink id the ref moves to the other file and keeps its id, and so the script
    // id built from it stays the same.
    EXPECT_EQ(link(u"other.txt"_s, onExisting, refId), FileLinkResult::ok);
    EXPECT_EQ(opened.size(), 1) << "a relink opens nothing";
    ASSERT_EQ(store->refs().size(), 1);
    EXPECT_EQ(store->refs()[0].id, refId);
    EXPECT_EQ(store->refs()[0].displayName, u"other.txt");

    // An unknown relink id is not an error; the file is linked as a new one. `plan.txt` is free
    // again here, because its ref has moved to `other.txt`.
    EXPECT_EQ(link(u"plan.txt"_s, onExisting, u"nothing-like-it"_s), FileLinkResult::ok);
    EXPECT_EQ(store->refs().size(), 2);
    EXPECT_NE(refIdOf(u"plan.txt"_s), refId);
}

TEST_F(SourcesHubTest, RelinkingKeepsTheMarkOfAnEditWhoseWriteFailedMeanwhile)
{
    plant(u"plan.txt"_s, "One");
    ASSERT_EQ(link(u"plan.txt"_s), FileLinkResult::ok);
    const QString refId = refIdOf(u"plan.txt"_s);
    const QString scriptId = u"file_"_s + refId;
    ASSERT_TRUE(listsSource(scriptId, u"One"_s));

    // The edit's first write hangs until the relink reads the file, then fails.
    const auto writes = std::make_shared<std::atomic<int>>(0);
    // Carries one permit from the relink's read to the hanging write.
    const auto relinkRead = std::make_shared<QSemaphore>();
    const QString folder = userFolder;
    const QString file = userFolder + u"/plan.txt"_s;
    // Captures by value: the handler runs on another thread while the test goes on, so it shares
    // the counter and the semaphore rather than borrowing locals.
    disk->setFault([=](const QString &operation, const QString &path) -> std::optional<std::errc> {
        if (operation == u"write new" && path.startsWith(folder)) {
            // `fetch_add` gives the count before adding, so only the first write sees 0 and waits,
            // for at most ten seconds. Later writes fail at once.
            if (writes->fetch_add(1) == 0)
                relinkRead->tryAcquire(1, 10000);
            return std::errc::no_space_on_device;
        }
        // Reads before the first write release nothing, since an early permit would let that write
        // fail before the relink has begun.
        if (operation == u"read" && path == file && writes->load() > 0)
            relinkRead->release();
        return std::nullopt;
    });
    const auto cached = finish(hub->fileSync()->getScript(scriptId));
    ASSERT_TRUE(cached && *cached);
    // Not followed by a flush as in `save`, which would wait for the write that is meant to hang.
    ASSERT_TRUE(finish(hub->fileSync()->saveScript((*cached)->withSourceText(u"My edit"_s))));
    // The count leaves 0 inside the fault handler, so from here on the write is known to have
    // started.
    ASSERT_TRUE(waitUntil([&] { return writes->load() > 0; }));
    ASSERT_FALSE(store->byId(refId)->writePending) << "the write is still under way";

    EXPECT_EQ(link(u"plan.txt"_s, {}, refId), FileLinkResult::ok);
    EXPECT_TRUE(store->byId(refId)->writePending) << "the edit still waits for the file";
    const auto after = finish(hub->fileSync()->getScript(scriptId));
    ASSERT_TRUE(after && *after);
    EXPECT_EQ((*after)->sourceText(), u"My edit"_s);

    disk->setFault({});
    // With the fault gone, syncing this one ref writes the waiting edit out and clears its mark.
    finish(hub->fileSync()->sync(false, refId));
    EXPECT_EQ(bytesOf(u"plan.txt"_s), "My edit");
    EXPECT_FALSE(store->byId(refId)->writePending);
}

TEST_F(SourcesHubTest, LinksMadeAtTheSameInstantGetIdsOfTheirOwn)
{
    // The virtual clock stands still: every id is asked at one instant.
    for (const QString &name : {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s})
        plant(name, "Hello");
    for (const QString &name : {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s})
        ASSERT_EQ(link(name), FileLinkResult::ok);
    // A set drops equal ids, so a size of 3 means that all differ. Ids made from the time alone
    // would leave just one.
    QSet<QString> ids;
    for (const LinkedFileRef &ref : store->refs())
        ids.insert(ref.id);
    EXPECT_EQ(ids.size(), 3);
}

TEST_F(SourcesHubTest, ABlankFileIsNotLinked)
{
    // White space alone counts as empty and leaves no ref behind. That differs from a file that is
    // not there, which gives `failed` below.
    plant(u"blank.md"_s, " \n\t\n");
    EXPECT_EQ(link(u"blank.md"_s), FileLinkResult::empty);
    EXPECT_TRUE(store->refs().isEmpty());
    plant(u"gone.md"_s, "x");
    QFile::remove(userFolder + u"/gone.md"_s);
    EXPECT_EQ(link(u"gone.md"_s), FileLinkResult::failed);
}

TEST_F(SourcesHubTest, UnlinkTakesEitherIdForm)
{
    plant(u"a.txt"_s, "A");
    plant(u"b.txt"_s, "B");
    ASSERT_EQ(link(u"a.txt"_s), FileLinkResult::ok);
    ASSERT_EQ(link(u"b.txt"_s), FileLinkResult::ok);
    // One call passes the script's id with `file_` in front, the other the bare ref id.
    finishVoid(hub->unlinkFile(u"file_"_s + refIdOf(u"a.txt"_s)));
    finishVoid(hub->unlinkFile(refIdOf(u"b.txt"_s)));
    EXPECT_TRUE(store->refs().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return hub->scriptsFor(ExternalSourceKind::files).isEmpty(); }));
}

TEST_F(SourcesHubTest, AnEventOfAnUnknownTokenSyncsEveryFile)
{
    plant(u"a.txt"_s, "A");
    plant(u"b.txt"_s, "B");
    ASSERT_EQ(link(u"a.txt"_s), FileLinkResult::ok);
    ASSERT_EQ(link(u"b.txt"_s), FileLinkResult::ok);
    const QString a = u"file_"_s + refIdOf(u"a.txt"_s);
    const QString b = u"file_"_s + refIdOf(u"b.txt"_s);
    ASSERT_TRUE(listsSource(b, u"B"_s));
    // The clock is not advanced, so the watcher's debounce cannot run out and the new texts can
    // come in only through the events reported below.
    plant(u"a.txt"_s, "A2");
    plant(u"b.txt"_s, "B2");
    // Plays the host on the other end of the channel. It waits for the answer to the call, not for
    // the sync that the event sets off.
    const auto report = [&](const QString &token) {
        auto answer = std::make_shared<std::optional<MethodResult>>();
        keepResult(MethodChannel(ends.second, u"kestrovale/file_bookmarks"_s)
                       .invoke(u"event"_s, Value::map({{u"token"_s, token}, {u"kind"_s, u"changed"_s}})),
                   answer);
        EXPECT_TRUE(waitUntil([&] { return answer->has_value(); }));
    };
    report(store->byId(refIdOf(u"a.txt"_s))->location);
    EXPECT_TRUE(listsSource(a, u"A2"_s));
    // Lets any sync of `b` finish, so that the next check would catch a known token that touched
    // more than its own file.
    settle();
    EXPECT_EQ(listed(b)->sourceText(), u"B"_s) << "a known token syncs its file alone";
    // No ref has this location, so the hub cannot tell which file is meant and has to look at them
    // all.
    report(u"/nowhere/x.txt"_s);
    EXPECT_TRUE(listsSource(b, u"B2"_s));
}

TEST_F(SourcesHubTest, TheFilesEntryIsBusyWhileALinkRuns)
{
    plant(u"plan.txt"_s, "One");
    ASSERT_EQ(hub->states().size(), 1);
    EXPECT_EQ(hub->states()[0].kind, ExternalSourceKind::files);
    EXPECT_FALSE(hub->states()[0].busy);
    auto linked = std::make_shared<std::optional<FileLinkResult>>();
    // The entry turns busy before the task first suspends, so the next line can see it without
    // running the event loop.
    keepResult(hub->linkFile(userFolder + u"/plan.txt"_s, u"plan.txt"_s), linked);
    EXPECT_TRUE(hub->states()[0].busy);
    ASSERT_TRUE(waitUntil([&] { return linked->has_value(); }));
    EXPECT_FALSE(hub->states()[0].busy);
    // The busy mark is already gone when the result arrives, but the count follows the list and
    // may come later, so it is waited for.
    ASSERT_TRUE(waitUntil([&] { return hub->states()[0].count == 1; }));
    EXPECT_TRUE(hub->states()[0].connected);
}

TEST_F(SourcesHubTest, WatchingLinkedFilesRepeatsNoEqualList)
{
    plant(u"plan.txt"_s, "One");
    ASSERT_EQ(link(u"plan.txt"_s), FileLinkResult::ok);
    ASSERT_TRUE(waitUntil([&] { return hub->scriptsFor(ExternalSourceKind::files).size() == 1; }));
    int lists = 0;
    const std::unique_ptr<ScriptStream> stream = hub->watchLinkedFiles();
    QObject::connect(stream.get(), &ScriptStream::scriptsChanged, [&](const QList<Script> &) { ++lists; });
    stream->listen();
    // `listen` delivers the present list during the call itself, so no wait is needed.
    EXPECT_EQ(lists, 1);
    // Neither signal changes a linked file, so the stream has to swallow both. The unlinking below
    // does change the list and brings the second delivery.
    Q_EMIT appState.changed();
    Q_EMIT hub->changed();
    settle();
    EXPECT_EQ(lists, 1);
    finishVoid(hub->unlinkFile(refIdOf(u"plan.txt"_s)));
    EXPECT_TRUE(waitUntil([&] { return lists == 2; }));
}

TEST_F(SourcesHubTest, AStoredPathLinkBecomesAWatchedBookmarkAtStart)
{
    const QString path = plant(u"old.txt"_s, "Kept from an older version");
    PreferenceStore preferences(std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = dir.filePath(u"older.json"_s), .files = disk}));
    // Only a path and no `kind`: the checks below wait for the hub to turn it into a bookmark.
    const LinkedFileRef old{.id = u"p1"_s, .displayName = u"old.txt"_s, .location = path};
    // Stored as JSON text straight into the preferences before a store reads them, the way a link
    // from an earlier run would be found.
    ASSERT_TRUE(finish(preferences.setTextList(u"files.linked.v1"_s, {fromJsonString(old.toJson().dump())})));
    const auto olderStore = std::make_shared<LinkedFilesStore>(preferences);
    const auto olderPlatform = std::make_shared<LinuxLinkedFilePlatform>(
        LinuxLinkedFilePlatformSettings{.files = disk,
                                        .timers = clock,
                                        .watcher = {},
                                        .home = dir.path(),
                                        .mounts = [] { return QList<LinuxVolume>(); }});
    const auto olderBookmarks = std::make_shared<LinuxFileBookmarks>(ends.first, olderPlatform);
    DesktopScriptSources older(DesktopScriptSourcesInputs{.bookmarks = olderBookmarks,
                                                          .filesStore = olderStore,
                                                          .library = library,
                                                          .sourcesFolder = support + u"/older"_s,
                                                          .files = disk,
                                                          .timers = clock,
                                                          .wallClock = clock});
    // `value(0)` gives a default ref for an empty list, so the wait just goes on instead of
    // reading out of range.
    EXPECT_TRUE(waitUntil([&] { return olderStore->refs().value(0).kind == LinkedFileKind::bookmark; }));
    EXPECT_TRUE(waitUntil([&] {
        // The temporary folder's own path may contain symbolic links, so the resolved path is the
        // one to compare.
        return olderPlatform->watchedFolders().contains(QFileInfo(path).canonicalPath());
    }));
    EXPECT_TRUE(waitUntil([&] { return older.scriptsFor(ExternalSourceKind::files).size() == 1; }));
    // The bench's destructor flushes `hub` only, so this second hub has to finish its writes
    // before it goes out of scope.
    finishVoid(older.fileSync()->flushWrites());
    settle();
}

TEST_F(SourcesHubTest, AnEditorClosesOnlyAfterItsLastSave)
{
    // Opening counts editors for each script: two here, then one after the first close and none
    // after the second. A plain flag would forget the editor that is still open.
    hub->editorOpened(u"file_a"_s);
    hub->editorOpened(u"file_a"_s);
    // The task handed over stands for the editor's last save; this one ends at once.
    finishVoid(hub->editorClosed(u"file_a"_s, []() -> QCoro::Task<> { co_return; }()));
    EXPECT_EQ(hub->openEditors(u"file_a"_s), 1);
    finishVoid(hub->editorClosed(u"file_a"_s, []() -> QCoro::Task<> { co_return; }()));
    EXPECT_EQ(hub->openEditors(u"file_a"_s), 0);
}

} // namespace
