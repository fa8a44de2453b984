/*
 * Drives the editor controller end to end on real media: each test generates two short clips in a
 * temporary folder, adds them as sources and checks that playback crosses from one into the next.
 * One test also splits, reorders, captions and exports, then probes the written file. Since the
 * players run in real time, waits poll the state with a timeout. The controller's pipeline calls
 * pass through a counting wrapper, which teardown uses to let background work finish before the
 * folder goes.
 */
#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/clip_studio/desktop_playback_controller.h"
#include "kestrovale/clip_studio/ffmpeg_video_pipeline.h"
#include "kestrovale/clip_studio/prepare_media_playback.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/editor/testing/media_files.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace kestrovale::testing {

namespace {

// These are output options, so they must follow the lavfi inputs on the command line. At 25 frames
// per second a key frame every 5 frames means one each 0.2 s, which keeps seeks short, and
// -shortest ends the file with whichever of picture and tone stops first.
QStringList h264()
{
    return {u"-c:v"_s, u"libx264"_s, u"-pix_fmt"_s, u"yuv420p"_s,  u"-g"_s,
            u"5"_s,    u"-c:a"_s,    u"aac"_s,      u"-shortest"_s};
}

double seconds(std::chrono::microseconds time)
{
    return double(time.count()) / 1e6;
}

/// The real pipeline, counting its calls still running, so that a test
/// ends only once the waveforms its selections started have come back.
class CountingPipeline final : public VideoPipeline
{
public:
    explicit CountingPipeline(std::shared_ptr<VideoPipeline> inner) : m_inner(std::move(inner)) {}

    int running() const { return *m_running; }

    QCoro::Task<VideoPipelineResult<VideoMetadata>> probe(QString path) override
    {
        return counted(m_inner->probe(path));
    }
    QCoro::Task<VideoPipelineResult<QByteArray>> thumbnail(QString path, int maxWidth,
                                                           std::chrono::microseconds position) override
    {
        return counted(m_inner->thumbnail(path, maxWidth, position));
    }
    QCoro::Task<VideoPipelineResult<AudioWaveformData>> waveform(QString path, int buckets) override
    {
        return counted(m_inner->waveform(path, buckets));
    }
    QCoro::Task<VideoPipelineResult<QString>> trim(QString inputPath, std::chrono::microseconds start,
                                                   std::chrono::microseconds end, QString outputPath,
                                                   std::shared_ptr<ToolRunCancel> cancel) override
    {
        return counted(m_inner->trim(inputPath, start, end, outputPath, cancel));
    }
    QCoro::Task<VideoPipelineResult<QString>> exportClip(QString inputPath, std::chrono::microseconds start,
                                                         std::chrono::microseconds end, QString outputPath,
                                                         QList<BurnCaption> captions,
                                                         std::shared_ptr<ToolRunCancel> cancel) override
    {
        return counted(m_inner->exportClip(inputPath, start, end, outputPath, captions, cancel));
    }
    QCoro::Task<VideoPipelineResult<QString>> exportSequence(SequenceExport request,
                                                             std::shared_ptr<ToolRunCancel> cancel) override
    {
        return counted(m_inner->exportSequence(std::move(request), cancel));
    }

private:
    template <typename T>
    QCoro::Task<T> counted(QCoro::Task<T> call)
    {
        // The coroutine holds its own reference to the counter, so the decrement after the await
        // stays valid even if the wrapper has been destroyed by then.
        const std::shared_ptr<int> running = m_running;
        ++*running;
        T value = co_await std::move(call);
        --*running;
        co_return value;
    }

    std::shared_ptr<VideoPipeline> m_inner;
    std::shared_ptr<int> m_running = std::make_shared<int>(0);
};

} // namespace

/// The controller over ffmpeg and libmpv (silent), on clips made here.
class EditorIntegrationTest : public TestFixture
{
public:
    static void SetUpTestSuite() { prepareMediaPlayback(); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        makeMedia(lavfiInput("testsrc=size=320x240:rate=25:duration=2")
                      + lavfiInput("sine=frequency=440:duration=2") + h264(),
                  path("first.mp4"));
        makeMedia(lavfiInput("testsrc2=size=320x240:rate=25:duration=1.6")
                      + lavfiInput("sine=frequency=660:duration=1.6") + h264(),
                  path("second.mp4"));
        DesktopEditorControllerSettings settings = desktopEditorControllerSettings(activity);
        // The wrapper must take the default pipeline before the next line replaces it in the
        // settings. The fixture keeps its own reference, so TearDown can still read the count
        // after the controller is gone.
        pipeline = std::make_shared<CountingPipeline>(settings.pipeline);
        settings.pipeline = pipeline;
        settings.makePlayer = []() -> std::unique_ptr<VideoPlaybackController> {
            return createDesktopVideoPlayer(true, false, DesktopPlaybackSettings{.audioOutput = u"null"_s});
        };
        controller = std::make_unique<DesktopEditorController>(EditorProject{}, std::move(settings));
    }

    void TearDown() override
    {
        // The controller goes first, then the wait lets calls still running finish. Members are
        // destroyed after this, so the folder still exists while a tool reads from it.
        if (controller)
            controller->dispose();
        controller.reset();
        EXPECT_TRUE(waitUntil([&] { return pipeline->running() == 0; }, 30s));
    }

    QString path(const char *name) const { return folder.filePath(QString::fromUtf8(name)); }

    bool playerReady() const
    {
        // The state alone is not enough: the player must also know a length above zero. With no
        // player yet the result is false, so this can be polled from the start.
        return controller->player() && controller->player()->state() == PlaybackState::ready
            && controller->player()->duration() > 0us;
    }

    QTemporaryDir folder;
    DesktopActivity activity;
    std::shared_ptr<CountingPipeline> pipeline;
    std::unique_ptr<DesktopEditorController> controller;
};

TEST_F(EditorIntegrationTest, EditedClipsPlayAcrossTheirBoundaryAndExportAsOneCaptionedFile)
{
    const auto first = awaitTask(controller->addSource(path("first.mp4")));
    const auto second = awaitTask(controller->addSource(path("second.mp4")));
    ASSERT_TRUE(first.ok() && first->has_value());
    ASSERT_TRUE(second.ok() && second->has_value());
    ASSERT_NE(**first, **second);
    ASSERT_EQ(controller->selectedId(), **first);
    ASSERT_TRUE(waitUntil([&] { return playerReady(); }, 30s));

    // The first file cut at 1 s; its second part moved to the end.
    QCoro::waitFor(controller->scrubActiveLocal(1s));
    QCoro::waitFor(controller->splitAtPlayhead());
    ASSERT_EQ(controller->project().sources.size(), 3);
    // The part before the cut keeps the id, and the new part after it gets that id plus a suffix
    // and the selection. The timeline is now the first part at 0 to 1 s, its second part at 1 to 2
    // s and the other file at 2 to 3.6 s.
    const QString secondPart = **first + u"#s0"_s;
    ASSERT_EQ(controller->selectedId(), secondPart);
    controller->reorderClip(1, 2);
    QStringList order;
    for (const MediaSource &source : controller->project().sources)
        order << source.id;
    ASSERT_EQ(order, (QStringList{**first, **second, secondPart}));
    // The selection follows the moved clip, so its index goes from 1 to 2. The spans are now 0 to
    // 1 s, 1 to 2.6 s and 2.6 to 3.6 s.
    EXPECT_EQ(controller->sequenceIndex(), 2);

    ASSERT_TRUE(waitUntil([&] { return playerReady(); }, 30s));
    controller->addCueAtPlayhead();
    ASSERT_EQ(controller->project().captions.cues.size(), 1);
    controller->updateCueText(0, u"Hello there"_s);
    EXPECT_TRUE(controller->hasCaptions());

    // Playing from 0.6 s runs into the second file at the cut.
    QCoro::waitFor(controller->scrubTo(600ms));
    ASSERT_EQ(controller->selectedId(), **first);
    ASSERT_TRUE(waitUntil([&] { return playerReady(); }, 30s));
    // The first scrub switched clips, so the position is set again once the player is ready.
    // Playback then has 0.4 s to run to the cut.
    QCoro::waitFor(controller->scrubTo(600ms));
    QCoro::waitFor(controller->togglePlay());
    // All three conditions must hold in the same poll: the second file selected, at index 1, and
    // still playing, which rules out a stop at the cut.
    ASSERT_TRUE(waitUntil(
        [&] {
            return controller->selectedId() == **second && controller->sequenceIndex() == 1
                && controller->isPlaying();
        },
        30s))
        << "selected " << controller->selectedId().value_or(QString()).toStdString() << " at "
        << controller->sequenceIndex() << ", playing " << controller->isPlaying() << ", sequence at "
        << seconds(controller->sequencePlayhead()) << ", player at "
        << (controller->player() ? seconds(controller->player()->position()) : -1.0);
    EXPECT_GE(controller->sequencePlayhead(), 1s);
    QCoro::waitFor(controller->togglePlay());

    const QString output = path("joined.mp4");
    const auto written = awaitTask(controller->exportSequence(true, output));
    ASSERT_TRUE(written.ok()) << toString(written.error()).toStdString();
    EXPECT_EQ(*written, output);
    EXPECT_EQ(activity.count(DesktopActivity::exporting.toString()), 0);
    EXPECT_EQ(controller->lastError(), std::nullopt);

    const auto probed = awaitTask(pipeline->probe(output));
    ASSERT_TRUE(probed.ok());
    // One frame of slack per clip.
    EXPECT_NEAR(seconds(probed->duration), seconds(controller->sequenceDuration()), 3 * 0.04);
    // Checks the controller's own sum, 3.6 s, so the comparison above cannot pass on two equally
    // wrong lengths.
    EXPECT_NEAR(seconds(controller->sequenceDuration()), 1.0 + 1.6 + 1.0, 0.05);
    EXPECT_TRUE(probed->hasVideo);
}

} // namespace kestrovale::testing

namespace kestrovale::testing {

// Here the boundary is the end of the file itself and not a cut inside it, so the clip change has
// to come from the player running out at 2 s. Starting at 1.5 s leaves half a second to play.
TEST_F(EditorIntegrationTest, WholeFilesPlayIntoTheNextClip)
{
    const auto first = awaitTask(controller->addSource(path("first.mp4")));
    const auto second = awaitTask(controller->addSource(path("second.mp4")));
    ASSERT_TRUE(first.ok() && first->has_value() && second.ok() && second->has_value());
    ASSERT_TRUE(waitUntil([&] { return playerReady(); }, 30s));
    QCoro::waitFor(controller->scrubTo(1500ms));
    QCoro::waitFor(controller->togglePlay());
    ASSERT_TRUE(waitUntil(
        [&] {
            return controller->selectedId() == **second && controller->sequenceIndex() == 1
                && controller->isPlaying();
        },
        15s))
        << "selected " << controller->selectedId().value_or(QString()).toStdString() << ", sequence at "
        << double(controller->sequencePlayhead().count()) / 1e6 << ", player at "
        << (controller->player() ? double(controller->player()->position().count()) / 1e6 : -1.0);
}

} // namespace kestrovale::testing
