/*
 * Tests linked files in both directions: a pass reads files into cached scripts, and a saved edit
 * goes back to its file or, where that is not possible, into the library as a local copy. `refs`
 * plays the stored links; the gateway reads it and the replace callback updates it, so the result
 * of a write, such as a pending or refused one, shows up there. `held` and `kept` use script ids
 * such as "file_a", while links and reports use the bare ref id "a". Writing back may go on after
 * saveScript has returned, so flushWrites has to be awaited before a file's bytes are checked.
 */
#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/data/linked_file_sync_repository.h"
#include "kestrovale/files/linked_file_text.h"
#include "kestrovale/files/testing/fake_linked_file_access.h"
#include "repository_test_support.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using kestrovale::testing::await;
using kestrovale::testing::FakeLinkedFileAccess;
using kestrovale::testing::ScriptedFileSystem;
using kestrovale::testing::settle;
using kestrovale::testing::Started;
using kestrovale::testing::StreamProbe;
using kestrovale::testing::VirtualClock;

namespace {

// Gives a task without a result a value, so that the await helper has something to return. The
// task is taken by value and therefore lives in this coroutine until it is done.
QCoro::Task<bool> finished(QCoro::Task<> task)
{
    co_await task;
    co_return true;
}

TEST(LinkedFileScriptIds, AreTheRefIdAfterFile)
{
    EXPECT_EQ(LinkedFileSyncRepository::idFor(u"f1"_s), u"file_f1");
    EXPECT_EQ(LinkedFileSyncRepository::refIdOf(u"file_f1"), u"f1"_s);
    // The bare prefix yields an empty id and not an empty optional, so a caller that needs a
    // usable id has to check for both.
    EXPECT_EQ(LinkedFileSyncRepository::refIdOf(u"file_"), QString());
    EXPECT_EQ(LinkedFileSyncRepository::refIdOf(u"notion_f1"), std::nullopt);
}

class LinkedFileSyncTest : public kestrovale::testing::TestFixture
{
protected:
    QTemporaryDir folder;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    FakeLinkedFileAccess access;
    QList<LinkedFileRef> refs;
    // Script ids that the mirror must not overwrite for now, as when an editor has them open.
    QSet<QString> held;
    // Script ids in the order in which keptAsCopy was emitted. A repeated announcement would
    // appear twice, which lets tests check that there was just one.
    QStringList kept;
    /// Saved while the next reference change is stored, before it is stored.
    std::optional<Script> saveWhileReplacing;
    // Only the cache uses this disk. The library has its own files, so its work never shows in
    // this log.
    std::shared_ptr<ScriptedFileSystem> cacheDisk = std::make_shared<ScriptedFileSystem>();
    std::shared_ptr<FileScriptRepository> cache = std::make_shared<FileScriptRepository>(
        folder.filePath(u"sources/files"_s), [this] {
            FileScriptRepositorySettings settings = FileScriptRepositorySettings::sourceCache();
            settings.files = cacheDisk;
            return settings;
        }());
    std::shared_ptr<FileScriptRepository> library = std::make_shared<FileScriptRepository>(
        folder.filePath(u"scripts"_s), FileScriptRepositorySettings::sourceCache());
    std::shared_ptr<LinkedFileGateway> gateway = std::make_shared<LinkedFileGateway>(
        access, [this] { return refs; }, LinkedFileGatewaySettings{.files = {}, .timers = clock, .pdf = {}});
    LinkedFileSyncRepository mirror{
        LinkedFileSyncInputs{.cache = cache,
                             .gateway = gateway,
                             .replace = [this](LinkedFileRef ref) -> QCoro::Task<> {
                                 // The slot is emptied before the save starts, because that save
                                 // may itself store a reference and come back here. Otherwise it
                                 // would save the same script again and again.
                                 if (const auto script = std::exchange(saveWhileReplacing, std::nullopt)) {
                                     auto saving = mirror.saveScript(*script);
                                     co_await saving;
                                 }
                                 // Only a link that is still present is replaced. One that was
                                 // removed while a write ran is not brought back by the late
                                 // update.
                                 for (LinkedFileRef &stored : refs) {
                                     if (stored.id == ref.id)
                                         stored = ref;
                                 }
                                 co_return;
                             },
                             .holds = [this](const QString &scriptId) { return held.contains(scriptId); },
                             .languageCode = [] { return u"en"_s; },
                             .library = library,
                             .wallClock = {}}};

    LinkedFileSyncTest()
    {
        QObject::connect(&mirror, &LinkedFileSyncRepository::keptAsCopy,
                         [this](const QString &scriptId) { kept.append(scriptId); });
    }
    ~LinkedFileSyncTest() override
    {
        // Write-backs that are still running use the members above through callbacks, so they have
        // to end before those members are destroyed.
        await(finished(mirror.flushWrites()));
        settle();
    }

    // Adds the link and its file together. `writable` goes to both, so a link made with false is
    // known to be read-only before any write is tried. The path "/files/" plus the name is also
    // the key for scripted failures.
    LinkedFileRef link(const QString &id, const QString &name, const QByteArray &bytes, bool writable = true)
    {
        const LinkedFileRef ref{.id = id,
                                .displayName = name,
                                .location = u"/files/"_s + name,
                                .kind = LinkedFileKind::bookmark,
                                .writable = writable};
        refs.prepend(ref);
        access.files.insert(ref.location, FakeLinkedFileAccess::File{bytes, writable});
        return ref;
    }
    LinkedFileRef refOf(const QString &id) const
    {
        for (const LinkedFileRef &ref : refs) {
            if (ref.id == id)
                return ref;
        }
        // An id that is not linked gives a default reference, not a test failure.
        return {};
    }
    // Returns a reference into the fake, so assigning to it plays a change made by another
    // program.
    QByteArray &bytesOf(const QString &name) { return access.files[u"/files/"_s + name].bytes; }
    // A failed read and a missing script both come back empty.
    std::optional<Script> cached(const QString &refId)
    {
        const auto read = await(cache->getScript(LinkedFileSyncRepository::idFor(refId)));
        return read ? *read : std::nullopt;
    }
    // Without an argument this is a full pass over the links; with a ref id it covers that one
    // file.
    LinkedFileSyncReport sync(std::optional<QString> only = std::nullopt)
    {
        return await(mirror.sync(false, only));
    }
    // Saves and then waits for the write-back, so the file, its reference and any copy are final
    // afterwards. The assertion leaves only this helper, so a test goes on after a failed save.
    void save(const Script &script)
    {
        ASSERT_TRUE(await(mirror.saveScript(script)));
        await(finished(mirror.flushWrites()));
    }
    /// The cached script of the link with its source text edited.
    Script edited(const QString &refId, const QString &sourceText)
    {
        // Needs a script in the cache, so the link has to be synced first.
        return cached(refId)->withSourceText(sourceText);
    }
    // Opens a new probe on each call and takes its first list, which holds the library as it is at
    // that moment.
    QList<Script> libraryScripts()
    {
        StreamProbe probe(library->watchScripts());
        probe.listen();
        EXPECT_TRUE(probe.waitForLists(1));
        return probe.lists.value(0);
    }
};

TEST_F(LinkedFileSyncTest, APassStoresChangedFilesAndLeavesUnchangedOnesAlone)
{
    link(u"a"_s, u"plan.md"_s, "# Plan\nSay hello.");
    EXPECT_EQ(sync().statusOf(u"a"_s), LinkedFileStatus::updated);
    const std::optional<Script> first = cached(u"a"_s);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->source(), ScriptSource::file);
    EXPECT_EQ(first->sourceText(), u"# Plan\nSay hello."_s);
    EXPECT_EQ(first->sourceFormat(), SourceTextFormat::markdown);
    EXPECT_EQ(first->title(), u"plan");

    EXPECT_EQ(sync().statusOf(u"a"_s), LinkedFileStatus::unchanged);
    bytesOf(u"plan.md"_s) = "# Plan\nSay goodbye.";
    EXPECT_EQ(sync().statusOf(u"a"_s), LinkedFileStatus::updated);
    EXPECT_EQ(cached(u"a"_s)->sourceText(), u"# Plan\nSay goodbye."_s);
    EXPECT_EQ(cached(u"a"_s)->coverColor(), first->coverColor()) << "a file keeps its colour";
}

TEST_F(LinkedFileSyncTest, AChangedFileWaitsWhileItsScriptIsHeld)
{
    link(u"a"_s, u"plan.txt"_s, "One");
    sync();
    // The hold names the script id, not the ref id "a".
    held.insert(u"file_a"_s);
    EXPECT_EQ(sync().statusOf(u"a"_s), LinkedFileStatus::unchanged) << "an unchanged file is not held";
    bytesOf(u"plan.txt"_s) = "Two";
    EXPECT_EQ(sync().statusOf(u"a"_s), LinkedFileStatus::held);
    EXPECT_EQ(cached(u"a"_s)->sourceText(), u"One"_s);
    held.clear();
    // The file has not changed since the held pass, yet it is picked up now. A held pass must
    // therefore not record the new content as already seen.
    EXPECT_EQ(sync().statusOf(u"a"_s), LinkedFileStatus::updated);
    EXPECT_EQ(cached(u"a"_s)->sourceText(), u"Two"_s);
}

TEST_F(LinkedFileSyncTest, ReadFailuresBecomeStatusesAndKeepTheLastContent)
{
    link(u"a"_s, u"plan.txt"_s, "One");
    sync();
    const std::pair<LinkedFileError, LinkedFileStatus> rows[] = {
        {LinkedFileError::gone, LinkedFileStatus::gone},
        {LinkedFileError::denied, LinkedFileStatus::denied},
        {LinkedFileError::timeout, LinkedFileStatus::unavailable},
        {LinkedFileError::unavailable, LinkedFileStatus::unavailable},
    };
    for (const auto &[error, status] : rows) {
        // Inserting under the same path replaces the failure of the previous row, so the rows need
        // no clearing between them.
        access.readFailures.insert(u"/files/plan.txt"_s, error);
        EXPECT_EQ(sync().statusOf(u"a"_s), status);
        EXPECT_EQ(cached(u"a"_s)->sourceText(), u"One"_s);
    }
}

TEST_F(LinkedFileSyncTest, AFullPassSweepsUnlinkedScriptsButNotForeignOnes)
{
    link(u"a"_s, u"plan.txt"_s, "One");
    link(u"b"_s, u"notes.txt"_s, "Two");
    sync();
    // This script has the "file_" prefix but a local source. The sweep must look at the source as
    // well, or it would delete a script that no link ever made.
    const Script foreign = cached(u"b"_s)->withId(u"file_local"_s).copyWith({.source = ScriptSource::local});
    ASSERT_TRUE(await(cache->saveScript(foreign)));
    // Only the link goes; the file stays in the fake.
    refs.removeIf([](const LinkedFileRef &ref) { return ref.id == u"b"; });
    sync(u"a"_s);
    EXPECT_TRUE(cached(u"b"_s)) << "a single-file pass sweeps nothing";
    const LinkedFileSyncReport report = sync();
    EXPECT_EQ(report.statusOf(u"b"_s), std::nullopt);
    EXPECT_FALSE(cached(u"b"_s));
    EXPECT_TRUE(cached(u"local"_s));
}

TEST_F(LinkedFileSyncTest, APassForOneFileLoadsOnlyItsOwnScript)
{
    link(u"a"_s, u"plan.txt"_s, "One");
    link(u"b"_s, u"notes.txt"_s, "Two");
    sync();
    // Counts how often the cache folder was listed. Looking up one script by its id must not add
    // to this.
    const auto cacheLists = [this] {
        return std::ranges::count_if(cacheDisk->log(),
                                     [](const QString &entry) { return entry.startsWith(u"list "_s); });
    };
    const auto listsBefore = cacheLists();
    bytesOf(u"plan.txt"_s) = "One more";
    EXPECT_EQ(sync(u"a"_s).statusOf(u"a"_s), LinkedFileStatus::updated);
    EXPECT_EQ(cached(u"a"_s)->sourceText(), u"One more"_s);
    EXPECT_EQ(sync(u"a"_s).statusOf(u"a"_s), LinkedFileStatus::unchanged);
    EXPECT_EQ(cacheLists(), listsBefore) << "the cache was listed for one file";
    sync();
    EXPECT_GT(cacheLists(), listsBefore) << "a full pass lists it";
}

TEST_F(LinkedFileSyncTest, ABlankNameIsUntitledAndALongFileIsCutOnceForAll)
{
    link(u"a"_s, u"   "_s, "Hi");
    // The file stays ten characters longer than the text that can be stored. Comparing its raw
    // length or text with the cached script would report a change on every pass.
    link(u"b"_s, u"long.txt"_s, QByteArray(Script::maxTextLength + 10, 'a'), false);
    sync();
    EXPECT_EQ(cached(u"a"_s)->title(), u"Untitled");
    EXPECT_EQ(cached(u"b"_s)->text().size(), Script::maxTextLength);
    EXPECT_EQ(sync().statusOf(u"b"_s), LinkedFileStatus::unchanged);
}

TEST_F(LinkedFileSyncTest, PassesNeverOverlapAndAWaitingPassIsShared)
{
    link(u"a"_s, u"plan.txt"_s, "One");
    // The first pass starts at once and the second waits behind it. The request for "a" joins the
    // waiting pass, which covers that file anyway. The fourth asks for a fresh pass, which the
    // ordinary waiting one does not satisfy, and the fifth joins the fourth. That makes three
    // passes over one file, hence three reads.
    Started<LinkedFileSyncReport> running(mirror.sync());
    Started<LinkedFileSyncReport> waitingFull(mirror.sync());
    Started<LinkedFileSyncReport> single(mirror.sync(false, u"a"_s));
    Started<LinkedFileSyncReport> fresh(mirror.sync(true));
    Started<LinkedFileSyncReport> freshAgain(mirror.sync(true, u"a"_s));
    EXPECT_EQ(running.wait().statusOf(u"a"_s), LinkedFileStatus::updated);
    EXPECT_EQ(waitingFull.wait().statusOf(u"a"_s), LinkedFileStatus::unchanged);
    EXPECT_EQ(single.wait().statuses, waitingFull.wait().statuses);
    fresh.wait();
    freshAgain.wait();
    EXPECT_EQ(access.reads, 3)
        << "the single-file request shares the waiting full pass, the fresh ones queue one";
}

TEST_F(LinkedFileSyncTest, AnEditGoesBackExactlyAsTheFileWasEncoded)
{
    // The first three bytes are the UTF-8 byte order mark. A hex escape takes in all hex digits
    // that follow, so text starting with a letter from A to F would need a separate literal here.
    link(u"a"_s, u"plan.txt"_s, "\xEF\xBB\xBFOne\r\nTwo\r\n");
    sync();
    ASSERT_TRUE(refOf(u"a"_s).bom && refOf(u"a"_s).crlf);
    // The edit has plain "\n" and no mark. Both are put back from the flags in the reference, so
    // "Three\n" arrives in the file as "Three\r\n".
    save(edited(u"a"_s, u"One\nTwo\nThree\n"_s));
    EXPECT_EQ(bytesOf(u"plan.txt"_s), "\xEF\xBB\xBFOne\r\nTwo\r\nThree\r\n");
    EXPECT_EQ(sync().statusOf(u"a"_s), LinkedFileStatus::unchanged);
    EXPECT_TRUE(kept.isEmpty());
}

TEST_F(LinkedFileSyncTest, SavesInARowEndWithTheLatestTextInTheFile)
{
    link(u"a"_s, u"plan.txt"_s, "One");
    sync();
    // Both edits are made before either is saved, so they start from the same cached script.
    const Script first = edited(u"a"_s, u"first"_s);
    const Script second = edited(u"a"_s, u"second"_s);
    Started<RepositoryResult<void>> savingFirst(mirror.saveScript(first));
    Started<RepositoryResult<void>> savingSecond(mirror.saveScript(second));
    ASSERT_TRUE(savingFirst.wait() && savingSecond.wait());
    await(finished(mirror.flushWrites()));
    EXPECT_EQ(bytesOf(u"plan.txt"_s), "second");
    // The second save may overtake a first one still waiting, so one write is enough, but two are
    // allowed.
    EXPECT_LE(access.writes, 2);
    EXPECT_EQ(sync().statusOf(u"a"_s), LinkedFileStatus::unchanged);
}

TEST_F(LinkedFileSyncTest, AFailedWriteIsPendingAndTriedAgainBeforeTheFileIsRead)
{
    link(u"a"_s, u"plan.txt"_s, "One");
    sync();
    // A timeout may pass, so the edit stays pending and the link stays writable. Compare the
    // read-only refusal in the next test, which is final.
    access.writeFailures.insert(u"/files/plan.txt"_s, LinkedFileError::timeout);
    save(edited(u"a"_s, u"my edit"_s));
    EXPECT_TRUE(refOf(u"a"_s).writePending);
    const int readsBefore = access.reads;
    // The pending write goes first. When it fails again the pass stops there, because reading the
    // file would put the old "One" over the edit in the cache.
    EXPECT_EQ(sync().statusOf(u"a"_s), LinkedFileStatus::unavailable);
    EXPECT_EQ(access.writes, 2) << "the pass wrote again";
    EXPECT_EQ(access.reads, readsBefore + 1) << "only the conflict check read the file";
    EXPECT_EQ(cached(u"a"_s)->sourceText(), u"my edit"_s);

    access.writeFailures.clear();
    EXPECT_EQ(sync().statusOf(u"a"_s), LinkedFileStatus::unchanged);
    EXPECT_EQ(bytesOf(u"plan.txt"_s), "my edit");
    EXPECT_FALSE(refOf(u"a"_s).writePending);
    EXPECT_TRUE(kept.isEmpty());
}

TEST_F(LinkedFileSyncTest, ARefusedWriteBecomesOneLibraryCopy)
{
    link(u"a"_s, u"plan.txt"_s, "One");
    sync();
    access.writeFailures.insert(u"/files/plan.txt"_s, LinkedFileError::readOnly);
    save(edited(u"a"_s, u"my edit"_s));
    EXPECT_EQ(kept, QStringList{u"file_a"_s});
    // A refusal marks the link as not writable and clears the pending flag, so later passes do not
    // try this write again.
    EXPECT_FALSE(refOf(u"a"_s).writable);
    EXPECT_FALSE(refOf(u"a"_s).writePending);
    const QList<Script> copies = libraryScripts();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].text(), u"my edit");
    EXPECT_EQ(copies[0].source(), ScriptSource::local);
    EXPECT_EQ(bytesOf(u"plan.txt"_s), "One");
}

TEST_F(LinkedFileSyncTest, ASaveWhileARefusedEditIsKeptUpdatesTheSameCopy)
{
    link(u"a"_s, u"plan.txt"_s, "One");
    sync();
    access.writeFailures.insert(u"/files/plan.txt"_s, LinkedFileError::readOnly);
    // Runs from within the replace callback, at the moment when the first edit is refused but the
    // refusal is not yet stored. Both edits have to end up in one copy that holds the later text.
    saveWhileReplacing = edited(u"a"_s, u"my later edit"_s);
    save(edited(u"a"_s, u"my edit"_s));
    EXPECT_FALSE(saveWhileReplacing) << "the later save ran while the refusal was stored";
    EXPECT_EQ(kept, QStringList{u"file_a"_s});
    const QList<Script> copies = libraryScripts();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].text(), u"my later edit");
    EXPECT_EQ(bytesOf(u"plan.txt"_s), "One");
}

TEST_F(LinkedFileSyncTest, AnEditSavedAsItsFileIsUnlinkedIsKeptAsACopy)
{
    link(u"a"_s, u"plan.txt"_s, "One");
    sync();
    const Script later = edited(u"a"_s, u"my later edit"_s);
    bool unlinked = false;
    // Acts during the first write only: it saves a later edit and then removes the link, which
    // leaves that edit without a file to go to. The captures live in the lambda object and not in
    // the coroutine, so the fake has to keep that object while the hook runs.
    access.whileWriting = [this, later, &unlinked]() -> QCoro::Task<> {
        if (std::exchange(unlinked, true))
            co_return;
        auto saving = mirror.saveScript(later);
        co_await saving;
        refs.removeIf([](const LinkedFileRef &ref) { return ref.id == u"a"; });
    };
    save(edited(u"a"_s, u"my edit"_s));
    sync();
    EXPECT_FALSE(cached(u"a"_s)) << "the unlinked file's script is swept";
    EXPECT_EQ(kept, QStringList{u"file_a"_s});
    const QList<Script> copies = libraryScripts();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].text(), u"my later edit");
}

TEST_F(LinkedFileSyncTest, AReadThatOverlapsAWriteBackKeepsTheWrittenContentsKey)
{
    link(u"a"_s, u"plan.txt"_s, "One");
    sync();
    const Script first = edited(u"a"_s, u"my edit"_s);
    bool saved = false;
    // Saves and flushes an edit while a pass is in the middle of reading. What the pass has read
    // is then older than the file, so it must neither replace the cached edit nor be remembered as
    // the file's last known content.
    access.whileReading = [this, first, &saved]() -> QCoro::Task<> {
        if (std::exchange(saved, true))
            co_return;
        auto saving = mirror.saveScript(first);
        co_await saving;
        auto flushing = mirror.flushWrites();
        co_await flushing;
    };
    EXPECT_EQ(sync().statusOf(u"a"_s), LinkedFileStatus::held) << "the read began before the write";
    ASSERT_TRUE(saved);
    EXPECT_EQ(bytesOf(u"plan.txt"_s), "my edit");
    EXPECT_EQ(cached(u"a"_s)->sourceText(), u"my edit"_s);

    // Before writing, the file is compared with the content last known. Had the overlapping read
    // left the key of "One" behind, "my edit" would look like a change from outside and this save
    // would end up as a copy.
    save(edited(u"a"_s, u"my second edit"_s));
    EXPECT_EQ(bytesOf(u"plan.txt"_s), "my second edit") << "our own write is no outside change";
    EXPECT_TRUE(kept.isEmpty());
}

TEST_F(LinkedFileSyncTest, AnEditOverAnOutsideChangeIsKeptAsACopyAndTheFileWins)
{
    link(u"a"_s, u"plan.txt"_s, "One");
    sync();
    held.insert(u"file_a"_s); // the editor has unsaved edits
    bytesOf(u"plan.txt"_s) = "Changed by another program";
    // The edit is based on "One", but the file now holds something else, so writing would destroy
    // the other program's change.
    save(edited(u"a"_s, u"my edit"_s));
    save(edited(u"a"_s, u"my edit, longer"_s));
    EXPECT_EQ(bytesOf(u"plan.txt"_s), "Changed by another program");
    EXPECT_EQ(kept, QStringList{u"file_a"_s});
    const QList<Script> copies = libraryScripts();
    ASSERT_EQ(copies.size(), 1) << "a second save of the same edit updates its copy";
    EXPECT_EQ(copies[0].text(), u"my edit, longer");
    // A conflict says nothing about the right to write, so unlike a refusal it leaves the link
    // writable.
    EXPECT_TRUE(refOf(u"a"_s).writable);

    held.clear();
    // Once the hold is gone, this pass brings the file's content into the cache. Edits made from
    // then on have the right base and can be written again.
    sync();
    EXPECT_EQ(cached(u"a"_s)->sourceText(), u"Changed by another program"_s);
    save(edited(u"a"_s, u"a new edit"_s));
    EXPECT_EQ(bytesOf(u"plan.txt"_s), "a new edit") << "an edit of the file's new content goes in";
    EXPECT_EQ(kept.size(), 1);
}

TEST_F(LinkedFileSyncTest, AnEditOfALinkThatCannotBeWrittenIsKeptAsACopy)
{
    link(u"a"_s, u"plan.txt"_s, "One", false);
    sync();
    const Script edit = cached(u"a"_s)->withText(u"my edit"_s);
    ASSERT_TRUE(await(mirror.saveScript(edit)));
    // Derived from the first edit, not from the file's content, so it continues the same edit and
    // updates the existing copy without a second announcement.
    ASSERT_TRUE(await(mirror.saveScript(edit.withText(u"my edit again"_s))));
    EXPECT_EQ(access.writes, 0);
    EXPECT_EQ(kept, QStringList{u"file_a"_s});
    const QList<Script> copies = libraryScripts();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].text(), u"my edit again");
    sync();
    EXPECT_EQ(cached(u"a"_s)->text(), u"One") << "the file's content returns; the edit lives in the copy";
}

TEST_F(LinkedFileSyncTest, AnEditorThatDropsTheSourceTextCannotBlankTheFile)
{
    link(u"a"_s, u"plan.md"_s, "# Plan\nHello");
    sync();
    const Script before = *cached(u"a"_s);
    // Clears the source text and changes the plain text. The source text is what goes into the
    // file, so writing this script back would lose the Markdown.
    const Script stripped = before.copyWith({.sourceText = Replace<QString>::none()}).withText(u"other"_s);
    save(stripped);
    EXPECT_EQ(cached(u"a"_s)->sourceText(), before.sourceText());
    EXPECT_EQ(cached(u"a"_s)->text(), before.text());
    EXPECT_EQ(access.writes, 0);
    EXPECT_EQ(kept, QStringList{u"file_a"_s}) << "the changed text is kept, not dropped";
    const QList<Script> copies = libraryScripts();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].text(), u"other");

    // The source text is missing again, but the plain text equals the cached one, so nothing would
    // be lost and no second copy is made.
    save(before.copyWith({.sourceText = Replace<QString>::none()}));
    EXPECT_EQ(libraryScripts().size(), 1) << "an unchanged text is no edit to keep";
}

TEST_F(LinkedFileSyncTest, CopiesAreMadeOnlyOfWhatIsThere)
{
    link(u"a"_s, u"talk.rtf"_s, "{\\rtf1 Hello}", false);
    sync();
    // keepEditAsCopy takes the ref id, whereas saveCopy below takes the script id. A rich text
    // file is cached without source text, so there is no edit that could be kept.
    EXPECT_EQ(await(mirror.keepEditAsCopy(u"a"_s)), std::nullopt) << "no source text: no edit to keep";
    EXPECT_EQ(await(mirror.saveCopy(u"file_missing"_s)), std::nullopt);
    // Returns the id of the new library script, which is not the id of the cached one.
    const auto copy = await(mirror.saveCopy(u"file_a"_s));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(kept.isEmpty()) << "a copy the user asked for is not announced";
    ASSERT_EQ(libraryScripts().size(), 1);
    EXPECT_EQ(libraryScripts()[0].id(), *copy);
}

} // namespace
