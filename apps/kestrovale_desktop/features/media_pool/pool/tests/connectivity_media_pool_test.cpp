/*
 * Runs the pool against a scripted hub, a real library in a temporary folder, a fake host and
 * virtual time. A test asks the pool for a save, an export or an original, answers the recorded
 * pull through the hub, and moves the clock where the pool still has a poster to wait for. It then
 * checks the job's state, the events heard and the files on disk. Signals and endings that are
 * queued arrive only when the event loop is run by hand. Tests with a table use a new item id for
 * each row, so that no row joins or finds the save of an earlier one.
 */
#include "kestrovale/media_pool/connectivity_media_pool.h"

#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/editor/testing/fake_video_pipeline.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/media_pool/testing/scripted_media_hub.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {
namespace {

using testing::awaitTask;
using testing::TestFixture;
using testing::VirtualClock;

// The default size of 6 matches the six bytes of "abcdef" that the tests deliver, so such a file
// counts as whole and its progress ends at 1.0.
SessionMediaItem clip(const QString &id, qint64 size = 6)
{
    return SessionMediaItem{.id = id,
                            .name = id,
                            .size = size,
                            .kind = u"video"_s,
                            .durationMs = 1000,
                            .createdMs = 1'700'000'000'000};
}

/// Starts the task now; the test reads its value once it has ended.
template <typename T>
std::shared_ptr<std::optional<T>> begin(QCoro::Task<T> task)
{
    auto into = std::make_shared<std::optional<T>>();
    // The lambda captures nothing and takes the task and the result as parameters. Parameters are
    // kept in the coroutine's frame, while captures would be gone with the lambda once `begin`
    // returns.
    const auto run = [](QCoro::Task<T> running, std::shared_ptr<std::optional<T>> out) -> QCoro::Task<void> {
        out->emplace(co_await std::move(running));
    };
    detach(run(std::move(task), into));
    return into;
}

// Members are destroyed in reverse order, so the pool goes first, then the host, library and hub
// it was built from, and the temporary folder last. Keep `pool` at the end and `root` at the
// start.
class ConnectivityMediaPoolTest : public TestFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(awaitTask(library.ensureReady()).ok());
    }

    void TearDown() override
    {
        // Pulls still open end, and posters still on their way get their
        // answer, before the pool goes.
        for (auto &pull : hub.pulls)
            if (pull.events)
                pull.events(MediaTransferFailed{u"cancelled"_s});
        // A minute is longer than the longest poster delay set in these tests, which is three
        // seconds.
        clock->advance(1min);
        QCoreApplication::processEvents();
    }

    QString mediaFolder() const { return root.path() + u"/media"_s; }

    QTemporaryDir root;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    testing::ScriptedMediaHub hub{clock};
    LocalMediaLibrary library{root.path() + u"/media"_s, root.path() + u"/media_cache"_s,
                              std::make_shared<testing::FakeVideoPipeline>(),
                              LocalMediaLibrarySettings{.timers = clock, .wallClock = clock}};
    testing::FakeHost host;
    ConnectivityMediaPool pool{hub, library,
                               MediaFileActions(MethodChannel(host.engineEnd(), u"kestrovale/media_files"_s)),
                               ConnectivityMediaPoolSettings{.timers = clock}};
};

// A save is known by device and item together: asking twice for one pair gives the same job, while
// a change of either gives a new one.
TEST_F(ConnectivityMediaPoolTest, SavesAreJoinedPerDeviceAndItem)
{
    QSignalSpy changes(&pool, &ConnectivityMediaPool::changes);
    const auto first = pool.saveMedia(u"phone"_s, clip(u"a.mov"_s));
    EXPECT_EQ(pool.saveMedia(u"phone"_s, clip(u"a.mov"_s)), first);
    EXPECT_EQ(pool.saveInFlight(u"phone"_s, clip(u"a.mov"_s)), first);
    const auto otherDevice = pool.saveMedia(u"tablet"_s, clip(u"a.mov"_s));
    const auto otherItem = pool.saveMedia(u"phone"_s, clip(u"b.mov"_s));
    EXPECT_NE(otherDevice, first);
    EXPECT_NE(otherItem, first);
    // Four calls to `saveMedia` made three pulls, as the second call joined the first.
    ASSERT_EQ(hub.pulls.size(), 3u);
    // The start is told once the caller holds its job, not inside the call.
    EXPECT_EQ(changes.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 3);

    hub.deliver(0, "abcdef");
    // Virtual time moves only when told to. The poster delay is zero here, so an advance of zero
    // is enough for it to fall due.
    clock->advance(0ms);
    ASSERT_TRUE(std::holds_alternative<MediaSaveDone>(first->state()));
    const QString saved = std::get<MediaSaveDone>(first->state()).path;
    EXPECT_EQ(QFileInfo(saved).absolutePath(), QFileInfo(mediaFolder()).absoluteFilePath());
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "abcdef");
    EXPECT_EQ(pool.saveInFlight(u"phone"_s, clip(u"a.mov"_s)), nullptr);
    // The library tells of the new file, the pool of the save's end.
    EXPECT_EQ(changes.count(), 5);
    EXPECT_EQ(pool.savedPathOf(u"phone"_s, clip(u"a.mov"_s)), saved);
    // The other two still run, each under its own key.
    EXPECT_EQ(pool.saveInFlight(u"tablet"_s, clip(u"a.mov"_s)), otherDevice);
    EXPECT_EQ(pool.saveInFlight(u"phone"_s, clip(u"b.mov"_s)), otherItem);
    // Asking again after the end starts a new save.
    EXPECT_NE(pool.saveMedia(u"phone"_s, clip(u"a.mov"_s)), first);
    EXPECT_EQ(hub.pulls.size(), 4u);
}

// Each row plays one course of a pull and lists the fractions the job must show on the way, and
// whether it ends with a file. A fraction of 1.0 alone does not make a save: only the done event
// does.
TEST_F(ConnectivityMediaPoolTest, WhatAPullReportsBecomesTheJobsStates)
{
    using Script = std::function<void(testing::ScriptedMediaHub::Pull &)>;
    const struct {
        const char *name;
        bool connected;
        Script script;
        std::vector<double> fractions;
        bool saved;
    } rows[] = {
        {"fractions clamped to one",
         true,
         [](testing::ScriptedMediaHub::Pull &p) {
             QFile f(p.file);
             (void)f.open(QIODevice::WriteOnly);
             f.write("abcdef");
             f.close();
             p.events(MediaTransferProgress{3, 6});
             // 12 of 6 bytes would be 2.0, which `transferFraction` cuts to 1.0.
             p.events(MediaTransferProgress{12, 6});
             p.events(MediaTransferDone{});
         },
         {0.5, 1.0},
         true},
        {"an empty total counts as nothing yet",
         true,
         [](testing::ScriptedMediaHub::Pull &p) {
             // With a total of 0 there is nothing to divide by, so the fraction stays at 0.0
             // although 10 bytes came.
             p.events(MediaTransferProgress{10, 0});
             p.events(MediaTransferFailed{u"integrity check failed"_s});
         },
         {0.0},
         false},
        {"a failed pull",
         true,
         [](testing::ScriptedMediaHub::Pull &p) {
             p.events(MediaTransferProgress{2, 6});
             p.events(MediaTransferFailed{u"unexpected chunk offset 4"_s});
         },
         {2.0 / 6},
         false},
        {"a stream ending without done",
         true,
         [](testing::ScriptedMediaHub::Pull &p) {
             p.events(MediaTransferProgress{6, 6});
             // Dropping the sink destroys the `PullEnd` it holds, whose destructor queues the
             // ending with false. The event loop has to run once before the save hears of it.
             p.events = nullptr;
             QCoreApplication::processEvents();
         },
         {1.0},
         false},
        {"a device that is not connected", false, [](testing::ScriptedMediaHub::Pull &) {}, {}, false},
    };
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        hub.connected = row.connected;
        const SessionMediaItem item = clip(u"clip%1.mov"_s.arg(++n));
        const auto job = pool.saveMedia(u"phone"_s, item);
        std::vector<double> fractions;
        // Connecting after `saveMedia` loses no fraction, because progress is sent only by the
        // row's script further down. The final state is not a running one, so it adds nothing to
        // the list.
        QObject::connect(job.get(), &MediaSaveJob::stateChanged, job.get(), [&] {
            if (const auto *running = std::get_if<MediaSaveRunning>(&job->state()))
                fractions.push_back(running->fraction);
        });
        const auto completed = begin(job->completion());
        // The hub does not record a pull for an unlinked device, so `back()` would give the pull
        // of the row before.
        if (row.connected) {
            ASSERT_FALSE(hub.pulls.empty());
            row.script(hub.pulls.back());
        }
        clock->advance(0ms);
        // The outer optional tells that the task has ended, the inner one whether it gave a path.
        ASSERT_TRUE(completed->has_value());
        EXPECT_EQ(fractions, row.fractions);
        EXPECT_EQ(std::holds_alternative<MediaSaveDone>(job->state()), row.saved);
        EXPECT_EQ(completed->value().has_value(), row.saved);
        EXPECT_EQ(pool.saveInFlight(u"phone"_s, item), nullptr);
        // No partial file is left behind, whatever the outcome.
        const QStringList hidden = QDir(mediaFolder()).entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : hidden)
            EXPECT_FALSE(name.endsWith(u".part"_s)) << name.toStdString();
    }
}

// A poster that comes within two seconds is kept as the saved file's still; after that the save
// ends without it.
TEST_F(ConnectivityMediaPoolTest, ASaveWaitsTwoSecondsForThePoster)
{
    // `keptAsStill` is also whether the job is over after 1999 ms. With a delay of 1 s the poster
    // is there by then; with 3 s the job still waits, and ends one millisecond later at the limit
    // of 2000 ms.
    const struct {
        std::chrono::milliseconds posterDelay;
        bool keptAsStill;
    } rows[] = {{1s, true}, {3s, false}};
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.posterDelay.count());
        hub.posterDelay = row.posterDelay;
        const SessionMediaItem item = clip(u"poster%1.mov"_s.arg(++n));
        const auto job = pool.saveMedia(u"phone"_s, item);
        hub.deliver(hub.pulls.size() - 1, "abcdef");
        clock->advance(1999ms);
        EXPECT_EQ(job->isCompleted(), row.keptAsStill);
        clock->advance(1ms);
        ASSERT_TRUE(std::holds_alternative<MediaSaveDone>(job->state()));
        const QString saved = std::get<MediaSaveDone>(job->state()).path;
        const auto still = awaitTask(library.stillFor(QFileInfo(saved).fileName()));
        EXPECT_EQ(still == std::optional<QByteArray>(QByteArray("POSTER")), row.keptAsStill);
        // Brings the row to four seconds in all, so the poster that takes three arrives before the
        // row ends and not in later work.
        clock->advance(2s);
    }
}

// An export asked for during a save of the same item waits for that save and gives its path.
// Without one it starts its own pull, and a failure comes out as an empty path, not as an error.
TEST_F(ConnectivityMediaPoolTest, ExportJoinsTheRunningSave)
{
    const auto job = pool.saveMedia(u"phone"_s, clip(u"a.mov"_s));
    const auto exported = begin(pool.exportMedia(u"phone"_s, clip(u"a.mov"_s)));
    // Still one pull, so the export did not fetch the file a second time.
    EXPECT_EQ(hub.pulls.size(), 1u);
    hub.deliver(0, "abcdef");
    clock->advance(0ms);
    ASSERT_TRUE(exported->has_value());
    EXPECT_EQ(**exported, std::get<MediaSaveDone>(job->state()).path);

    const auto failed = begin(pool.exportMedia(u"phone"_s, clip(u"b.mov"_s)));
    ASSERT_EQ(hub.pulls.size(), 2u);
    hub.pulls[1].events(MediaTransferFailed{u"integrity check failed"_s});
    clock->advance(0ms);
    ASSERT_TRUE(failed->has_value());
    EXPECT_EQ(**failed, std::nullopt);
}

/// What one listener of `ensureOriginal` heard.
struct Heard {
    std::vector<ProxyPullProgress> events;
    ConnectivityMediaPool::OriginalSink sink()
    {
        // The sink holds a pointer to this object, so a `Heard` must stay where it is for as long
        // as the pool may call it.
        return [this](const ProxyPullProgress &event) { events.push_back(event); };
    }
};

// Both local sources answer inside the call to `ensureOriginal`, so the events are checked with no
// clock or event loop in between.
TEST_F(ConnectivityMediaPoolTest, OriginalsComeFromASavedCopyOrAWholeCacheFileWithoutAPull)
{
    const auto job = pool.saveMedia(u"phone"_s, clip(u"saved.mov"_s));
    hub.deliver(0, "abcdef");
    clock->advance(0ms);
    const QString saved = std::get<MediaSaveDone>(job->state()).path;

    const QString cached = library.playCacheFileFor(clip(u"cached.mov"_s), u"phone"_s);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(cached).path()));
    QFile file(cached);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Six bytes, the same as the item's size, so the cache file passes as whole. The test below
    // writes three bytes and gets a pull instead.
    file.write("123456");
    file.close();

    const struct {
        SessionMediaItem item;
        QString path;
    } rows[] = {{clip(u"saved.mov"_s), saved}, {clip(u"cached.mov"_s), cached}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.item.id.toStdString());
        Heard heard;
        pool.ensureOriginal(u"phone"_s, row.item, heard.sink());
        EXPECT_EQ(heard.events, (std::vector<ProxyPullProgress>{ProxyPullReady{row.path, true}}));
    }
    // The one pull is that of the save at the top; neither original added another.
    EXPECT_EQ(hub.pulls.size(), 1u);
}

// Listeners for one device and item share a pull into a ".part" file, which takes the place of the
// target once the pull is done.
TEST_F(ConnectivityMediaPoolTest, AnOriginalIsFetchedOncePerItemIntoItsOwnCacheFile)
{
    // A cache file of another size is no copy of this item.
    const SessionMediaItem item = clip(u"take.mov"_s);
    const QString target = library.playCacheFileFor(item, u"phone"_s);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    QFile stale(target);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old");
    stale.close();

    Heard first;
    Heard second;
    Heard gone;
    pool.ensureOriginal(u"phone"_s, item, first.sink());
    const auto leaving = pool.ensureOriginal(u"phone"_s, item, gone.sink());
    pool.ensureOriginal(u"phone"_s, item, second.sink());
    // The same name on another device is another item with another file.
    Heard other;
    pool.ensureOriginal(u"tablet"_s, item, other.sink());
    // The three requests for the phone share the first pull, and the tablet's request makes the
    // second.
    ASSERT_EQ(hub.pulls.size(), 2u);
    EXPECT_EQ(hub.pulls[0].file, target + u".part"_s);
    EXPECT_NE(hub.pulls[1].file, hub.pulls[0].file);

    // One listener leaves before any event is sent, which must not stop the pull for the two that
    // stay.
    pool.stopListening(leaving);
    hub.deliver(0, "abcdef");
    // `deliver` reports 6 of 6 bytes and then done, which listeners hear as a fraction of 1.0 and
    // a ready event with the final path, not the ".part" one.
    const std::vector<ProxyPullProgress> expected{ProxyPullTransferring{1.0}, ProxyPullReady{target, true}};
    EXPECT_EQ(first.events, expected);
    EXPECT_EQ(second.events, expected);
    EXPECT_TRUE(gone.events.empty());
    QFile fetched(target);
    ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
    EXPECT_EQ(fetched.readAll(), "abcdef");
    EXPECT_FALSE(QFileInfo::exists(target + u".part"_s));

    hub.pulls[1].events(MediaTransferFailed{u"integrity check failed"_s});
    // Listeners hear the pool's own fixed words, not the reason the hub gave.
    EXPECT_EQ(other.events, (std::vector<ProxyPullProgress>{ProxyPullFailed{u"transfer failed"_s}}));
    EXPECT_FALSE(QFileInfo::exists(hub.pulls[1].file));

    // Now whole, the copy answers without another pull.
    Heard again;
    pool.ensureOriginal(u"phone"_s, item, again.sink());
    EXPECT_EQ(again.events, (std::vector<ProxyPullProgress>{ProxyPullReady{target, true}}));
    EXPECT_EQ(hub.pulls.size(), 2u);
}

// With its last listener gone the pull still runs to its end, and the file is put in the cache,
// where a later request can find it.
TEST_F(ConnectivityMediaPoolTest, AFetchWhoseListenersAllLeftStillEndsInPlace)
{
    const SessionMediaItem item = clip(u"left.mov"_s);
    Heard heard;
    pool.stopListening(pool.ensureOriginal(u"phone"_s, item, heard.sink()));
    hub.deliver(0, "abcdef");
    EXPECT_TRUE(heard.events.empty());
    EXPECT_TRUE(QFileInfo::exists(library.playCacheFileFor(item, u"phone"_s)));
}

// Only a good answer from the host makes the pool forget where the item was saved. With no handler
// or an error the file has not moved, so the path must still be found.
TEST_F(ConnectivityMediaPoolTest, TrashForgetsTheItemOnlyWhenTheHostMovedIt)
{
    const struct {
        const char *name;
        std::function<void(testing::FakeHost &)> serve;
        bool trashed;
    } rows[] = {
        {"no handler", [](testing::FakeHost &) {}, false},
        {"a platform error",
         [](testing::FakeHost &h) { h.fail(u"kestrovale/media_files"_s, u"trash"_s, u"E_ABORT"_s, u"no"_s); },
         false},
        {"moved",
         [](testing::FakeHost &h) {
             h.answer(u"kestrovale/media_files"_s, u"trash"_s,
                      [](const Value &) { return MethodResult::ok(true); });
         },
         true},
    };
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const SessionMediaItem device = clip(u"trash%1.mov"_s.arg(++n));
        const auto job = pool.saveMedia(u"phone"_s, device);
        hub.deliver(hub.pulls.size() - 1, "abcdef");
        clock->advance(0ms);
        const QString saved = std::get<MediaSaveDone>(job->state()).path;
        const QString name = QFileInfo(saved).fileName();
        // The local item goes by the saved file's name, while `device` keeps the id the phone
        // knows it by.
        const SessionMediaItem local{.id = name, .name = name, .size = 6, .kind = u"video"_s};

        row.serve(host);
        EXPECT_EQ(awaitTask(pool.trashLocal(local)), row.trashed);
        // The index entry is what ties the file to the device's item.
        EXPECT_EQ(pool.savedPathOf(u"phone"_s, device).has_value(), !row.trashed);
        // Takes this row's handler away, so that it cannot answer in place of the next one.
        host.removeChannel(u"kestrovale/media_files"_s);
    }
}

// Results come in the order of the paths given, and one that fails does not stop those after it.
TEST_F(ConnectivityMediaPoolTest, ImportsRunInOrderWithOneResultEach)
{
    const QString outside = root.path() + u"/outside"_s;
    ASSERT_TRUE(QDir().mkpath(outside));
    QFile file(outside + u"/take.mov"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    // Neither the text file nor the last clip exists on disk, yet they get different results: the
    // kind of file is judged first, so a missing text file is unsupported and not failed.
    const auto results = awaitTask(pool.importFiles({outside + u"/take.mov"_s, outside + u"/notes.txt"_s,
                                                     outside + u"/missing.mov"_s}));
    EXPECT_EQ(results,
              (QList<MediaImportResult>{MediaImportResult::ok, MediaImportResult::unsupported,
                                        MediaImportResult::failed}));
    // The new name is given without an ending, and the file keeps its ".mov".
    EXPECT_TRUE(awaitTask(pool.renameLocal(clip(u"take.mov"_s), u"Interview"_s)));
    EXPECT_TRUE(QFileInfo::exists(mediaFolder() + u"/Interview.mov"_s));
    EXPECT_FALSE(awaitTask(pool.renameLocal(clip(u"gone.mov"_s), u"Other"_s)));
}

} // namespace
} // namespace kestrovale
