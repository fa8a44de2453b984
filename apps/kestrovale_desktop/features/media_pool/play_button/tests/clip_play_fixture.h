/*
 * Gives the play tests a real pool and library over a scripted hub, a fake video pipeline and a
 * virtual clock, so that a test decides when bytes, progress and timers arrive. Transfers show up
 * in hub.pulls and playable streams in hub.playables, and the test answers them by index. Players
 * asked for land in player.opened and stay open until closed. Since nothing moves on by itself, a
 * test calls settle() before it checks anything that is queued.
 */
#pragma once

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/editor/testing/fake_video_pipeline.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/media_pool/clip_play_state.h"
#include "kestrovale/media_pool/connectivity_media_pool.h"
#include "kestrovale/media_pool/testing/scripted_media_hub.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <vector>

namespace kestrovale::testing {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

/// A player that stays open until the test closes it, keeping what it was
/// asked to open.
class ScriptedPlayer
{
public:
    struct Opened {
        MediaPlayerRequest request;
        std::shared_ptr<InlineOneShot<bool>> closed;
    };

    // The returned function holds a bare pointer to this player, so the player must outlive the
    // states and buttons given it.
    MediaPlayerOpener opener()
    {
        return [this](MediaPlayerRequest request) { return open(std::move(request)); };
    }

    void close(std::size_t index) { opened.at(index).closed->complete(true); }

    std::vector<Opened> opened;

private:
    // Records the request before it first waits, so a test sees it in opened as soon as the opener
    // has been called. The local share of closed keeps it alive while the vector grows.
    QCoro::Task<void> open(MediaPlayerRequest request)
    {
        const auto closed = InlineOneShot<bool>::make();
        opened.push_back({std::move(request), closed});
        auto waiting = closed->wait();
        co_await waiting;
    }
};

// The id doubles as the name. The default size of 6 matches the bytes "abcdef" that the tests
// deliver; tests sending "abcde" pass 5.
inline SessionMediaItem deviceClip(const QString &id, const QString &kind, qint64 size = 6)
{
    return SessionMediaItem{.id = id,
                            .name = id,
                            .size = size,
                            .kind = kind,
                            .durationMs = 1000,
                            .createdMs = 1'700'000'000'000};
}

/// A pool over a scripted hub with one linked device, "phone", and a
/// library in a temporary folder.
class ClipPlayFixture : public TestFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(awaitTask(library.ensureReady()).ok());
    }

    // Ends transfers and players a test left hanging, then settles, so that waiting coroutines
    // finish while the pool, hub and library still exist.
    void TearDown() override
    {
        for (auto &pull : hub.pulls)
            if (pull.events)
                pull.events(MediaTransferFailed{u"cancelled"_s});
        for (auto &open : player.opened)
            if (!open.closed->isCompleted())
                open.closed->complete(true);
        settle();
    }

    /// Lets queued work and virtual timers run.
    void settle()
    {
        // Timers due now run first, then posted events, then the timers those events have just
        // set.
        clock->advance(0ms);
        QCoreApplication::processEvents();
        clock->advance(0ms);
    }

    /// Saves the phone's item into the library, as a finished save leaves it.
    QString saveCopy(const SessionMediaItem &item, const QByteArray &bytes)
    {
        const auto job = pool.saveMedia(u"phone"_s, item);
        // The save has just started its transfer, so the last pull is the one to answer.
        hub.deliver(hub.pulls.size() - 1, bytes);
        settle();
        const auto saved = pool.savedPathOf(u"phone"_s, item);
        EXPECT_TRUE(saved.has_value());
        return saved.value_or(QString());
    }

    /// A whole play-cache copy of the item, found without a transfer.
    QString cacheCopy(const SessionMediaItem &item)
    {
        const QString path = library.playCacheFileFor(item, u"phone"_s);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Exactly item.size bytes, so that the copy counts as whole. The file is closed when the
        // function returns, before the caller uses the path.
        file.write(QByteArray(item.size, 'x'));
        return path;
    }

    ClipPlayStateSettings settingsFor(const SessionMediaItem &item)
    {
        return ClipPlayStateSettings{.pool = &pool,
                                     .deviceId = u"phone"_s,
                                     .item = item,
                                     .title = u"Take 1"_s,
                                     .openPlayer = player.opener()};
    }

    // The order of these members matters: the library is built from the folder, pipeline and clock
    // above it, and the pool from the hub, library and host. Destruction runs the other way, so
    // the folder is removed last.
    QTemporaryDir root;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    ScriptedMediaHub hub{clock};
    std::shared_ptr<FakeVideoPipeline> pipeline = std::make_shared<FakeVideoPipeline>();
    LocalMediaLibrary library{root.path() + u"/media"_s, root.path() + u"/media_cache"_s, pipeline,
                              LocalMediaLibrarySettings{.timers = clock, .wallClock = clock}};
    FakeHost host;
    ConnectivityMediaPool pool{hub, library,
                               MediaFileActions(MethodChannel(host.engineEnd(), u"kestrovale/media_files"_s)),
                               ConnectivityMediaPoolSettings{.timers = clock}};
    ScriptedPlayer player;
};

} // namespace kestrovale::testing
