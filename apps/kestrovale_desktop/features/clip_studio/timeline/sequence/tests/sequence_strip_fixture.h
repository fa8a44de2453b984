/*
 * Builds a sequence strip over a real DesktopEditorController and lets a test decide when waveform
 * requests are answered. make() wires the controller to one shared virtual clock, fake players and
 * the held pipeline, then shows the strip inside a root widget. A call to waveform() parks in the
 * pipeline's request list until answer() or TearDown() completes it. The controller, root and
 * strip are null until make() has run.
 */
#pragma once

#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/clip_studio/sequence_strip.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/testing/fake_video_playback_controller.h"
#include "kestrovale/editor/testing/probed_video.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

namespace kestrovale::testing {

// Widens to microseconds without loss, so ms(500) is 500'000 us and compares directly with the
// controller's times.
inline std::chrono::microseconds ms(qint64 milliseconds)
{
    return std::chrono::milliseconds(milliseconds);
}

/// A pipeline that counts the waveforms asked for and holds each answer
/// until the test gives it, so answers can come late and out of order.
/// Stills and probes answer at once with nothing.
class HeldWaveformPipeline final : public VideoPipeline
{
public:
    struct Request {
        QString path;
        int buckets = 0;
        // Shared between this list and the suspended waveform() call, so completing it through a
        // copy of the Request still resumes that call.
        std::shared_ptr<InlineOneShot<VideoPipelineResult<AudioWaveformData>>> answer;
    };

    /// The requests of the strip's cells, leaving out the controller's own.
    QList<Request> cellRequests() const
    {
        // Cells are told apart by their bucket count of 200; a request with another count is left
        // out.
        QList<Request> cells;
        for (const Request &request : requests)
            if (request.buckets == 200)
                cells << request;
        return cells;
    }
    /// Gives the answer of a cell request and runs what it resumed.
    void answer(int cellRequest, VideoPipelineResult<AudioWaveformData> result)
    {
        // The index counts within cellRequests(), in the order asked, not within `requests`.
        cellRequests().at(cellRequest).answer->complete(std::move(result));
        QCoreApplication::sendPostedEvents();
    }

    QCoro::Task<VideoPipelineResult<VideoMetadata>> probe(QString) override
    {
        // Answers with a failure value rather than a throw, so callers take their error path for
        // an unreadable video.
        co_return VideoPipelineFailure(VideoPipelineException{QStringLiteral("unsupported"), QString()});
    }
    QCoro::Task<VideoPipelineResult<QByteArray>> thumbnail(QString, int, std::chrono::microseconds) override
    {
        co_return QByteArray();
    }
    QCoro::Task<VideoPipelineResult<AudioWaveformData>> waveform(QString path, int buckets) override
    {
        const auto answer = InlineOneShot<VideoPipelineResult<AudioWaveformData>>::make();
        // Recorded before the wait, so a test sees the request while it is still unanswered.
        requests << Request{path, buckets, answer};
        auto waiting = answer->wait();
        co_return co_await waiting;
    }
    QCoro::Task<VideoPipelineResult<QString>> trim(QString, std::chrono::microseconds,
                                                   std::chrono::microseconds, QString outputPath,
                                                   std::shared_ptr<ToolRunCancel>) override
    {
        // Reports success without writing a file; the two exports below do the same.
        co_return outputPath;
    }
    QCoro::Task<VideoPipelineResult<QString>> exportClip(QString, std::chrono::microseconds,
                                                         std::chrono::microseconds, QString outputPath,
                                                         QList<BurnCaption>,
                                                         std::shared_ptr<ToolRunCancel>) override
    {
        co_return outputPath;
    }
    QCoro::Task<VideoPipelineResult<QString>> exportSequence(SequenceExport request,
                                                             std::shared_ptr<ToolRunCancel>) override
    {
        co_return request.outputPath;
    }

    QList<Request> requests;
};

/// A sequence strip on an offscreen desk window over a real controller with
/// scripted players and a held pipeline, in virtual time.
class SequenceStripTest : public TestFixture
{
protected:
    void make(QList<MediaSource> clips, QList<VolumePoint> volume = {}, int width = 900)
    {
        EditorProject project;
        project.sources = std::move(clips);
        project.volume = VolumeEnvelope(std::move(volume));
        DesktopEditorControllerSettings settings;
        settings.pipeline = pipeline;
        // The duration is read when a player is made, not when make() runs. A test can therefore
        // set nextPlayerDuration after make() to shape the players created later.
        settings.makePlayer = [this]() -> std::unique_ptr<VideoPlaybackController> {
            auto player = std::make_unique<FakeVideoPlaybackController>();
            player->setDuration(nextPlayerDuration);
            return player;
        };
        // One clock serves as both wall clock and timer source, so the two cannot drift apart.
        settings.wallClock = clock;
        settings.timers = clock;
        controller = std::make_unique<DesktopEditorController>(std::move(project), std::move(settings));
        root = std::make_unique<QWidget>();
        DeskThemeScope::install(root.get(), DeskColors::light());
        // Owned by root through the Qt parent link; the raw pointer dangles once root is reset.
        strip = new SequenceStrip(*controller, root.get());
        root->resize(width, SequenceStrip::stripHeight);
        strip->setGeometry(0, 0, width, SequenceStrip::stripHeight);
        root->show();
        QCoreApplication::sendPostedEvents();
    }

    void TearDown() override
    {
        // The strip goes first, as it was built on a reference to the controller. The controller
        // stays alive until the resumed loads have run.
        root.reset();
        // Lets every held load end, so no waiting coroutine outlives the test.
        for (const auto &request : std::as_const(pipeline->requests))
            request.answer->complete(AudioWaveformData{});
        // Runs what the completed answers posted while the controller still exists.
        QCoreApplication::sendPostedEvents();
        controller.reset();
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<HeldWaveformPipeline> pipeline = std::make_shared<HeldWaveformPipeline>();
    std::chrono::microseconds nextPlayerDuration{0};
    // Declared before root, so that implicit destruction, which runs in reverse order, also
    // removes the widgets first.
    std::unique_ptr<DesktopEditorController> controller;
    std::unique_ptr<QWidget> root;
    SequenceStrip *strip = nullptr;
};

} // namespace kestrovale::testing
