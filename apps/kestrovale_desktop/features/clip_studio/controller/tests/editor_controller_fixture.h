#pragma once

#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/editor/testing/fake_video_pipeline.h"
#include "kestrovale/editor/testing/fake_video_playback_controller.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QList>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

namespace kestrovale::testing {

inline std::chrono::microseconds ms(qint64 milliseconds)
{
    return std::chrono::milliseconds(milliseconds);
}

/// A source with probed facts: a video of the given length unless told.
inline MediaSource sourceOf(const QString &id, qint64 durationMs, MediaKind kind = MediaKind::video,
                            std::optional<TimeRange> trim = {})
{
    MediaSource source;
    source.id = id;
    source.path = QStringLiteral("/media/") + id + QStringLiteral(".mp4");
    source.kind = kind;
    VideoMetadata facts;
    facts.duration = ms(durationMs);
    facts.hasVideo = kind == MediaKind::video;
    facts.hasAudio = true;
    facts.width = kind == MediaKind::video ? 1280 : 0;
    facts.height = kind == MediaKind::video ? 720 : 0;
    facts.fps = 25;
    source.metadata = facts;
    source.trim = trim;
    return source;
}

inline EditorProject projectOf(QList<MediaSource> sources)
{
    EditorProject project;
    project.sources = std::move(sources);
    return project;
}

/// A controller over a scripted pipeline and scripted players, in virtual
/// time. Each player the controller makes reports the length of the file it
/// opens, as the real one does once ready.
class EditorControllerTest : public TestFixture
{
protected:
    void make(EditorProject project)
    {
        DesktopEditorControllerSettings settings;
        settings.pipeline = pipeline;
        settings.makePlayer = [this]() -> std::unique_ptr<VideoPlaybackController> {
            auto player = std::make_unique<FakeVideoPlaybackController>();
            if (holdNextOpen)
                player->holdOpen();
            player->setDuration(nextPlayerDuration);
            player->setState(nextPlayerState);
            players << QPointer<FakeVideoPlaybackController>(player.get());
            return player;
        };
        settings.wallClock = clock;
        settings.timers = clock;
        settings.activity = &activity;
        controller = std::make_unique<DesktopEditorController>(std::move(project), std::move(settings));
        QObject::connect(controller.get(), &Observable::changed, [this] { ++notifications; });
    }

    /// Runs a task that the fakes finish at once, and the calls it queued.
    template <typename T>
    T run(QCoro::Task<T> task)
    {
        return awaitTask(std::move(task));
    }
    void run(QCoro::Task<void> task) { QCoro::waitFor(std::move(task)); }

    /// Selects a source, its player reporting the source's probed length.
    void selectReady(const QString &id)
    {
        const auto source = controller->project().sourceById(id);
        ASSERT_TRUE(source.has_value());
        nextPlayerDuration = source->metadata->duration;
        run(controller->select(id));
        ASSERT_EQ(controller->selectedId(), id);
    }

    /// Delivers the queued calls (the advance to the next clip).
    static void deliverQueued() { QCoreApplication::sendPostedEvents(); }

    FakeVideoPlaybackController *currentPlayer() const
    {
        return qobject_cast<FakeVideoPlaybackController *>(controller->player());
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<FakeVideoPipeline> pipeline = std::make_shared<FakeVideoPipeline>();
    DesktopActivity activity;
    std::unique_ptr<DesktopEditorController> controller;
    QList<QPointer<FakeVideoPlaybackController>> players;
    std::chrono::microseconds nextPlayerDuration{0};
    bool holdNextOpen = false;
    PlaybackState nextPlayerState = PlaybackState::ready;
    int notifications = 0;
};

} // namespace kestrovale::testing
