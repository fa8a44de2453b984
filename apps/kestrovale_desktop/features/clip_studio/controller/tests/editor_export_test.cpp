/*
 * Runs the clip and sequence exports of the editor controller against a fake pipeline that records
 * what it was asked to write. Checks made first refuse an export with an "empty" failure before
 * anything is counted or written. An accepted export adds one to the shared DesktopActivity,
 * clears the previous error, hands its request to the pipeline and takes its count back however
 * the write ends. Holding and releasing the writes lets a test look at the state in the middle of
 * an export.
 */
#include "editor_controller_fixture.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/editor/caption_burner.h"

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace kestrovale::testing {

namespace {

const QString exporting = DesktopActivity::exporting.toString();

// The two cues are placed around the 2000 to 3000 ms selection used below: the first lies wholly
// outside it and the second, 2500 to 3500, is cut by its end. A whole export covers both.
EditorProject captionedProject(QList<MediaSource> sources)
{
    EditorProject project = projectOf(std::move(sources));
    project.captions.cues << CaptionCue(TimeRange{ms(100), ms(900)}, u"first words"_s)
                          << CaptionCue(TimeRange{ms(2500), ms(3500)}, u"later"_s);
    return project;
}

VideoPipelineFailure emptyFailure(const QString &message)
{
    return VideoPipelineException{u"empty"_s, message};
}

} // namespace

struct RefusalRow {
    std::string name;
    QList<MediaSource> sources;
    std::optional<QString> select;
    bool sequence;
    QString message;
};

class ExportRefusal : public EditorControllerTest, public ::testing::WithParamInterface<RefusalRow>
{};

// The activity must not change even for a moment, which a count read afterwards could not show.
// The listener is connected after the selection, so it sees the export alone.
TEST_P(ExportRefusal, FailsAsEmptyWithoutWritingOrCountingAnExport)
{
    const RefusalRow &row = GetParam();
    make(projectOf(row.sources));
    if (row.select)
        selectReady(*row.select);
    int busyChanges = 0;
    QObject::connect(&activity, &Observable::changed, [&] { ++busyChanges; });

    const auto written = row.sequence
        ? run(controller->exportSequence(true, u"/out/all.mp4"_s))
        : run(controller->exportClip(true, u"/out/clip.mp4"_s, ExportRange::whole));

    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), emptyFailure(row.message));
    EXPECT_EQ(busyChanges, 0);
    EXPECT_TRUE(pipeline->clipWrites().isEmpty());
    EXPECT_TRUE(pipeline->sequenceWrites().isEmpty());
}

// Music is no clip: one video with one sound is still a sequence of one and is refused, even with
// the video selected.
INSTANTIATE_TEST_SUITE_P(
    Rows, ExportRefusal,
    ::testing::Values(
        RefusalRow{"clip_without_a_selection", {sourceOf(u"a"_s, 1000)}, {}, false, u"No clip selected."_s},
        RefusalRow{"sequence_of_one_clip_and_music",
                   {sourceOf(u"a"_s, 1000), sourceOf(u"m"_s, 1000, MediaKind::audio)},
                   u"a"_s,
                   true,
                   u"Add at least two clips."_s},
        RefusalRow{"sequence_of_nothing", {}, {}, true, u"Add at least two clips."_s}),
    RowName());

// A selection whose player has not finished opening counts as no selection, so the export is
// refused instead of using a clip of unsettled length.
TEST_F(EditorControllerTest, AClipStillOpeningCannotBeExported)
{
    make(projectOf({sourceOf(u"a"_s, 1000)}));
    holdNextOpen = true;
    auto opening = controller->select(u"a"_s);
    const auto written = run(controller->exportClip(false, u"/out/clip.mp4"_s, ExportRange::selection));
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), emptyFailure(u"No clip selected."_s));
    // The held open is let go and the task run to its end, so no selection is left waiting when
    // the fixture is destroyed.
    players[0]->releaseOpen();
    run(std::move(opening));
}

struct ClipExportRow {
    std::string name;
    ExportRange range;
    bool burn;
    TimeRange written;
};

class ClipExport : public EditorControllerTest, public ::testing::WithParamInterface<ClipExportRow>
{};

// The captions are resolved against the range that is written, not against the whole file, so the
// expected list changes with the row. The cancel handle must reach the pipeline as the same
// object, or cancelling it would not stop the write.
TEST_P(ClipExport, WritesTheChosenRangeWithItsCaptions)
{
    const ClipExportRow &row = GetParam();
    make(captionedProject({sourceOf(u"a"_s, 4000, MediaKind::video, TimeRange{ms(2000), ms(3000)})}));
    selectReady(u"a"_s);
    const auto cancel = std::make_shared<ToolRunCancel>();

    const auto written = run(controller->exportClip(row.burn, u"/out/clip.mp4"_s, row.range, cancel));

    ASSERT_TRUE(written.ok());
    EXPECT_EQ(*written, u"/out/clip.mp4"_s);
    ASSERT_EQ(pipeline->clipWrites().size(), 1);
    const FakeVideoPipeline::ClipWrite &write = pipeline->clipWrites()[0];
    EXPECT_EQ(write.inputPath, u"/media/a.mp4"_s);
    EXPECT_EQ((TimeRange{write.start, write.end}), row.written);
    EXPECT_EQ(write.outputPath, u"/out/clip.mp4"_s);
    EXPECT_EQ(write.cancel, cancel);
    EXPECT_EQ(write.captions,
              row.burn ? CaptionBurner::resolve(controller->project().captions, row.written)
                       : QList<BurnCaption>());
    EXPECT_EQ(activity.count(exporting), 0);
}

// The clip is trimmed to 2000-3000 ms. Selection writes that span, and whole goes back to the
// probed length of 4000 ms.
INSTANTIATE_TEST_SUITE_P(
    Rows, ClipExport,
    ::testing::Values(
        ClipExportRow{"selection_with_captions", ExportRange::selection, true, TimeRange{ms(2000), ms(3000)}},
        ClipExportRow{"whole_ignores_the_points", ExportRange::whole, true, TimeRange{0us, ms(4000)}},
        ClipExportRow{"whole_without_captions", ExportRange::whole, false, TimeRange{0us, ms(4000)}}),
    RowName());

// Nothing is selected, as a sequence export takes its clips from the project. The segments are in
// media time, each with its trim, while captions are resolved in sequence time over 2000 + (2500 -
// 500) = 4000 ms. Sounds are left out of the segments, and the first of the two becomes the music.
TEST_F(EditorControllerTest, TheSequenceExportJoinsTheClipSpansWithMusicAndVolume)
{
    EditorProject project = captionedProject(
        {sourceOf(u"a"_s, 2000), sourceOf(u"m"_s, 9000, MediaKind::audio),
         sourceOf(u"b"_s, 3000, MediaKind::video, TimeRange{ms(500), ms(2500)}),
         sourceOf(u"m2"_s, 9000, MediaKind::audio)});
    project.format = ProjectFormat{1920, 1080, 25};
    project.volume = VolumeEnvelope({{ms(1000), 0.5}});
    make(project);
    const auto cancel = std::make_shared<ToolRunCancel>();

    const auto written = run(controller->exportSequence(true, u"/out/all.mp4"_s, cancel));

    ASSERT_TRUE(written.ok());
    EXPECT_EQ(*written, u"/out/all.mp4"_s);
    ASSERT_EQ(pipeline->sequenceWrites().size(), 1);
    const SequenceExport &request = pipeline->sequenceWrites()[0].request;
    EXPECT_EQ(request.segments,
              (QList<SequenceSegment>{{u"/media/a.mp4"_s, 0us, ms(2000)},
                                      {u"/media/b.mp4"_s, ms(500), ms(2500)}}));
    EXPECT_EQ(request.outputPath, u"/out/all.mp4"_s);
    EXPECT_EQ(request.captions, CaptionBurner::resolve(project.captions, TimeRange{0us, ms(4000)}));
    EXPECT_EQ(request.width, 1920);
    EXPECT_EQ(request.height, 1080);
    EXPECT_EQ(request.musicPath, u"/media/m.mp4"_s);
    EXPECT_EQ(request.volumePoints, project.volume.points());
    EXPECT_EQ(pipeline->sequenceWrites()[0].cancel, cancel);
}

// The project has captions, yet none are sent when burning is off. Without an audio source the
// music path is absent, not an empty text.
TEST_F(EditorControllerTest, ASequenceWithoutMusicOrBurningSendsNeither)
{
    make(captionedProject({sourceOf(u"a"_s, 2000), sourceOf(u"b"_s, 2000)}));
    ASSERT_TRUE(run(controller->exportSequence(false, u"/out/all.mp4"_s)).ok());
    const SequenceExport &request = pipeline->sequenceWrites()[0].request;
    EXPECT_EQ(request.musicPath, std::nullopt);
    EXPECT_TRUE(request.captions.isEmpty());
}

// The ways a running export can end. In the last one the controller is destroyed while the
// pipeline is still writing.
enum class Ending { success, failure, cancel, passThrough, controllerGone };

struct EndingRow {
    std::string name;
    bool sequence;
    Ending ending;
};

class ExportEnding : public EditorControllerTest, public ::testing::WithParamInterface<EndingRow>
{};

// The count must return to zero on each of these endings, since an export left counted would keep
// the application busy for good.
TEST_P(ExportEnding, CountsTheExportWhileItRunsAndEndsItOnEveryWayOut)
{
    const EndingRow &row = GetParam();
    make(projectOf({sourceOf(u"a"_s, 2000), sourceOf(u"b"_s, 2000)}));
    selectReady(u"a"_s);
    // A previous failure shows until the next export starts.
    pipeline->setProbe(u"/bad.mp4"_s, VideoPipelineFailure(VideoPipelineException{u"decode"_s, u"older"_s}));
    ASSERT_TRUE(run(controller->addSource(u"/bad.mp4"_s)).ok());
    ASSERT_EQ(controller->lastError(), u"older"_s);

    if (row.ending == Ending::failure)
        pipeline->setWriteFailure(VideoPipelineException{u"export"_s, u"ffmpeg stopped: disk full"_s});
    if (row.ending == Ending::passThrough)
        pipeline->setWriteFailure(PassThroughFault{u"the folder went away"_s});
    // Held so that the checks below see the export while it runs. The failure, the cancel and the
    // loss of the controller are all in place before the write is let go.
    pipeline->holdWrites();
    const auto cancel = std::make_shared<ToolRunCancel>();
    auto running = row.sequence ? controller->exportSequence(false, u"/out/x.mp4"_s, cancel)
                                : controller->exportClip(false, u"/out/x.mp4"_s, ExportRange::whole, cancel);

    ASSERT_TRUE(pipeline->hasHeldWrite());
    EXPECT_EQ(activity.count(exporting), 1);
    // The older message is gone as soon as the export starts, not only once it has succeeded.
    EXPECT_EQ(controller->lastError(), std::nullopt);
    if (row.ending == Ending::cancel)
        cancel->cancel();
    // The activity and the pipeline belong to the fixture and outlive the controller. The export
    // must finish with what it holds itself, without touching the destroyed object.
    if (row.ending == Ending::controllerGone)
        controller.reset();
    pipeline->releaseWrites();
    const auto written = run(std::move(running));

    EXPECT_EQ(activity.count(exporting), 0);
    EXPECT_FALSE(activity.busy());
    switch (row.ending) {
    case Ending::success:
    case Ending::controllerGone:
        EXPECT_TRUE(written.ok());
        // The pointer is empty when the controller was destroyed, so there is no error text to
        // read in that case.
        if (controller) {
            EXPECT_EQ(controller->lastError(), std::nullopt);
        }
        break;
    case Ending::failure:
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error(),
                  VideoPipelineFailure(VideoPipelineException{u"export"_s, u"ffmpeg stopped: disk full"_s}));
        EXPECT_EQ(controller->lastError(), u"ffmpeg stopped: disk full"_s);
        break;
    case Ending::cancel:
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(std::get<VideoPipelineException>(written.error()).kind, u"cancelled"_s);
        break;
    // A fault of this kind goes to the caller alone and is not shown as the controller's last
    // error, unlike an ordinary failure of the pipeline.
    case Ending::passThrough:
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error(), VideoPipelineFailure(PassThroughFault{u"the folder went away"_s}));
        EXPECT_EQ(controller->lastError(), std::nullopt);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ExportEnding,
                         ::testing::Values(EndingRow{"clip_success", false, Ending::success},
                                           EndingRow{"clip_failure", false, Ending::failure},
                                           EndingRow{"clip_cancel", false, Ending::cancel},
                                           EndingRow{"clip_pass_through", false, Ending::passThrough},
                                           EndingRow{"clip_controller_gone", false, Ending::controllerGone},
                                           EndingRow{"sequence_success", true, Ending::success},
                                           EndingRow{"sequence_failure", true, Ending::failure},
                                           EndingRow{"sequence_cancel", true, Ending::cancel},
                                           EndingRow{"sequence_controller_gone", true,
                                                     Ending::controllerGone}),
                         RowName());

// The activity is a count, not a flag. With a flag, the export that ended first would mark the
// application idle while the other was still writing. One release lets both held writes go.
TEST_F(EditorControllerTest, TwoExportsAtOnceAreBothCounted)
{
    make(projectOf({sourceOf(u"a"_s, 2000), sourceOf(u"b"_s, 2000)}));
    selectReady(u"a"_s);
    pipeline->holdWrites();
    auto clip = controller->exportClip(false, u"/out/a.mp4"_s, ExportRange::whole);
    auto all = controller->exportSequence(false, u"/out/all.mp4"_s);
    EXPECT_EQ(activity.count(exporting), 2);
    pipeline->releaseWrites();
    EXPECT_TRUE(run(std::move(clip)).ok());
    EXPECT_TRUE(run(std::move(all)).ok());
    EXPECT_EQ(activity.count(exporting), 0);
}

} // namespace kestrovale::testing
