/*
 * Runs LocalMediaLibrary on real temporary folders with a virtual clock, a fake pipeline and a
 * file system that can be told to fail. A typical test puts files of a chosen size and time in
 * place, awaits a library call, then checks the result, the files, the index text and the number
 * of tool runs. Faults are set on the library's own file system, while preparation and checks use
 * the system one and so are not hit by them. A second library over the same folders shows what was
 * stored on disk and not just remembered.
 */
#include "kestrovale/media_library/local_media_library.h"

#include "library_test_support.h"

#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/media_library/media_index.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr qint64 dayMs = 86'400'000;

class LocalMediaLibraryTest : public TestFixture
{
protected:
    QTemporaryDir root;
    const QString support = root.filePath(u"support"_s);
    const QString media = support + u"/media"_s;
    const QString cache = support + u"/media_cache"_s;
    std::shared_ptr<ScriptedFileSystem> files = std::make_shared<ScriptedFileSystem>();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<FakePipeline> pipeline = std::make_shared<FakePipeline>();
    // Declared last because makeLibrary reads the paths, file system, clock and pipeline above,
    // and members are set up in order of declaration. It is also destroyed first, before the
    // temporary folder goes.
    std::unique_ptr<LocalMediaLibrary> library = makeLibrary();

    // Each library made here shares folders, clock and pipeline but starts with its own memory, so
    // tests use a new one in place of a restart. The one virtual clock serves both deadlines and
    // wall time.
    std::unique_ptr<LocalMediaLibrary> makeLibrary()
    {
        return std::make_unique<LocalMediaLibrary>(media, cache, pipeline,
                                                   LocalMediaLibrarySettings{.files = files,
                                                                             .timers = clock,
                                                                             .wallClock = clock,
                                                                             .jobDeadline = 30s});
    }

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(awaitTask(library->ensureReady()).ok());
    }

    /// A file of `size` bytes last modified at `mtimeMs`.
    static void put(const QString &path, qint64 size, qint64 mtimeMs)
    {
        // Goes past the scripted file system, so a fault that is set does not spoil the
        // preparation.
        const auto system = FileSystem::system();
        ASSERT_TRUE(system->createFolders(QFileInfo(path).absolutePath()).ok());
        ASSERT_TRUE(system->write(path, QByteArray(size, 'x')).ok());
        // The file system takes nanoseconds: 2000 ms is passed as 2,000,000,000.
        ASSERT_TRUE(system->setModifiedTime(path, mtimeMs * 1'000'000).ok());
    }
    void putMedia(const QString &name, qint64 size = 10, qint64 mtimeMs = 1'700'000'000'000)
    {
        put(media + u'/' + name, size, mtimeMs);
    }
    QByteArray indexText() const
    {
        QFile file(cache + u"/index.json"_s);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    // The fixed 4000 ms turns up again as "dur":4000 in the index after a save, where a probed
    // file has the 10000 of the fake pipeline.
    static SessionMediaItem item(QString id, QString name, qint64 size, std::optional<qint64> created = {})
    {
        return {.id = std::move(id),
                .name = std::move(name),
                .size = size,
                .kind = u"video"_s,
                .durationMs = 4000,
                .createdMs = created};
    }
    /// Writes the item's bytes into a part file and commits it.
    Result<QString, FileError> save(const SessionMediaItem &saved, const QString &device,
                                    std::optional<QByteArray> still = {})
    {
        const auto part = library->beginSave(saved, device);
        if (!part)
            return part.error();
        // The part file gets exactly as many bytes as the item claims. The letter differs from the
        // 'x' used by put, so contents show which of the two wrote a file.
        EXPECT_TRUE(FileSystem::system()->write(*part, QByteArray(saved.size, 's')).ok());
        return library->commitSave(*part, saved, device, still);
    }
};

TEST_F(LocalMediaLibraryTest, GettingReadyMakesBothFoldersButNeedsOnlyTheMediaFolder)
{
    EXPECT_TRUE(QFileInfo(media).isDir());
    EXPECT_TRUE(QFileInfo(cache).isDir());

    // Builds a fault that hits the creation of one folder and lets everything else through. The
    // inner lambda copies the path because it outlives this call.
    const auto failing = [](const QString &failed) {
        return [failed](const QString &operation, const QString &path) -> std::optional<std::errc> {
            return operation == u"create folder" && path == failed ? std::optional(std::errc::io_error)
                                                                   : std::nullopt;
        };
    };
    // SetUp has already made both folders; they have to go so that ensureReady must create them
    // again and can meet the fault.
    ASSERT_TRUE(QDir(support).removeRecursively());
    files->setFault(failing(cache));
    EXPECT_TRUE(awaitTask(library->ensureReady()).ok());
    EXPECT_TRUE(QFileInfo(media).isDir());
    // The same fault on the media folder is reported with its own error code, whereas the cache
    // folder's failure above was swallowed.
    files->setFault(failing(media));
    const auto refused = awaitTask(library->ensureReady());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, std::errc::io_error);
}

TEST_F(LocalMediaLibraryTest, IndexIsWrittenCompactInFirstAddedOrder)
{
    // b.mov enters the index through a probe, clip.mov through a save. That is why the expected
    // text has width, height and video for the first, and device, origin and originSize for the
    // second.
    putMedia(u"b.mov"_s, 10, 2000);
    ASSERT_TRUE(awaitTask(library->factsFor(u"b.mov"_s)));
    // The creation time 1'600'000'000'123 becomes the file's mtime, and so the "mtime" of its
    // entry.
    const auto saved = save(item(u"IMG_7"_s, u"clip.mov"_s, 5, 1'600'000'000'123), u"phone"_s);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(*saved, media + u"/clip.mov"_s);
    EXPECT_EQ(indexText(),
              QByteArray(R"({"files":{"b.mov":{"size":10,"mtime":2000,"dur":10000,"w":640,"h":360,)"
                         R"("video":true},"clip.mov":{"size":5,"mtime":1600000000123,"dur":4000,)"
                         R"("device":"phone","origin":"IMG_7","originSize":5}}})"));

    // A second library over the same folders reads what the first wrote.
    const auto again = makeLibrary();
    EXPECT_EQ(again->index(), library->index());
    // The item carries another name here and is still found, since device, id and size agree with
    // the entry.
    EXPECT_EQ(again->savedCopyOf(item(u"IMG_7"_s, u"other name.mov"_s, 5), u"phone"_s), *saved);
}

TEST_F(LocalMediaLibraryTest, IndexFilesThatCannotBeReadFully)
{
    struct Row {
        const char *name;
        QByteArray text;
        QStringList kept;
    };
    // The byte \xff cannot occur in UTF-8, so the second text is lost as a whole. In the third,
    // reading stops at b.mov, whose origin is a number, and c.mov is lost with it although it is
    // well formed.
    const Row rows[] = {
        {"broken JSON", "{\"files\":{\"a.mov\":{\"size\":1,", {}},
        {"not UTF-8", "{\"files\":{\"\xff.mov\":{\"size\":1,\"mtime\":2}}}", {}},
        {"a wrong optional type",
         R"({"files":{"a.mov":{"size":1,"mtime":2},"b.mov":{"size":1,"mtime":2,"origin":5},"c.mov":{"size":1,"mtime":2}}})",
         {u"a.mov"_s}},
    };
    for (const Row &row : rows) {
        ASSERT_TRUE(FileSystem::system()->createFolders(cache).ok());
        ASSERT_TRUE(FileSystem::system()->write(cache + u"/index.json"_s, row.text).ok());
        // The index has to be read by a new library, as the fixture's one was made before this
        // text was written.
        const auto fresh = makeLibrary();
        QStringList kept;
        for (const auto &entry : fresh->index().items())
            kept.append(entry.first);
        EXPECT_EQ(kept, row.kept) << row.name;
        // The next write puts what was kept, and only that, in the file.
        fresh->forget(u"a.mov"_s);
        // In the last row a.mov was known, so forgetting it writes an index without entries, and
        // c.mov does not come back. In the other rows there was nothing to forget, and the damaged
        // text stays byte for byte.
        if (!row.kept.isEmpty())
            EXPECT_EQ(indexText(), QByteArray(R"({"files":{}})")) << row.name;
        else
            EXPECT_EQ(indexText(), row.text) << row.name << " (no entry, no write)";
    }
}

TEST_F(LocalMediaLibraryTest, IndexWriteFailuresKeepTheMemoryCopyAndTryAgain)
{
    putMedia(u"a.mov"_s);
    putMedia(u"b.mov"_s);
    // The fault hits just the temporary file through which the index is written, so the probe and
    // its result are not affected.
    files->setFault([](const QString &operation, const QString &path) -> std::optional<std::errc> {
        if (operation == u"write" && path.endsWith(u"index.json.tmp"))
            return std::errc::no_space_on_device;
        return std::nullopt;
    });
    ASSERT_TRUE(awaitTask(library->factsFor(u"a.mov"_s)));
    // The facts were returned although nothing reached the disk; the entry lives in memory for
    // now.
    EXPECT_EQ(indexText(), QByteArray("<none>"));
    ASSERT_NE(library->index().find(u"a.mov"_s), nullptr);
    files->setFault({});
    // Facts for b.mov cause the next write. It holds a.mov as well, which shows that the whole
    // index is written from memory and not just the latest change.
    ASSERT_TRUE(awaitTask(library->factsFor(u"b.mov"_s)));
    EXPECT_TRUE(indexText().contains("\"a.mov\"")) << indexText().toStdString();
    EXPECT_TRUE(indexText().contains("\"b.mov\""));
}

TEST_F(LocalMediaLibraryTest, FactsComeFromTheIndexOnlyForTheSameVersion)
{
    // The file has 11 bytes and the entry below says 10 with the same mtime, so the size alone
    // makes the entry out of date.
    putMedia(u"a.mov"_s, 11, 5000);
    ASSERT_TRUE(FileSystem::system()->createFolders(cache).ok());
    ASSERT_TRUE(FileSystem::system()
                    ->write(cache + u"/index.json"_s,
                            R"({"files":{"a.mov":{"size":10,"mtime":5000,"dur":3000,"video":false,)"
                            R"("device":"phone","origin":"IMG_1","originSize":10}}})")
                    .ok());
    // Needed for the index text above to be read at all.
    library = makeLibrary();
    const auto listed = awaitTask(library->list());
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].durationMs, std::nullopt) << "an entry of another size gives no duration";

    // The stored 3000 ms and "no video" are passed over; the probe's 10 s with video count.
    EXPECT_EQ(awaitTask(library->factsFor(u"a.mov"_s)), (MediaFacts{10s, true}));
    EXPECT_EQ(pipeline->callsOf(u"probe"_s), 1);
    // The probe replaces size, duration, dimensions and the video flag, while device, origin and
    // originSize survive. originSize stays 10 although the file now has 11 bytes, as it describes
    // the item the copy came from.
    EXPECT_EQ(*library->index().find(u"a.mov"_s),
              (MediaIndexEntry{.size = 11,
                               .mtime = 5000,
                               .dur = 10000,
                               .w = 640,
                               .h = 360,
                               .video = true,
                               .device = u"phone"_s,
                               .origin = u"IMG_1"_s,
                               .originSize = 10}));
    // Now it matches: no second probe, and the list shows the duration.
    EXPECT_EQ(awaitTask(library->factsFor(u"a.mov"_s)), (MediaFacts{10s, true}));
    EXPECT_EQ(pipeline->callsOf(u"probe"_s), 1);
    EXPECT_EQ(awaitTask(library->list())[0].durationMs, 10000);
}

TEST_F(LocalMediaLibraryTest, FactsOfWhatIsNoPlayableFile)
{
    putMedia(u"short.mov"_s);
    putMedia(u"broken.mov"_s);
    ASSERT_TRUE(QDir(media).mkdir(u"folder.mov"_s));
    // Two ways to give no facts after a probe: short.mov is read but lasts no time, and broken.mov
    // fails with an error.
    pipeline->probeAnswer = [](const QString &path) -> VideoPipelineResult<VideoMetadata> {
        if (path.endsWith(u"short.mov"))
            return VideoMetadata{.duration = 0us, .hasVideo = true};
        return VideoPipelineFailure(VideoPipelineException{u"decode"_s, u"invalid data"_s});
    };
    for (const QString &name : {u"short.mov"_s, u"broken.mov"_s, u"folder.mov"_s, u"missing.mov"_s})
        EXPECT_EQ(awaitTask(library->factsFor(name)), std::nullopt) << name.toStdString();
    EXPECT_EQ(pipeline->callsOf(u"probe"_s), 2) << "a folder and a missing file run no tool";
    // The failed probe leaves no entry behind, so nothing wrong is stored for the file.
    EXPECT_EQ(library->index().find(u"broken.mov"_s), nullptr);
}

TEST_F(LocalMediaLibraryTest, JobsRunOneAtATimeAndFailOnlyTheirOwnRequest)
{
    for (const QString &name : {u"a.mov"_s, u"b.mov"_s, u"c.mov"_s})
        putMedia(name);
    // With calls held, the four requests below pile up, and the counts show what the library lets
    // through.
    pipeline->hold = true;
    pipeline->probeAnswer = [](const QString &path) -> VideoPipelineResult<VideoMetadata> {
        if (path.endsWith(u"b.mov"))
            return VideoPipelineFailure(VideoPipelineException{u"decode"_s, u"bad"_s});
        return VideoMetadata{.duration = 2s, .hasVideo = true};
    };
    const auto a = start(library->factsFor(u"a.mov"_s));
    const auto aAgain = start(library->factsFor(u"a.mov"_s));
    const auto b = start(library->factsFor(u"b.mov"_s));
    const auto c = start(library->factsFor(u"c.mov"_s));
    // Four requests have been made and a single probe has started; the others wait inside the
    // library, not at the pipeline.
    EXPECT_EQ(pipeline->calls.size(), 1);
    for (int released = 1; released <= 3; ++released) {
        ASSERT_TRUE(pipeline->releaseOne()) << released;
        // Lets the library take the freed answer and start its next job; without this the next
        // releaseOne might find nothing held.
        drainEvents();
    }
    // Three releases were enough for four requests, so no fourth probe is waiting.
    EXPECT_FALSE(pipeline->releaseOne());
    EXPECT_EQ(pipeline->mostAtOnce, 1);
    EXPECT_EQ(pipeline->callsOf(u"probe"_s), 3) << "the second request for a.mov joined the first";
    ASSERT_TRUE(a.done() && aAgain.done() && b.done() && c.done());
    EXPECT_EQ(a.get(), (MediaFacts{2s, true}));
    EXPECT_EQ(aAgain.get(), a.get());
    // The failed probe gives none to its own request, and c.mov, queued behind it, is still
    // answered.
    EXPECT_EQ(b.get(), std::nullopt);
    EXPECT_EQ(c.get(), (MediaFacts{2s, true}));
}

TEST_F(LocalMediaLibraryTest, AJobPastItsDeadlineGivesNoneAndTheQueueGoesOn)
{
    putMedia(u"hangs.mov"_s);
    putMedia(u"next.mov"_s);
    pipeline->hold = true;
    const auto hung = start(library->factsFor(u"hangs.mov"_s));
    const auto next = start(library->factsFor(u"next.mov"_s));
    EXPECT_EQ(pipeline->calls.size(), 1);
    // The fixture sets a deadline of 30 s. At 29 s the job still waits, and the one second more
    // ends it.
    clock->advance(29s);
    EXPECT_FALSE(hung.done());
    clock->advance(1s);
    ASSERT_TRUE(hung.done());
    EXPECT_EQ(hung.get(), std::nullopt);
    // The next job starts once the events have run, not necessarily inside the clock's step.
    drainEvents();
    ASSERT_EQ(pipeline->calls.size(), 2) << "the next job started";
    EXPECT_EQ(pipeline->calls[1].path, media + u"/next.mov"_s);

    // The next one answers in time; the hung one's late answer changes nothing.
    pipeline->releaseAll();
    // Both gates are open by now, the oldest first, so the late answer for hangs.mov came before
    // the one for next.mov.
    drainEvents();
    ASSERT_TRUE(next.done());
    EXPECT_EQ(next.get(), (MediaFacts{10s, true}));
    // Had the late answer been used, the fake's ten seconds would now stand in an entry for
    // hangs.mov.
    EXPECT_EQ(library->index().find(u"hangs.mov"_s), nullptr);
    // The job that finished in time has left no deadline timer behind either.
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(LocalMediaLibraryTest, StillsAreTakenOnceAtTheirPositionAndCached)
{
    struct Row {
        QString name;
        std::chrono::microseconds duration;
        bool hasVideo;
        std::optional<std::chrono::microseconds> position; ///< none: no tool, no still
    };
    // The expected positions fit the smaller of half the duration and one second: 1500 ms gives
    // 750 ms, 10 s gives 1 s rather than 5 s, and at 2 s both are the same.
    const Row rows[] = {
        {u"short.mov"_s, 1500ms, true, 750ms},
        {u"long.mov"_s, 10s, true, 1s},
        {u"two.mov"_s, 2s, true, 1s},
        {u"sound.mov"_s, 3s, false, std::nullopt},
        {u"voice.m4a"_s, 3s, false, std::nullopt},
    };
    for (const Row &row : rows)
        putMedia(row.name, 20, 3000);
    // The slash before the name makes the match cover the whole file name, not just its ending.
    pipeline->probeAnswer = [&rows](const QString &path) -> VideoPipelineResult<VideoMetadata> {
        for (const Row &row : rows)
            if (path.endsWith(u'/' + row.name))
                return VideoMetadata{.duration = row.duration, .hasVideo = row.hasVideo};
        return VideoPipelineFailure(VideoPipelineException{u"decode"_s, u"?"_s});
    };
    for (const Row &row : rows) {
        // Cleared for each row, so the counts below belong to one file.
        pipeline->calls.clear();
        const auto still = awaitTask(library->stillFor(row.name));
        const int thumbnails = pipeline->callsOf(u"thumbnail"_s);
        if (!row.position) {
            EXPECT_EQ(still, std::nullopt) << row.name.toStdString();
            EXPECT_EQ(thumbnails, 0) << row.name.toStdString();
            continue;
        }
        EXPECT_EQ(still, QByteArray("PNG")) << row.name.toStdString();
        ASSERT_EQ(thumbnails, 1) << row.name.toStdString();
        // The thumbnail is the last call recorded for the row, after any probe that told the
        // duration.
        EXPECT_EQ(pipeline->calls.back().position, *row.position) << row.name.toStdString();
        // Size 20 and mtime 3000 are those given to putMedia above; together with the name they
        // make up the cache file's name.
        QFile cached(cache + u'/' + mediaCacheFileName(row.name, 20, 3000, u"still"));
        ASSERT_TRUE(cached.open(QIODevice::ReadOnly)) << row.name.toStdString();
        EXPECT_EQ(cached.readAll(), QByteArray("PNG"));
    }
    // The calls were last cleared at the start of the final row, so this speaks of voice.m4a
    // alone.
    EXPECT_EQ(pipeline->callsOf(u"probe"_s), 0) << "the voice file's extension alone says no still";

    // A fresh library takes the still from the cache file: no tool runs.
    library = makeLibrary();
    pipeline->calls.clear();
    EXPECT_EQ(awaitTask(library->stillFor(u"long.mov"_s)), QByteArray("PNG"));
    EXPECT_TRUE(pipeline->calls.isEmpty());
}

TEST_F(LocalMediaLibraryTest, TwoStillRequestsShareOneThumbnail)
{
    putMedia(u"a.mov"_s);
    pipeline->hold = true;
    const auto first = start(library->stillFor(u"a.mov"_s));
    const auto second = start(library->stillFor(u"a.mov"_s));
    // A still can need a probe and then a thumbnail. Each release is followed by the events that
    // bring the next call to its gate, until nothing is held any more.
    while (pipeline->releaseOne())
        drainEvents();
    ASSERT_TRUE(first.done() && second.done());
    EXPECT_EQ(first.get(), QByteArray("PNG"));
    EXPECT_EQ(second.get(), QByteArray("PNG"));
    EXPECT_EQ(pipeline->callsOf(u"thumbnail"_s), 1);
    // Remembered, none included: a failed still is not asked again.
    pipeline->hold = false;
    putMedia(u"b.mov"_s);
    // An answer that succeeds but holds no bytes counts as no still.
    pipeline->thumbnailAnswer = [](const QString &) { return VideoPipelineResult<QByteArray>(QByteArray()); };
    EXPECT_EQ(awaitTask(library->stillFor(u"b.mov"_s)), std::nullopt);
    EXPECT_EQ(awaitTask(library->stillFor(u"b.mov"_s)), std::nullopt);
    // One run for a.mov and one for b.mov: the second request for b.mov was met by the remembered
    // "none".
    EXPECT_EQ(pipeline->callsOf(u"thumbnail"_s), 2);
}

TEST_F(LocalMediaLibraryTest, LevelsAreQuantisedIntoAFileOfExactly240Bytes)
{
    putMedia(u"a.mov"_s, 30, 4000);
    QList<double> levels;
    // The first three levels are the edge cases: -0.5 lies below the range, 1.5 above it, and 0.5
    // / 255 falls halfway between the steps 0 and 1. The rest rise to 239 / 239, which is exactly
    // 1.
    for (int i = 0; i < 240; ++i)
        levels.append(i == 0 ? -0.5 : i == 1 ? 1.5 : i == 2 ? 0.5 / 255.0 : i / 239.0);
    pipeline->waveformAnswer = [levels](const QString &) {
        return VideoPipelineResult<AudioWaveformData>(AudioWaveformData{{levels}});
    };
    const QString cacheFile = cache + u'/' + mediaCacheFileName(u"a.mov"_s, 30, 4000, u"wave");
    ASSERT_TRUE(FileSystem::system()->createFolders(cache).ok());
    // One byte short of the 240 a cache file must have, under the very name the library will look
    // for.
    ASSERT_TRUE(FileSystem::system()->write(cacheFile, QByteArray(239, '\x10')).ok());

    // Through another spelling of the media folder's path: the name is the key.
    EXPECT_EQ(awaitTask(library->waveformOf(support + u"/./media/a.mov"_s)), levels)
        << "unquantised at first";
    // The path went in as "./media/a.mov", yet the levels were stored under the key "a.mov", the
    // name that cacheFile was built from.
    const auto bytes = FileSystem::system()->read(cacheFile);
    ASSERT_TRUE(bytes.ok());
    ASSERT_EQ(bytes->size(), 240) << "the 239-byte file was ignored and rewritten";
    // The values outside the range were clamped to 0 and 255 instead of wrapping round in the
    // byte.
    EXPECT_EQ(quint8((*bytes)[0]), 0);
    EXPECT_EQ(quint8((*bytes)[1]), 255);
    EXPECT_EQ(quint8((*bytes)[2]), 1) << "a half rounds away from zero";
    EXPECT_EQ(quint8((*bytes)[239]), 255);

    library = makeLibrary();
    pipeline->calls.clear();
    const auto read = awaitTask(library->waveformOf(media + u"/a.mov"_s));
    ASSERT_TRUE(read);
    // Read back from bytes, the level is a whole step of 1/255; the first answer above still had
    // the exact 0.5 / 255.
    EXPECT_DOUBLE_EQ((*read)[2], 1.0 / 255.0);
    EXPECT_TRUE(pipeline->calls.isEmpty());

    // A file elsewhere is keyed by its path as given; no sound gives none.
    put(root.filePath(u"elsewhere/b.wav"_s), 8, 9000);
    // Waveform data without any levels stands for a file with no sound.
    pipeline->waveformAnswer = [](const QString &) {
        return VideoPipelineResult<AudioWaveformData>(AudioWaveformData{});
    };
    EXPECT_EQ(awaitTask(library->waveformOf(root.filePath(u"elsewhere/b.wav"_s))), std::nullopt);
    // The missing result is not stored either: there is no cache file under the full path as key.
    EXPECT_FALSE(QFile::exists(cache + u'/'
                               + mediaCacheFileName(root.filePath(u"elsewhere/b.wav"_s), 8, 9000, u"wave")));
    EXPECT_EQ(awaitTask(library->waveformOf(media + u"/missing.mov"_s)), std::nullopt);
}

TEST_F(LocalMediaLibraryTest, ListingShowsVisibleFilesNewestFirst)
{
    // The times run against the order of creation and of names, so the expected list can come out
    // right just by sorting on mtime, 3000 before 2000 before 1000.
    putMedia(u"old.mov"_s, 1, 1000);
    putMedia(u"notes.txt"_s, 2, 3000);
    putMedia(u"voice.m4a"_s, 3, 2000);
    putMedia(u".hidden.mov"_s, 4, 4000);
    putMedia(u".clip.mov.part"_s, 4, 5000);
    ASSERT_TRUE(QDir(media).mkdir(u"sub.mov"_s));
    put(root.filePath(u"elsewhere/linked.mov"_s), 5, 6000);
    // The link's target is newer than every listed file, so it would stand first if links were
    // followed.
    ASSERT_TRUE(QFile::link(root.filePath(u"elsewhere/linked.mov"_s), media + u"/linked.mov"_s));
    const auto listed = awaitTask(library->list());
    // The file's name serves as its id and its mtime as createdMs. No durations are expected,
    // since nothing has been probed, and notes.txt is listed as video because it is not audio.
    const QList<SessionMediaItem> expected{
        {.id = u"notes.txt"_s, .name = u"notes.txt"_s, .size = 2, .kind = u"video"_s, .createdMs = 3000},
        {.id = u"voice.m4a"_s, .name = u"voice.m4a"_s, .size = 3, .kind = u"audio"_s, .createdMs = 2000},
        {.id = u"old.mov"_s, .name = u"old.mov"_s, .size = 1, .kind = u"video"_s, .createdMs = 1000},
    };
    EXPECT_EQ(listed, expected);
    // Listing must stay cheap: it reads folder and index but runs no tool.
    EXPECT_TRUE(pipeline->calls.isEmpty());

    const LocalMediaLibrary missing(
        root.filePath(u"nowhere"_s), cache, pipeline,
        LocalMediaLibrarySettings{.files = files, .timers = clock, .wallClock = clock});
    // A folder that does not exist gives an empty list, not a failure.
    EXPECT_TRUE(awaitTask(const_cast<LocalMediaLibrary &>(missing).list()).isEmpty());
}

TEST_F(LocalMediaLibraryTest, FilesForNames)
{
    const SessionMediaItem clip = item(u"id-1"_s, u"clip (1).mov"_s, 5);
    // A name from another device is reduced to the small ASCII set, with space and brackets turned
    // into underscores. fileFor below takes a local name as it stands.
    EXPECT_EQ(library->destinationFor(u"clip (1).mov"_s), media + u"/clip__1_.mov"_s);
    // The dot in front and ".part" behind keep an unfinished save out of the listing.
    EXPECT_EQ(library->beginSave(clip, u"phone"_s).value(), media + u"/.clip__1_.mov.part"_s);
    EXPECT_TRUE(library->playCacheFileFor(clip, u"phone"_s).endsWith(u"-clip__1_.mov"_s));
    EXPECT_TRUE(library->playCacheFileFor(clip, u"phone"_s).startsWith(cache + u"/play/"_s));
    EXPECT_EQ(library->fileFor(u"clip (1).mov"_s), media + u"/clip (1).mov"_s);

    // Names from another device never name the folder or a hidden file.
    for (const QString &name : {u""_s, u"."_s, u".."_s, u".secret.mov"_s}) {
        const QString destination = library->destinationFor(name);
        const QString inside = QFileInfo(destination).fileName();
        // The parent must be the media folder itself, which rules out both a step upwards through
        // ".." and the folder as its own destination.
        EXPECT_EQ(QFileInfo(destination).absolutePath(), media) << name.toStdString();
        EXPECT_FALSE(inside.startsWith(u'.')) << name.toStdString();
        EXPECT_FALSE(inside.isEmpty());
    }
}

TEST_F(LocalMediaLibraryTest, AnItemWithoutASafeNameIsSavedVisibleInsideTheFolder)
{
    QSignalSpy changed(library.get(), &LocalMediaLibrary::changes);
    for (const QString &name : {u".."_s, u"."_s, u""_s, u".hidden.mov"_s}) {
        // Each id differs, so the three names with nothing usable in them still get three
        // different files.
        const SessionMediaItem peer = item(u"id-"_s + name, name, 3);
        const auto part = library->beginSave(peer, u"phone"_s);
        ASSERT_TRUE(part.ok());
        EXPECT_EQ(QFileInfo(*part).absolutePath(), media) << name.toStdString();
        // save calls beginSave again for an item whose save is already open; asking twice must not
        // be an error.
        const auto saved = save(peer, u"phone"_s);
        ASSERT_TRUE(saved.ok()) << name.toStdString() << saved.error().message().toStdString();
        EXPECT_EQ(QFileInfo(*saved).absolutePath(), media);
        EXPECT_TRUE(QFileInfo(*saved).isFile()) << name.toStdString();
    }
    QStringList names;
    for (const SessionMediaItem &listed : awaitTask(library->list()))
        names.append(listed.name);
    names.sort();
    // Four visible files from four items: none was hidden and none took another's place.
    ASSERT_EQ(names.size(), 4) << names.join(u", "_s).toStdString();
    // Compares the last name with "item-" and its own remainder, which is a check of the first
    // five characters. "hidden.mov" sorts before these names.
    EXPECT_EQ(names.back(), u"item-"_s + names.back().mid(5));
    EXPECT_TRUE(names.contains(u"hidden.mov"_s));
    // One signal for each committed save; beginSave alone gives none.
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(LocalMediaLibraryTest, ASavedCopyIsFoundThroughTheIndexNeverByName)
{
    // A file of the user's that happens to share the item's name and size.
    putMedia(u"clip.mov"_s, 5, 1000);
    const SessionMediaItem clip = item(u"IMG_1"_s, u"clip.mov"_s, 5, 1'650'000'000'000);
    // Name and size agree with the file on disk, but without an index entry that links it to
    // device and id it is not taken for a copy.
    EXPECT_EQ(library->savedCopyOf(clip, u"phone"_s), std::nullopt);

    const auto first = save(clip, u"phone"_s);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(*first, media + u"/clip 2.mov"_s) << "the user's file stays";
    // Still the 'x' bytes from putMedia; the save would have written 's'.
    EXPECT_EQ(FileSystem::system()->read(media + u"/clip.mov"_s).value(), QByteArray(5, 'x'));
    EXPECT_EQ(library->savedCopyOf(clip, u"phone"_s), *first);
    EXPECT_EQ(library->savedCopyOf(clip, u"tablet"_s), std::nullopt) << "another device's item of that id";
    // Same device and id, but 6 bytes where the saved item had 5, so it counts as a changed item.
    EXPECT_EQ(library->savedCopyOf(item(u"IMG_1"_s, u"clip.mov"_s, 6), u"phone"_s), std::nullopt);

    // Saving it again replaces the saved copy, and its time is the item's.
    const auto second = save(clip, u"phone"_s, QByteArray("poster"));
    ASSERT_TRUE(second.ok());
    // The second save goes back to "clip 2.mov" and does not add a "clip 3.mov".
    EXPECT_EQ(*second, *first);
    const auto identity = FileSystem::system()->identify(*second);
    ASSERT_TRUE(identity.ok());
    // Nanoseconds divided by a million give the milliseconds in which the item states its time.
    EXPECT_EQ(identity->modifiedNs / 1'000'000, 1'650'000'000'000);
    // The picture handed to commitSave serves as the still, and no thumbnail has to be taken.
    EXPECT_EQ(awaitTask(library->stillFor(u"clip 2.mov"_s)), QByteArray("poster"));
    EXPECT_TRUE(QFile::exists(cache + u'/'
                              + mediaCacheFileName(u"clip 2.mov"_s, 5, 1'650'000'000'000, u"still")));
    EXPECT_TRUE(pipeline->calls.isEmpty());

    // A copy whose file changed size is no saved copy.
    putMedia(u"clip 2.mov"_s, 7, 1000);
    // The entry still says 5 bytes and the file now has 7, so the file on disk is checked as well
    // as the index.
    EXPECT_EQ(library->savedCopyOf(clip, u"phone"_s), std::nullopt);
}

TEST_F(LocalMediaLibraryTest, PlayCopiesOfTwoDevicesNeverMeet)
{
    const SessionMediaItem clip = item(u"IMG_1"_s, u"clip.mov"_s, 5);
    const QString phone = library->playCacheFileFor(clip, u"phone"_s);
    EXPECT_NE(phone, library->playCacheFileFor(clip, u"tablet"_s));
    EXPECT_NE(phone, library->playCacheFileFor(item(u"IMG_2"_s, u"clip.mov"_s, 5), u"phone"_s));
    // Size is not part of the play file's name: 5 and 9 bytes lead to the same path. Device and
    // item id are, as the two checks above show.
    EXPECT_EQ(phone, library->playCacheFileFor(item(u"IMG_1"_s, u"clip.mov"_s, 9), u"phone"_s));
    // 255 bytes is the usual limit for a single file name, so it is measured in UTF-8 and not in
    // characters.
    EXPECT_LE(QFileInfo(phone).fileName().toUtf8().size(), 255);
}

TEST_F(LocalMediaLibraryTest, SameNamedSavesKeepTheirOwnPartFilesAndLeftoversGo)
{
    // What an ended run left: the pull never writes over a file.
    put(media + u"/.clip.mov.part"_s, 3, 1000);
    // The two items share id and name on purpose; just the device and the size tell them apart.
    const SessionMediaItem fromPhone = item(u"IMG_1"_s, u"clip.mov"_s, 5);
    const SessionMediaItem fromTablet = item(u"IMG_1"_s, u"clip.mov"_s, 6);
    const auto phonePart = library->beginSave(fromPhone, u"phone"_s);
    ASSERT_TRUE(phonePart.ok());
    EXPECT_EQ(*phonePart, media + u"/.clip.mov.part"_s);
    EXPECT_FALSE(QFile::exists(*phonePart)) << "the leftover is gone";

    // The phone's save is still open, so the tablet gets another part name, which must be hidden
    // and end in ".part" as well.
    const auto tabletPart = library->beginSave(fromTablet, u"tablet"_s);
    ASSERT_TRUE(tabletPart.ok());
    EXPECT_NE(*tabletPart, *phonePart);
    EXPECT_TRUE(QFileInfo(*tabletPart).fileName().startsWith(u'.'));
    EXPECT_TRUE(tabletPart->endsWith(u".part"_s));

    // Different letters and lengths make it visible if one save ended up in the other's file.
    ASSERT_TRUE(FileSystem::system()->write(*phonePart, QByteArray(5, 'p')).ok());
    ASSERT_TRUE(FileSystem::system()->write(*tabletPart, QByteArray(6, 't')).ok());
    const auto phoneCopy = library->commitSave(*phonePart, fromPhone, u"phone"_s, std::nullopt);
    const auto tabletCopy = library->commitSave(*tabletPart, fromTablet, u"tablet"_s, std::nullopt);
    ASSERT_TRUE(phoneCopy.ok());
    ASSERT_TRUE(tabletCopy.ok());
    EXPECT_EQ(FileSystem::system()->read(*phoneCopy).value(), QByteArray(5, 'p'));
    EXPECT_EQ(FileSystem::system()->read(*tabletCopy).value(), QByteArray(6, 't'));
    // With the phone's save committed, the plain part name is free again and goes to the next one
    // who asks.
    EXPECT_EQ(library->beginSave(fromTablet, u"tablet"_s).value(), *phonePart) << "a committed save lets go";

    put(media + u"/.other.mov.part"_s, 3, 1000);
    // If the leftover cannot be removed, beginSave has to fail; handing out the path would point
    // the pull at a file that is already there.
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        return operation == u"remove" ? std::optional(std::errc::io_error) : std::nullopt;
    });
    const auto blocked = library->beginSave(item(u"IMG_2"_s, u"other.mov"_s, 3), u"phone"_s);
    ASSERT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.error().code, std::errc::io_error);
}

TEST_F(LocalMediaLibraryTest, CommitAndAbandonFailures)
{
    const SessionMediaItem clip = item(u"IMG_1"_s, u"clip.mov"_s, 5);
    const auto part = library->beginSave(clip, u"phone"_s);
    ASSERT_TRUE(part.ok());
    ASSERT_TRUE(FileSystem::system()->write(*part, "12345").ok());
    // The part file becomes the final file through a rename, so this fault stops the commit at its
    // last step on disk.
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        return operation == u"rename" ? std::optional(std::errc::io_error) : std::nullopt;
    });
    QSignalSpy changed(library.get(), &LocalMediaLibrary::changes);
    const auto committed = library->commitSave(*part, clip, u"phone"_s, std::nullopt);
    ASSERT_FALSE(committed.ok());
    EXPECT_EQ(committed.error().code, std::errc::io_error);
    // A failed commit leaves no entry and sends no signal, so nobody is told of a file that is not
    // there.
    EXPECT_EQ(library->index().find(u"clip.mov"_s), nullptr);
    EXPECT_EQ(changed.count(), 0);

    // From here on rename works again and remove fails, which is the call abandonSave depends on.
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        return operation == u"remove" ? std::optional(std::errc::io_error) : std::nullopt;
    });
    library->abandonSave(*part); // ignored
    files->setFault({});
    library->abandonSave(*part);
    library->abandonSave(*part); // already gone
    // The first abandon failed silently, the second removed the file, and the third found nothing
    // and was harmless.
    EXPECT_FALSE(QFile::exists(*part));

    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        return operation == u"create folder" ? std::optional(std::errc::read_only_file_system) : std::nullopt;
    });
    // beginSave makes the media folder ready itself, so a folder that cannot be created shows up
    // here and not at the first write.
    EXPECT_FALSE(library->beginSave(clip, u"phone"_s).ok());
}

TEST_F(LocalMediaLibraryTest, Importing)
{
    put(root.filePath(u"outside/a.mov"_s), 6, 1'234'567);
    put(root.filePath(u"outside/notes.txt"_s), 6, 1000);
    putMedia(u"here.mov"_s);
    QSignalSpy changed(library.get(), &LocalMediaLibrary::changes);

    // The same file is imported twice in a row: the second copy gets the name "a 2.mov" and does
    // not replace the first.
    EXPECT_EQ(awaitTask(library->importFile(root.filePath(u"outside/a.mov"_s))), MediaImportResult::ok);
    EXPECT_EQ(awaitTask(library->importFile(root.filePath(u"outside/a.mov"_s))), MediaImportResult::ok);
    EXPECT_EQ(awaitTask(library->importFile(root.filePath(u"outside/notes.txt"_s))),
              MediaImportResult::unsupported);
    EXPECT_EQ(awaitTask(library->importFile(media + u"/here.mov"_s)), MediaImportResult::alreadyHere);
    // The path takes a detour through ".." and still counts as inside the media folder, so paths
    // are not compared as plain text.
    EXPECT_EQ(awaitTask(library->importFile(support + u"/../support/media/here.mov"_s)),
              MediaImportResult::alreadyHere);
    // The suggested name is cleaned like a typed one: "con" is a reserved device name, so the file
    // becomes "_con.mp4".
    EXPECT_EQ(awaitTask(library->importFile(root.filePath(u"outside/a.mov"_s), u"con.mp4"_s)),
              MediaImportResult::ok);
    // Three imports succeeded; the unsupported file and the two already here sent no signal.
    EXPECT_EQ(changed.count(), 3);
    for (const QString &name : {u"a.mov"_s, u"a 2.mov"_s, u"_con.mp4"_s}) {
        const auto identity = FileSystem::system()->identify(media + u'/' + name);
        ASSERT_TRUE(identity.ok()) << name.toStdString();
        EXPECT_EQ(identity->size, 6);
        // The copies keep the time of their source instead of the time of the import.
        EXPECT_EQ(identity->modifiedNs / 1'000'000, 1'234'567) << name.toStdString();
    }
    EXPECT_TRUE(library->index().items().empty()) << "imports make no entry";

    // The copy is written by appending, so this fault breaks it off while the target is being
    // filled.
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        return operation == u"append" ? std::optional(std::errc::no_space_on_device) : std::nullopt;
    });
    EXPECT_EQ(awaitTask(library->importFile(root.filePath(u"outside/a.mov"_s))), MediaImportResult::failed);
    // "a 3.mov" would have been the next free name; a broken import must not leave a partial file
    // under it.
    EXPECT_FALSE(QFile::exists(media + u"/a 3.mov"_s));
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(LocalMediaLibraryTest, Renaming)
{
    struct Row {
        QString typed;
        std::optional<QString> result; ///< the file name after, none: refused
    };
    // A typed name without extension keeps the old one, so "taken" collides with taken.mov just as
    // the full name does. "x.MOV" changes case alone and is allowed, and "...." has nothing left
    // after cleaning.
    const Row rows[] = {
        {u"Holiday"_s, u"Holiday.mov"_s},        {u"x.MOV"_s, u"x.MOV"_s},   {u"x.mov"_s, u"x.mov"_s},
        {u"taken.mov"_s, std::nullopt},          {u"taken"_s, std::nullopt}, {u"...."_s, std::nullopt},
        {u"  sea: side  "_s, u"sea side.mov"_s},
    };
    for (const Row &row : rows) {
        // Each row starts from the same two files, whatever the row before did to them.
        QDir(media).removeRecursively();
        putMedia(u"x.mov"_s, 10, 8000);
        putMedia(u"taken.mov"_s);
        const auto result = library->rename(u"x.mov"_s, row.typed);
        if (!row.result) {
            EXPECT_EQ(result, std::nullopt) << row.typed.toStdString();
            EXPECT_TRUE(QFile::exists(media + u"/x.mov"_s));
            continue;
        }
        EXPECT_EQ(result, media + u'/' + *row.result) << row.typed.toStdString();
        // Reads the names as the folder spells them; on a disk that ignores case, a plain exists
        // check would accept x.mov for x.MOV.
        EXPECT_TRUE(QDir(media).entryList(QDir::Files).contains(*row.result)) << row.typed.toStdString();
        if (*row.result != u"x.mov") {
            library->rename(*row.result, u"x"_s);
        }
    }

    // The entry moves to the end under the new name and the caches follow.
    QDir(media).removeRecursively();
    putMedia(u"x.mov"_s, 10, 8000);
    putMedia(u"y.mov"_s, 10, 8000);
    // Starts the second half without what the rows above left in the old library's memory.
    library = makeLibrary();
    // x.mov is indexed before y.mov, so finding z.mov at position 1 afterwards shows that the
    // entry moved to the end.
    ASSERT_TRUE(awaitTask(library->factsFor(u"x.mov"_s)));
    ASSERT_TRUE(awaitTask(library->factsFor(u"y.mov"_s)));
    ASSERT_TRUE(awaitTask(library->stillFor(u"x.mov"_s)));
    ASSERT_TRUE(awaitTask(library->waveformOf(media + u"/x.mov"_s)));
    QSignalSpy changed(library.get(), &LocalMediaLibrary::changes);
    ASSERT_EQ(library->rename(u"x.mov"_s, u"z"_s), media + u"/z.mov"_s);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(library->index().items().size(), 2u);
    EXPECT_EQ(library->index().items()[1].first, u"z.mov"_s);
    EXPECT_TRUE(indexText().endsWith(
        R"("z.mov":{"size":10,"mtime":8000,"dur":10000,"w":640,"h":360,"video":true}}})"));
    // The file name is part of the hashed key, so both cache files need new names of their own;
    // size and mtime stay at 10 and 8000.
    for (const QStringView kind : {u"still", u"wave"}) {
        EXPECT_TRUE(QFile::exists(cache + u'/' + mediaCacheFileName(u"z.mov"_s, 10, 8000, kind)));
        EXPECT_FALSE(QFile::exists(cache + u'/' + mediaCacheFileName(u"x.mov"_s, 10, 8000, kind)));
    }
    pipeline->calls.clear();
    EXPECT_EQ(awaitTask(library->stillFor(u"z.mov"_s)), QByteArray("PNG"));
    EXPECT_TRUE(awaitTask(library->waveformOf(media + u"/z.mov"_s)));
    // Still and levels came from the renamed cache files or from memory; a rename costs no tool
    // run.
    EXPECT_TRUE(pipeline->calls.isEmpty());

    // On a disk that tells case apart, another file may hold the new
    // spelling: it is not replaced.
    putMedia(u"Z.MOV"_s, 3, 8000);
    EXPECT_EQ(library->rename(u"z.mov"_s, u"Z.MOV"_s), std::nullopt);
    // Three bytes are the ones just put there; z.mov has ten and would have shown if it had
    // replaced the file.
    EXPECT_EQ(FileSystem::system()->read(media + u"/Z.MOV"_s).value().size(), 3);

    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        return operation == u"rename" ? std::optional(std::errc::io_error) : std::nullopt;
    });
    EXPECT_EQ(library->rename(u"z.mov"_s, u"w"_s), std::nullopt);
    // Still the one signal of the rename to z.mov: neither the refused nor the failed rename
    // announced anything.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(LocalMediaLibraryTest, ForgettingDropsWhatIsKnownButKeepsTheFile)
{
    putMedia(u"a.mov"_s);
    // Fills the index and the still's cache file, so there is something to forget and something
    // that must stay.
    ASSERT_TRUE(awaitTask(library->stillFor(u"a.mov"_s)));
    QSignalSpy changed(library.get(), &LocalMediaLibrary::changes);
    library->forget(u"a.mov"_s);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(indexText(), QByteArray(R"({"files":{}})"));
    EXPECT_TRUE(QFile::exists(media + u"/a.mov"_s));
    // The still is read again (from its cache file, which stays).
    pipeline->calls.clear();
    EXPECT_EQ(awaitTask(library->stillFor(u"a.mov"_s)), QByteArray("PNG"));
    // Memory was dropped, but the cache file's name depends on name, size and mtime, none of which
    // changed, so it is found again.
    EXPECT_TRUE(pipeline->calls.isEmpty());
}

TEST_F(LocalMediaLibraryTest, PruningDeletesPlayCopiesOlderThanAWeek)
{
    // Ages are counted from the virtual clock, the same one the library gets as its wall clock, so
    // the test does not depend on the real date.
    const qint64 now = clock->currentUtc().millisecondsSinceEpoch();
    put(cache + u"/play/eight.mov"_s, 1, now - 8 * dayMs);
    put(cache + u"/play/six.mov"_s, 1, now - 6 * dayMs);
    // Exactly seven days old is the edge: this copy stays, as the age has to be more than a week.
    put(cache + u"/play/week.mov"_s, 1, now - 7 * dayMs);
    // Far older than a week but outside the play folder, so pruning must not reach it.
    put(cache + u"/elsewhere.mov"_s, 1, now - 30 * dayMs);
    // The wrapper gives awaitTask a task with a value. The lambda object lives until the whole
    // statement ends, so its captured `this` stays valid while the coroutine runs.
    awaitTask([this]() -> QCoro::Task<bool> {
        co_await library->prunePlayCache();
        co_return true;
    }());
    EXPECT_EQ(QDir(cache + u"/play"_s).entryList(QDir::Files, QDir::Name),
              (QStringList{u"six.mov"_s, u"week.mov"_s}));
    EXPECT_TRUE(QFile::exists(cache + u"/elsewhere.mov"_s));

    // A failure ends the pruning quietly.
    put(cache + u"/play/old1.mov"_s, 1, now - 9 * dayMs);
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        return operation == u"remove" ? std::optional(std::errc::io_error) : std::nullopt;
    });
    awaitTask([this]() -> QCoro::Task<bool> {
        co_await library->prunePlayCache();
        co_return true;
    }());
    // The copy is nine days old and due to go; the failed removal leaves it in place, and the
    // awaited call still came to its end.
    EXPECT_TRUE(QFile::exists(cache + u"/play/old1.mov"_s));
}

} // namespace
