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

QStringList h264()
{
    return {u"-c:v"_s, u"libx264"_s, u"-pix_fmt"_s, u"yuv420p"_s,  u"-g"_s,
            u"5"_s,    u"-c:a"_s,    u"aac"_s,      u"-shortest"_s};
}

double seconds(std::chrono::microseconds time)
{
    return double(time.count()) / 1e6;
}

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
        settings.makePlayer = []() -> std::unique_ptr<VideoPlaybackController> {
            return createDesktopVideoPlayer(true, false, DesktopPlaybackSettings{.audioOutput = u"null"_s});
        };
        controller = std::make_unique<DesktopEditorController>(EditorProject{}, std::move(settings));
    }

    void TearDown() override
    {
        if (controller)
            controller->dispose();
        controller.reset();
    }

    QString path(const char *name) const { return folder.filePath(QString::fromUtf8(name)); }

    bool playerReady() const
    {
        return controller->player() && controller->player()->state() == PlaybackState::ready
            && controller->player()->duration() > 0us;
    }

    QTemporaryDir folder;
    DesktopActivity activity;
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
    const QString secondPart = **first + u"#s0"_s;
    ASSERT_EQ(controller->selectedId(), secondPart);
    controller->reorderClip(1, 2);
    QStringList order;
    for (const MediaSource &source : controller->project().sources)
        order << source.id;
    ASSERT_EQ(order, (QStringList{**first, **second, secondPart}));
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
    QCoro::waitFor(controller->scrubTo(600ms));
    QCoro::waitFor(controller->togglePlay());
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

    const auto probed = awaitTask(createDesktopVideoPipeline()->probe(output));
    ASSERT_TRUE(probed.ok());
    // One frame of slack per clip.
    EXPECT_NEAR(seconds(probed->duration), seconds(controller->sequenceDuration()), 3 * 0.04);
    EXPECT_NEAR(seconds(controller->sequenceDuration()), 1.0 + 1.6 + 1.0, 0.05);
    EXPECT_TRUE(probed->hasVideo);
}

} // namespace kestrovale::testing
