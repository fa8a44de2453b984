/*
 * Builds the clip editor's screen for widget tests, with fakes in place of media work, players,
 * file dialogs and time. A test scripts `pipeline`, `dialogs` or `clock` first, then calls
 * `open()`, which makes the controller, sets up the window and puts the view in it. After that it
 * drives the screen through `select()` and `part()`, and reads back what the fakes recorded. The
 * controller is shared by the view and the test, so the view has to go first at the end.
 */
#pragma once

#include "kestrovale/clip_studio/clip_studio_view.h"
#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/testing/fake_video_pipeline.h"
#include "kestrovale/editor/testing/fake_video_playback_controller.h"
#include "kestrovale/editor/testing/probed_video.h"
#include "kestrovale/l10n/localization_scope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QWidget>

#include <chrono>
#include <memory>

namespace kestrovale::testing {

// The conversion to the finer unit is implicit and loses nothing: `ms(10'000)` is 10,000,000
// microseconds.
inline std::chrono::microseconds ms(qint64 milliseconds)
{
    return std::chrono::milliseconds(milliseconds);
}

/// The scripted pipeline with the stills it was asked for and a small
/// picture (or a set failure) as their answer.
class StillRecordingPipeline final : public VideoPipeline
{
public:
    struct Still {
        QString path;
        int maxWidth = 0;
        std::chrono::microseconds at{0};
    };

    // Everything but `thumbnail` is forwarded here, so a test scripts the other answers on this
    // member.
    FakeVideoPipeline fake;
    QList<Still> stills;
    // While set, each `thumbnail` call fails with this value; reset it to get pictures again.
    std::optional<VideoPipelineFailure> stillFailure;

    /// The stills of the media pool's size; the timeline's frames are smaller.
    QList<Still> posterStills() const
    {
        QList<Still> posters;
        for (const Still &still : stills)
            if (still.maxWidth == 240)
                posters.append(still);
        return posters;
    }

    QCoro::Task<VideoPipelineResult<VideoMetadata>> probe(QString path) override { return fake.probe(path); }
    QCoro::Task<VideoPipelineResult<QByteArray>> thumbnail(QString path, int maxWidth,
                                                           std::chrono::microseconds position) override
    {
        // Recorded before the failure check, so `stills` also holds the requests that were
        // answered with a failure.
        stills.append({path, maxWidth, position});
        if (stillFailure)
            co_return *stillFailure;
        // The picture is 32 by 18 whatever `maxWidth` asks for, which keeps the 16:9 shape of the
        // players made in `open()`.
        QImage picture(32, 18, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray bytes;
        // The buffer writes straight into `bytes`, so the array holds the whole PNG once `save`
        // returns.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        co_return bytes;
    }
    QCoro::Task<VideoPipelineResult<AudioWaveformData>> waveform(QString path, int buckets) override
    {
        return fake.waveform(path, buckets);
    }
    QCoro::Task<VideoPipelineResult<QString>> trim(QString inputPath, std::chrono::microseconds start,
                                                   std::chrono::microseconds end, QString outputPath,
                                                   std::shared_ptr<ToolRunCancel> cancel) override
    {
        return fake.trim(inputPath, start, end, outputPath, cancel);
    }
    QCoro::Task<VideoPipelineResult<QString>> exportClip(QString inputPath, std::chrono::microseconds start,
                                                         std::chrono::microseconds end, QString outputPath,
                                                         QList<BurnCaption> captions,
                                                         std::shared_ptr<ToolRunCancel> cancel) override
    {
        return fake.exportClip(inputPath, start, end, outputPath, captions, cancel);
    }
    QCoro::Task<VideoPipelineResult<QString>> exportSequence(SequenceExport request,
                                                             std::shared_ptr<ToolRunCancel> cancel) override
    {
        return fake.exportSequence(request, cancel);
    }
};

/// File dialogs that answer with the files a test chose.
class ScriptedFileDialogs final : public ClipStudioFileDialogs
{
public:
    QStringList answer;
    // Counts the calls of `chooseMediaFiles` only; asking for an export file leaves it unchanged.
    int asked = 0;

    QCoro::Task<QStringList> chooseMediaFiles(QWidget *) override
    {
        ++asked;
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> chooseExportFile(QWidget *, QString) override
    {
        co_return std::nullopt;
    }
};

inline VideoMetadata videoFacts(qint64 durationMs)
{
    return {.duration = ms(durationMs),
            .width = 1280,
            .height = 720,
            .fps = 25,
            .hasAudio = true,
            .hasVideo = true};
}

// The path is built from the id, so "a1" gives "/media/a1.m4a"; no file is created there.
inline MediaSource audioSource(const QString &id, qint64 durationMs)
{
    MediaSource source;
    source.id = id;
    source.path = QStringLiteral("/media/") + id + QStringLiteral(".m4a");
    source.kind = MediaKind::audio;
    source.metadata = VideoMetadata{.duration = ms(durationMs), .hasAudio = true};
    return source;
}

/// The editor screen over a controller on a scripted pipeline and scripted
/// players, offscreen, in a window that speaks English.
class ClipStudioViewTest : public TestFixture
{
protected:
    // The view holds a reference to the controller, so it is deleted before `dispose()`. Deleting
    // it also takes it out of `window`, which would otherwise delete its child itself. A test that
    // never called `open()` has both pointers null, and nothing happens.
    ~ClipStudioViewTest() override
    {
        delete view;
        if (controller)
            controller->dispose();
    }

    // Call it once per test, after scripting the fakes: a second call would replace the controller
    // under the first view. A file dialog given in `settings` is replaced by `dialogs`.
    void open(EditorProject project, ClipStudioViewSettings settings = {})
    {
        DesktopEditorControllerSettings controllerSettings;
        controllerSettings.pipeline = pipeline;
        // Each player starts ready, 10 seconds long. The caller owns it; `lastPlayer` only points
        // at the newest one and is valid only as long as that player lives.
        controllerSettings.makePlayer = [this]() -> std::unique_ptr<VideoPlaybackController> {
            auto player = std::make_unique<FakeVideoPlaybackController>();
            player->setDuration(ms(10'000));
            player->setAspectRatio(16.0 / 9.0);
            player->setState(PlaybackState::ready);
            lastPlayer = player.get();
            return player;
        };
        controllerSettings.wallClock = clock;
        controllerSettings.timers = clock;
        controller = std::make_unique<DesktopEditorController>(std::move(project),
                                                               std::move(controllerSettings));
        // Theme and language are installed on the window before the view is constructed as its
        // child.
        DeskThemeScope::install(&window, DeskColors::forWindow(false, 0xFF0A84FF));
        l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"en"));
        // Never Qt's own dialogs: they would wait for a person.
        settings.dialogs.files = dialogs;
        view = new ClipStudioView(*controller, std::move(settings), &window);
        view->resize(1280, 800);
        window.resize(1280, 800);
        window.show();
        view->show();
        settle();
    }

    // Needs `open()` first. It runs the event loop until the selection task has ended, then lets
    // the widgets catch up.
    void select(const QString &id)
    {
        QCoro::waitFor(controller->select(id));
        settle();
    }

    // Handling events can post new ones, hence several rounds. `clock` is not advanced, so work
    // that waits on its timers stays pending.
    static void settle()
    {
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
    }

    // Searches the view's children at any depth; null when none has both this name and type `T`.
    template <typename T = QWidget>
    T *part(const QString &name) const
    {
        return view->findChild<T *>(name);
    }

    std::shared_ptr<StillRecordingPipeline> pipeline = std::make_shared<StillRecordingPipeline>();
    std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::unique_ptr<DesktopEditorController> controller;
    FakeVideoPlaybackController *lastPlayer = nullptr;
    QWidget window;
    ClipStudioView *view = nullptr;
};

} // namespace kestrovale::testing
