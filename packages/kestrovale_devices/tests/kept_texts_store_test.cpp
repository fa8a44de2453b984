/*
 * Runs KeptTextsStore over a real temporary folder, with a scripted file system that logs calls,
 * fails chosen ones or holds a listing. Store calls queue file jobs and return tasks, which the
 * tests await with resultOf or leave pending to check the order. The results are then compared in
 * memory, on disk and in the log of renames and removals. Some tests open a second store over the
 * same folder to see what a restart would read. Counters for change notices, write failures and
 * diagnostic lines show what the store reports on the way.
 */
#include "kestrovale/devices/kept_texts_store.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The default content keeps tests about ids and revisions short; tests that compare content pass
// their own.
LibraryEntry text(const QString &id, qint64 rev, const QString &json = u"{}"_s)
{
    return LibraryEntry{.id = id, .rev = rev, .json = json};
}

// Member order matters here. The store's initializer calls make(), which needs root, files and
// clock, and its callbacks append to the two lists, so all of these come first. Destruction runs
// backwards: the subscription goes before the store, and the store before the lists its callbacks
// use.
class KeptTextsStoreTest : public TestFixture
{
protected:
    QTemporaryDir temporary;
    // QTemporaryDir creates just the outer folder, so a test that puts nothing here starts with a
    // missing root. Keeping the root one level down also lets a test see whether anything was
    // written beside it.
    const QString root = temporary.path() + u"/KeptTexts"_s;
    std::shared_ptr<ScriptedFileSystem> files = std::make_shared<ScriptedFileSystem>();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    QStringList writeFailures;
    QStringList diagnostics;
    std::unique_ptr<KeptTextsStore> store = make();
    int heard = 0;
    ScopedConnection listening = store->observe([this] { ++heard; });

    // Every store made here shares the file system, the clock and both lists, so a second store's
    // calls and messages add to those of the first.
    std::unique_ptr<KeptTextsStore> make()
    {
        return std::make_unique<KeptTextsStore>(
            root, [this](const QString &error) { writeFailures.append(error); },
            KeptTextsStoreSettings{.files = files,
                                   .wallClock = clock,
                                   .debugLog = [this](const QString &line) { diagnostics.append(line); }});
    }
    /// A second store over the same folder, as at the next start.
    std::unique_ptr<KeptTextsStore> reloaded()
    {
        auto again = make();
        // EXPECT is used because a fatal ASSERT needs a function returning void, and this one
        // returns the store.
        EXPECT_TRUE(resultOf(again->load()).ok());
        return again;
    }
    // A failed ASSERT leaves just this helper; the calling test is marked as failed but goes on.
    void load() { ASSERT_TRUE(resultOf(store->load()).ok()); }

    /// Every file below the folder, relative to it, sorted and joined.
    std::string filesOnDisk() const
    {
        QStringList found;
        // Hidden and special files are included so that a stray one cannot go unnoticed. Empty
        // folders do not show, so an empty result does not prove that a device's folder is gone.
        QDirIterator walk(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (walk.hasNext())
            found.append(QDir(root).relativeFilePath(walk.next()));
        // QDirIterator promises no order, so the names are sorted before they are compared with a
        // fixed string.
        found.sort();
        return found.join(u", "_s).toStdString();
    }
    void put(const QString &relative, const QByteArray &bytes) const
    {
        // Writes straight to the disk with QFile, so these files appear neither in the scripted
        // log nor under its faults. The missing parent folders are made first.
        const QString path = root + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray onDisk(const QString &relative) const
    {
        QFile file(root + u'/' + relative);
        // A missing file and an empty one both give empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    /// The renames that replaced files (by the temporary's name) and the
    /// removals, from the n-th logged call on.
    std::string writesAndRemovals(qsizetype from = 0) const
    {
        QStringList steps;
        // Passing the log size taken before a call leaves out everything logged earlier. The lines
        // carry the last part of the path, so a text and a draft with the same id look alike here.
        for (const QString &line : files->log().mid(from)) {
            if (line.startsWith(u"rename ") || line.startsWith(u"remove "))
                steps.append(line);
        }
        return steps.join(u", "_s).toStdString();
    }
    // Qt has the clock's time in microseconds here; dividing by 1000 gives the unit of syncedAtMs.
    qint64 nowMs() const { return clock->currentUtc().microsecondsSinceEpoch() / 1000; }
};

TEST_F(KeptTextsStoreTest, FileJobsRunInTheOrderOfTheCalls)
{
    load();
    // Queued in one turn: each lands after the one before it.
    auto first = store->applyChanged(u"p1"_s, text(u"a"_s, 1));
    auto second = store->applyChanged(u"p1"_s, text(u"a"_s, 2));
    auto third = store->saveDraft(u"p1"_s, KeptDraft{u"b"_s, u"{}"_s, 1, 5});
    auto fourth = store->applyRemoved(u"p1"_s, u"a"_s);
    // Only the last job is awaited. That the other three are ready afterwards shows that they
    // ended before it.
    resultOf(std::move(fourth));
    EXPECT_TRUE(first.isReady() && second.isReady() && third.isReady());

    // Each change to a text writes the device record first and then the text: two renames for
    // revision 1 and two for revision 2. The draft writes just its own file, b.json. The removal
    // writes the device record again before a.json goes.
    EXPECT_EQ(writesAndRemovals(),
              "rename device.json.tmp, rename a.json.tmp, rename device.json.tmp, "
              "rename a.json.tmp, rename b.json.tmp, rename device.json.tmp, remove a.json");
    EXPECT_EQ(filesOnDisk(), "p1/device.json, p1/drafts/b.json");
    EXPECT_TRUE(writeFailures.isEmpty());
}

TEST_F(KeptTextsStoreTest, AFailingRenameKeepsTheOldFileAndTheNextJobsRun)
{
    load();
    resultOf(store->applyChanged(u"p1"_s, text(u"a"_s, 1, u"old"_s)));
    // The match on the folder and the temporary's name fails one text's last step. The device
    // record and the text "b" still get through, so the test can tell a failed job from a stopped
    // queue.
    files->setFault([](const QString &operation, const QString &path) -> std::optional<std::errc> {
        if (operation == u"rename" && path.endsWith(u"/texts/a.json.tmp"))
            return std::errc::io_error;
        return std::nullopt;
    });
    auto failing = store->applyChanged(u"p1"_s, text(u"a"_s, 2, u"new"_s));
    resultOf(store->applyChanged(u"p1"_s, text(u"b"_s, 1)));

    // The new content goes to a temporary that replaces the old file by rename, so a failed rename
    // leaves revision 1 readable. The listing below also shows that the temporary is cleared away.
    EXPECT_EQ(readKeptText(onDisk(u"p1/texts/a.json"_s)), text(u"a"_s, 1, u"old"_s));
    EXPECT_EQ(readKeptText(onDisk(u"p1/texts/b.json"_s)), text(u"b"_s, 1));
    EXPECT_EQ(filesOnDisk(), "p1/device.json, p1/texts/a.json, p1/texts/b.json");
    ASSERT_EQ(writeFailures.size(), 1);
    EXPECT_TRUE(writeFailures[0].startsWith(u"rename ")) << writeFailures[0].toStdString();
    // Memory keeps the new state.
    EXPECT_EQ(store->libraryOf(u"p1"_s)->entries, (QList{text(u"a"_s, 2, u"new"_s), text(u"b"_s, 1)}));
}

TEST_F(KeptTextsStoreTest, OnlySafeIdsBecomeFiles)
{
    load();
    // One snapshot mixes four unusable ids with a good one: the bad texts are dropped singly, from
    // memory as well as from disk, and "ok1" is kept.
    resultOf(store->applySnapshot(u"p1"_s,
                                  {text(u"../x"_s, 1), text(u"a\\b"_s, 1), text(u".."_s, 1),
                                   text(QString(), 1), text(u"ok1"_s, 1)}));
    EXPECT_EQ(filesOnDisk(), "p1/device.json, p1/texts/ok1.json");
    // Looks one level above the root, where a climbing id would leave its file.
    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{u"KeptTexts"_s});
    EXPECT_EQ(store->libraryOf(u"p1"_s)->entries, QList{text(u"ok1"_s, 1)});
}

struct UnsafeDeviceRow {
    std::string name;
    QString deviceId;
};

class UnsafeDeviceIds : public KeptTextsStoreTest, public ::testing::WithParamInterface<UnsafeDeviceRow>
{};

TEST_P(UnsafeDeviceIds, AreRefusedByEveryOperationThatTouchesFiles)
{
    load();
    const QString id = GetParam().deviceId;
    resultOf(store->applySnapshot(id, {text(u"a"_s, 1)}));
    resultOf(store->applyChanged(id, text(u"b"_s, 1)));
    resultOf(store->applyCollections(id, {CollectionEntry{u"c"_s, u"C"_s, std::nullopt}}));
    resultOf(store->saveDraft(id, KeptDraft{u"d"_s, u"{}"_s, 1, 1}));
    // describe returns nothing to await; it is called before the erase, whose job is awaited last.
    store->describe(id, DeviceKind::phone, u"P"_s);
    resultOf(store->erase(id));

    EXPECT_EQ(filesOnDisk(), "");
    EXPECT_TRUE(store->keptDeviceIds().isEmpty());
    EXPECT_EQ(heard, 1) << "only the load";
}

// The _s literal takes its length from the compiler, so the string in the "nul" row has three
// units with the zero in the middle and does not end at "a".
INSTANTIATE_TEST_SUITE_P(
    Ids, UnsafeDeviceIds,
    ::testing::Values(UnsafeDeviceRow{"backslash", u"a\\b"_s}, UnsafeDeviceRow{"parent", u".."_s},
                      UnsafeDeviceRow{"climbing", u"../x"_s}, UnsafeDeviceRow{"empty", QString()},
                      UnsafeDeviceRow{"nul", QString(u"a\0b"_s)}),
    RowName());

TEST_F(KeptTextsStoreTest, WhatIsWrittenIsReadAtTheNextStart)
{
    load();
    store->describe(u"p1"_s, DeviceKind::phone, u"Pia"_s);
    // "b" is sent before "a" on purpose of order: memory keeps the order of the snapshot, while a
    // reload sorts by file name, which the swap below makes up for.
    resultOf(store->applySnapshot(u"p1"_s, {text(u"b"_s, 2), text(u"a"_s, 1)}));
    resultOf(store->applyCollections(u"p1"_s, {CollectionEntry{u"c"_s, u"Talks"_s, 5}}));
    resultOf(store->saveDraft(u"p1"_s, KeptDraft{u"a"_s, u"{\"x\":1}"_s, 1, 7}));
    resultOf(store->saveDraft(u"t2"_s, KeptDraft{u"s"_s, u"{}"_s, 3, 8}));

    // Texts come back in file name order.
    const auto again = reloaded();
    // The running store lists just p1 here, because t2 has a draft but no library. After a reload
    // t2 does get a library entry, so it is appended to the expectation.
    QList<KeptLibrary> expected = store->libraries();
    std::swap(expected[0].entries[0], expected[0].entries[1]);
    // A device with only drafts comes back with a bare record.
    expected.append(KeptLibrary{KeptDevice{.deviceId = u"t2"_s}, {}});
    EXPECT_EQ(again->libraries(), expected);
    // Nothing in this test moves the virtual clock, so the time stamped during the writes equals
    // nowMs() now.
    EXPECT_EQ(again->libraryOf(u"p1"_s)->device,
              (KeptDevice{.deviceId = u"p1"_s,
                          .name = u"Pia"_s,
                          .kind = DeviceKind::phone,
                          .collections = {CollectionEntry{u"c"_s, u"Talks"_s, 5}},
                          .syncedAtMs = nowMs(),
                          .takesPen = std::nullopt}));
    EXPECT_EQ(again->draftsOf(u"p1"_s), store->draftsOf(u"p1"_s));
    EXPECT_EQ(again->keptDeviceIds(), (QStringList{u"p1"_s, u"t2"_s}));
}

TEST_F(KeptTextsStoreTest, LoadingMakesDoWithWhatTheFolderHolds)
{
    // Only drafts: a record with no name and no kind.
    put(u"d1/drafts/s.json"_s, writeKeptDraft(KeptDraft{u"s"_s, u"{}"_s, 1, 2}));
    // A record of another device: replaced by one for the folder's name.
    put(u"d2/device.json"_s, writeKeptDevice(KeptDevice{.deviceId = u"other"_s, .name = u"X"_s}));
    put(u"d2/texts/a.json"_s, writeKeptText(text(u"a"_s, 1)));
    // A leftover of an interrupted write goes; the text beside it stays.
    put(u"d2/texts/a.json.tmp"_s, "{\"id\":");
    // Files that are not the one this store writes for their id.
    put(u"d2/texts/b.json"_s, writeKeptText(text(u"c"_s, 1)));
    // Neither this file, which does not parse, nor b.json, whose content names the id "c", may
    // turn up among the texts of d2.
    put(u"d2/texts/broken.json"_s, "{");
    // A folder with nothing worth keeping, and names that are no device.
    put(u"d3/notes.txt"_s, "x");
    put(u"loose.json"_s, "{}");
    // A folder whose device record is not an object, with no texts or drafts beside it, does not
    // become a device.
    put(u"d4/device.json"_s, "[]");

    load();
    // d2 comes back without the name "X": the record's id does not match the folder, so nothing in
    // it is taken over. The text beside it is still read.
    EXPECT_EQ(store->libraries(),
              (QList{KeptLibrary{KeptDevice{.deviceId = u"d1"_s}, {}},
                     KeptLibrary{KeptDevice{.deviceId = u"d2"_s}, {text(u"a"_s, 1)}}}));
    EXPECT_EQ(store->draftsOf(u"d1"_s), QList{(KeptDraft{u"s"_s, u"{}"_s, 1, 2})});
    EXPECT_FALSE(QFile::exists(root + u"/d2/texts/a.json.tmp"_s));
    EXPECT_EQ(heard, 1);
}

TEST_F(KeptTextsStoreTest, LoadIsOneReadForEveryCallerAndFailsOnlyOnAFolderThatCannotBeListed)
{
    put(u"d2/texts/a.json"_s, writeKeptText(text(u"a"_s, 1)));
    // Fails the listing of the root itself, the one case in which load reports an error.
    files->setFault([this](const QString &operation, const QString &path) -> std::optional<std::errc> {
        return operation == u"list" && path == root ? std::optional(std::errc::io_error) : std::nullopt;
    });
    // Left pending on purpose of the test: the second call must join this read, which the single
    // "list KeptTexts" line in the log confirms. Both callers see it end.
    auto first = store->load();
    const auto second = resultOf(store->load());
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error().code, std::errc::io_error);
    EXPECT_TRUE(first.isReady());
    EXPECT_EQ(files->log().count(u"list KeptTexts"_s), 1);
    // A failed load still counts as loaded.
    EXPECT_TRUE(store->isLoaded());

    files->setFault({});
    QDir(root).removeRecursively();
    // A new store is needed, since the first one has done its single read. The temporary lives
    // until the end of the full expression, so it outlasts the wait.
    EXPECT_TRUE(resultOf(make()->load()).ok()) << "a missing folder holds nothing";
}

TEST_F(KeptTextsStoreTest, ASnapshotReplacesTheTextsAndWritesOnlyWhatChanged)
{
    load();
    resultOf(store->applySnapshot(u"p1"_s, {text(u"a"_s, 1), text(u"b"_s, 1), text(u"c"_s, 1)}));
    // Marks the end of the log so far, so that the writes of the first snapshot are not counted.
    const qsizetype before = files->log().size();
    // "a" unchanged, "b" gone, "c" at a lower revision, "d" new, "d" again later.
    resultOf(store->applySnapshot(u"p1"_s,
                                  {text(u"a"_s, 1), text(u"c"_s, 0), text(u"d"_s, 1), text(u"d"_s, 2)}));
    // "a" costs no write, and "b" is removed before the changed texts are written. "c" goes from
    // revision 1 down to 0, because a snapshot is taken as the whole truth, unlike a single
    // change. "d" is sent twice but written once, with the later revision 2.
    EXPECT_EQ(writesAndRemovals(before),
              "rename device.json.tmp, remove b.json, rename c.json.tmp, rename d.json.tmp");
    EXPECT_EQ(store->libraryOf(u"p1"_s)->entries, (QList{text(u"a"_s, 1), text(u"c"_s, 0), text(u"d"_s, 2)}));
}

TEST_F(KeptTextsStoreTest, AChangeAtTheKeptRevisionOrBelowIsIgnored)
{
    load();
    resultOf(store->applyChanged(u"p1"_s, text(u"a"_s, 2, u"two"_s)));
    const qsizetype logged = files->log().size();
    const int heardBefore = heard;
    // An equal revision is ignored even though the content differs: 2 is not above the kept 2. The
    // next call offers 1, which is below it.
    resultOf(store->applyChanged(u"p1"_s, text(u"a"_s, 2, u"other"_s)));
    resultOf(store->applyChanged(u"p1"_s, text(u"a"_s, 1, u"one"_s)));
    resultOf(store->applyRemoved(u"p1"_s, u"missing"_s));
    // The log counts every call to the file system, so an equal size means that not even the
    // device record was touched.
    EXPECT_EQ(files->log().size(), logged);
    EXPECT_EQ(heard, heardBefore);
    EXPECT_EQ(store->libraryOf(u"p1"_s)->entries, QList{text(u"a"_s, 2, u"two"_s)});
}

TEST_F(KeptTextsStoreTest, CollectionsAreCutToTheFirst64WithShortNames)
{
    load();
    QList<CollectionEntry> sent;
    // Ids run from 0 to 69, so the first 64 end at "63". The first name has 130 units and must be
    // cut to 120.
    for (int i = 0; i < 70; ++i)
        sent.append(CollectionEntry{QString::number(i), QString(i == 0 ? 130 : 5, u'n'), std::nullopt});
    // A name whose 120th unit starts a pair loses the whole pair.
    sent[1].name = QString(119, u'n') + u"😀"_s;
    resultOf(store->applyCollections(u"p1"_s, sent));

    // Read through a new store, so the limits are checked on what reached the disk. The list is
    // copied, because that store ends with this statement.
    const QList<CollectionEntry> kept = reloaded()->libraryOf(u"p1"_s)->device.collections;
    ASSERT_EQ(kept.size(), 64);
    EXPECT_EQ(kept.last().id, u"63"_s);
    EXPECT_EQ(kept[0].name, QString(120, u'n'));
    EXPECT_EQ(kept[1].name, QString(119, u'n'));
}

TEST_F(KeptTextsStoreTest, ADescriptionWaitsForTheFirstLibraryChange)
{
    load();
    store->describe(u"p1"_s, DeviceKind::phone, u"Pia"_s);
    EXPECT_EQ(filesOnDisk(), "");
    EXPECT_TRUE(store->keptDeviceIds().isEmpty());
    EXPECT_EQ(heard, 1);

    // The first change to the library creates the device record, and the waiting name and kind are
    // written with it.
    resultOf(store->applyChanged(u"p1"_s, text(u"a"_s, 1)));
    const KeptDevice written = *readKeptDevice(onDisk(u"p1/device.json"_s));
    EXPECT_EQ(written.name, u"Pia"_s);
    EXPECT_EQ(written.kind, DeviceKind::phone);

    // Later an unknown kind keeps the kept one; the same name writes nothing.
    store->describe(u"p1"_s, DeviceKind::unknown, u"Pia's"_s);
    resultOf(store->applyChanged(u"p1"_s, text(u"b"_s, 1)));
    EXPECT_EQ(*readKeptDevice(onDisk(u"p1/device.json"_s)),
              (KeptDevice{.deviceId = u"p1"_s,
                          .name = u"Pia's"_s,
                          .kind = DeviceKind::phone,
                          .syncedAtMs = nowMs()}));
    const int heardBefore = heard;
    // An unknown kind changes nothing and the name is already kept, so no notice goes out.
    store->describe(u"p1"_s, DeviceKind::unknown, u"Pia's"_s);
    EXPECT_EQ(heard, heardBefore);
}

TEST_F(KeptTextsStoreTest, ADraftSavedAgainKeepsItsFirstBaseRevision)
{
    load();
    resultOf(store->saveDraft(u"p1"_s, KeptDraft{u"s"_s, u"one"_s, 3, 10}));
    // The later text and time are taken over, but the base revision stays 3 although 5 is passed
    // in.
    resultOf(store->saveDraft(u"p1"_s, KeptDraft{u"s"_s, u"two"_s, 5, 20}));
    const KeptDraft expected{u"s"_s, u"two"_s, 3, 20};
    EXPECT_EQ(store->draftOf(u"p1"_s, u"s"_s), expected);
    EXPECT_EQ(readKeptDraft(onDisk(u"p1/drafts/s.json"_s)), expected);

    // This draft was all that the store held for p1, so clearing it also takes the device off the
    // list of kept ids.
    resultOf(store->clearDraft(u"p1"_s, u"s"_s));
    EXPECT_EQ(store->draftOf(u"p1"_s, u"s"_s), std::nullopt);
    EXPECT_TRUE(store->keptDeviceIds().isEmpty());
    EXPECT_EQ(filesOnDisk(), "");
}

TEST_F(KeptTextsStoreTest, EraseRemovesTheDeviceFolderButNothingALinkLeadsTo)
{
    load();
    resultOf(store->applyChanged(u"p1"_s, text(u"a"_s, 1)));
    resultOf(store->saveDraft(u"p1"_s, KeptDraft{u"s"_s, u"{}"_s, 1, 1}));
    const QString outside = temporary.path() + u"/outside"_s;
    QDir().mkpath(outside);
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(outside + u"/keep.json"_s).open(QIODevice::WriteOnly);
    // The link sits inside the folder to be erased. A removal that followed it would delete
    // keep.json outside the root.
    ASSERT_TRUE(QFile::link(outside, root + u"/p1/linked"_s));
    const int heardBefore = heard;

    resultOf(store->erase(u"p1"_s));
    // Text, draft and device go together with a single notice.
    EXPECT_EQ(heard, heardBefore + 1);
    EXPECT_TRUE(store->keptDeviceIds().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root + u"/p1"_s));
    EXPECT_TRUE(QFile::exists(outside + u"/keep.json"_s));
    EXPECT_TRUE(writeFailures.isEmpty()) << writeFailures.join(u'\n').toStdString();

    // An erase queued behind a write removes what the write left.
    auto late = store->applyChanged(u"p2"_s, text(u"a"_s, 1));
    resultOf(store->erase(u"p2"_s));
    EXPECT_FALSE(QFileInfo::exists(root + u"/p2"_s));
}

TEST_F(KeptTextsStoreTest, TextsOverTheSizeLimitAreSkippedWithOneLine)
{
    load();
    constexpr qsizetype limit = KeptTextsStore::maxTextJsonBytes;
    const QString atLimit(limit, u'a');
    // Fewer units than the limit, more bytes: three bytes each.
    const QString wideOverLimit(limit / 3 + 1, u'€');
    resultOf(store->applySnapshot(u"p1"_s,
                                  {text(u"a"_s, 1, atLimit), text(u"b"_s, 1, QString(limit + 1, u'a')),
                                   text(u"c"_s, 1, wideOverLimit)}));
    // Two texts are over the limit, yet the snapshot reports them in one line. The text of exactly
    // the limit is kept.
    ASSERT_EQ(diagnostics.size(), 1);
    EXPECT_TRUE(diagnostics[0].startsWith(u"[texts] p1: skipped 2 texts"_s)) << diagnostics[0].toStdString();
    EXPECT_EQ(filesOnDisk(), "p1/device.json, p1/texts/a.json");

    // A single change over the limit is skipped as well, so the kept text stays at revision 1.
    resultOf(store->applyChanged(u"p1"_s, text(u"a"_s, 2, wideOverLimit)));
    EXPECT_EQ(diagnostics.size(), 2);
    EXPECT_EQ(store->libraryOf(u"p1"_s)->entries.first().rev, 1);
}

TEST_F(KeptTextsStoreTest, ADeviceKeepsAtMostTenThousandTexts)
{
    load();
    // No bytes reach the disk: the count is what matters here.
    files->setFault([](const QString &operation, const QString &path) -> std::optional<std::errc> {
        return operation == u"create folder" && path.endsWith(u"/texts")
            ? std::optional(std::errc::no_space_on_device)
            : std::nullopt;
    });
    QList<LibraryEntry> sent;
    // Ids run from s0 to s10004. The first 10000 end at s9999, which leaves five beyond the limit.
    for (qsizetype i = 0; i < KeptTextsStore::maxTextsPerDevice + 5; ++i)
        sent.append(text(u"s"_s + QString::number(i), 1));
    sent.append(text(u"s0"_s, 2)); // a later copy of a kept text still counts
    resultOf(store->applySnapshot(u"p1"_s, sent));
    QList<LibraryEntry> kept = store->libraryOf(u"p1"_s)->entries;
    ASSERT_EQ(kept.size(), KeptTextsStore::maxTextsPerDevice);
    // The second copy of s0 replaces the first in its place, even though the list was already full
    // when it came.
    EXPECT_EQ(kept.first(), text(u"s0"_s, 2));
    EXPECT_EQ(kept.last().id, u"s9999"_s);
    ASSERT_EQ(diagnostics.size(), 1);
    EXPECT_TRUE(diagnostics[0].contains(u"and 5 beyond"_s)) << diagnostics[0].toStdString();

    // A new id finds the device full and is skipped with a line. The next change is to s1, which
    // is already kept, so it replaces that text without raising the count or adding a line.
    resultOf(store->applyChanged(u"p1"_s, text(u"new"_s, 1)));
    EXPECT_EQ(diagnostics.size(), 2);
    resultOf(store->applyChanged(u"p1"_s, text(u"s1"_s, 2)));
    EXPECT_EQ(diagnostics.size(), 2);
    EXPECT_EQ(store->libraryOf(u"p1"_s)->entries.size(), KeptTextsStore::maxTextsPerDevice);
}

TEST_F(KeptTextsStoreTest, BusyWhileTextsAreReceivedOrSent)
{
    load();
    QList<bool> seen;
    // Records the state at each notice, so a repeated notice or a missing one shows in the final
    // list.
    const ScopedConnection watching = store->observeBusy([&] { seen.append(store->isBusy()); });
    auto receiving = store->applyChanged(u"p1"_s, text(u"a"_s, 1));
    EXPECT_TRUE(store->isBusy());
    resultOf(std::move(receiving));
    EXPECT_FALSE(store->isBusy());

    const auto answer = InlineOneShot<int>::make();
    // The shot is passed as a parameter because a coroutine keeps its parameters in its frame,
    // while captures stay in the lambda object.
    auto waitForAnswer = [](std::shared_ptr<InlineOneShot<int>> shot) -> QCoro::Task<int> {
        auto waiting = shot->wait();
        co_return co_await waiting;
    };
    bool busyAtTheStart = false;
    // The callable runs during the call to sending, with busy already set; both are checked before
    // anything is awaited.
    auto sending = store->sending([&] {
        busyAtTheStart = store->isBusy();
        return waitForAnswer(answer);
    });
    EXPECT_TRUE(busyAtTheStart);
    EXPECT_TRUE(store->isBusy());
    answer->complete(7);
    EXPECT_EQ(resultOf(std::move(sending)), 7);
    EXPECT_FALSE(store->isBusy());

    auto failing = [](const KeptTextsStore &) -> QCoro::Task<void> {
        throw std::runtime_error("peer gone");
        // Not reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself and not travel through the task.
        co_return;
    };
    // Awaited inside a coroutine: the exception reaches whoever awaits the send.
    auto catching = [](QCoro::Task<void> job, bool *threw) -> QCoro::Task<void> {
        try {
            co_await job;
        } catch (const std::runtime_error &) {
            *threw = true;
        }
    };
    bool threw = false;
    resultOf(catching(store->sending([&] { return failing(*store); }), &threw));
    EXPECT_TRUE(threw);
    EXPECT_FALSE(store->isBusy());
    // Three pairs: one for the received change, one for the answered send and one for the send
    // that threw. Busy must be cleared on failure too.
    EXPECT_EQ(seen, (QList<bool>{true, false, true, false, true, false}));
}

TEST_F(KeptTextsStoreTest, WritesDoneEndsOnceTheJobsQueuedBeforeItHaveEnded)
{
    QDir().mkpath(root);
    // Has to be set before the load starts, so that its listing stops there and keeps the later
    // jobs waiting.
    files->holdNextListing();
    auto loading = store->load();
    auto saving = store->saveDraft(u"p1"_s, KeptDraft{u"s"_s, u"{}"_s, 1, 1});
    auto writing = store->writesDone();
    ASSERT_TRUE(waitUntil([&] { return files->isListingHeld(); }));
    EXPECT_FALSE(writing.isReady()) << "the load, and the draft after it, are still queued";

    files->releaseListing();
    resultOf(std::move(writing));
    EXPECT_TRUE(saving.isReady());
    EXPECT_EQ(onDisk(u"p1/drafts/s.json"_s), writeKeptDraft(KeptDraft{u"s"_s, u"{}"_s, 1, 1}));
    // With nothing left in the queue, the wait ends as well.
    resultOf(store->writesDone());
}

TEST_F(KeptTextsStoreTest, ChangesMadeBeforeTheLoadEndsWinOverTheDisk)
{
    put(u"p1/texts/a.json"_s, writeKeptText(text(u"a"_s, 1)));
    put(u"p2/texts/b.json"_s, writeKeptText(text(u"b"_s, 1)));
    files->holdNextListing();
    auto loading = store->load();
    ASSERT_TRUE(waitUntil([&] { return files->isListingHeld(); }));
    // The load is stopped in its listing here, so this change and the erase are made while the
    // disk has yet to be read into memory.
    auto changing = store->applyChanged(u"p1"_s, text(u"c"_s, 1));
    auto erasing = store->erase(u"p2"_s);
    files->releaseListing();
    ASSERT_TRUE(resultOf(std::move(loading)).ok());
    resultOf(std::move(erasing));

    EXPECT_EQ(store->keptDeviceIds(), QStringList{u"p1"_s});
    // The disk held "a" for p1, but the result is "c" alone: a device changed during the load
    // keeps its state in memory, and the two sets of texts are not merged.
    EXPECT_EQ(store->libraryOf(u"p1"_s)->entries, QList{text(u"c"_s, 1)});
    EXPECT_FALSE(QFileInfo::exists(root + u"/p2"_s));
}

} // namespace
