/*
 * Runs the export and combine flows from the first dialog to the last against a fake pipeline and
 * a fake save dialog. A flow goes from its options dialog to the save dialog, then to a pipeline
 * write, and ends with the progress dialog being closed; declining at any step ends it early. The
 * tests set the save dialog's answer and the pipeline's behaviour before tapping the choose
 * button, because that tap sets off the rest. The pipeline logs its writes, so loops that write
 * replace it after each pass to keep the expected count at one. A ready task means that the whole
 * flow has ended, not just the write.
 */
#include "clip_dialogs_fixture.h"

#include "kestrovale/desk/components/desk_toggle.h"

#include <QDir>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {
namespace {

namespace keys = clip_dialog_keys;

// Returns void because ASSERT_TRUE needs it, and a failed open leaves only this helper, not the
// test. The file is closed on return, so its full size is on disk before the caller goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing file and an empty one both read as empty, so compare the result with text that is not
// empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ClipExportFlowTest : public ClipDialogsTest
{
protected:
    // The task has to be kept by the caller, who asks it whether the flow has ended.
    QCoro::Task<void> startExport() { return runClipExport(screen, *controller, services); }
    QString target(const QString &name) const { return folder.filePath(name); }

    QTemporaryDir folder;
};

TEST_F(ClipExportFlowTest, WithoutASelectionNothingOpens)
{
    // A project without sources has nothing selected, so the flow ends before its first dialog.
    make(EditorProject{});
    auto flow = startExport();
    settle();
    EXPECT_TRUE(flow.isReady());
    EXPECT_EQ(openDialogs(), 0);
}

TEST_F(ClipExportFlowTest, EachWayOfDecliningEndsTheFlowWithoutWriting)
{
    // The order matters: the values from noPath on go through the save dialog, and the check on
    // the suggested names below compares with >=.
    enum class Decline { cancelButton, beside, escape, noPath, emptyPath };
    for (const Decline decline :
         {Decline::cancelButton, Decline::beside, Decline::escape, Decline::noPath, Decline::emptyPath}) {
        SCOPED_TRACE(int(decline));
        makeSelected({videoSource(u"a"_s, 4000)});
        // The save dialog can give no path at all or a path that is an empty string. Both count as
        // declining, though only the first is an empty optional.
        files->answer = decline == Decline::emptyPath ? std::optional<QString>(QString()) : std::nullopt;
        auto flow = startExport();
        settle();
        ASSERT_TRUE(dialogOpen(keys::exportCard));
        if (decline == Decline::cancelButton)
            tap(keys::exportCancel);
        else if (decline == Decline::beside)
            tapBeside();
        else if (decline == Decline::escape)
            pressEscape();
        else
            tap(keys::exportChoose);
        settle();
        EXPECT_TRUE(flow.isReady());
        EXPECT_EQ(openDialogs(), 0);
        EXPECT_TRUE(pipeline->clipWrites().isEmpty());
        // The first three ways stop at the options dialog, so the save dialog is never asked for a
        // path.
        EXPECT_EQ(files->suggested.size(), decline >= Decline::noPath ? 1 : 0);
        // The fake save dialog is shared by all passes and would otherwise carry its count into
        // the next one.
        files->suggested.clear();
    }
}

TEST_F(ClipExportFlowTest, TheRangeStartsOnTheTrimAndOnlyATrimmedClipCanChooseIt)
{
    // Segment 0 is the whole clip and segment 1 the trimmed range. An untrimmed clip starts on 0
    // and a tap on 1 leaves it there; a trimmed one starts on 1 and can move to 0.
    struct Case {
        bool trimmed;
        int shownFirst;
        int afterTappingTheOther;
    };
    for (const Case c : {Case{false, 0, 0}, Case{true, 1, 0}}) {
        SCOPED_TRACE(c.trimmed);
        makeSelected({videoSource(u"a"_s, 4000)});
        if (c.trimmed)
            controller->setInPoint(ms(1000));
        auto flow = startExport();
        settle();
        auto *range = part<DeskSegmentedBase>(keys::exportRange);
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(range->selectedIndex(), c.shownFirst);
        // With two segments, 1 minus the shown position is the other one.
        tapSegment(keys::exportRange, 1 - c.shownFirst);
        EXPECT_EQ(range->selectedIndex(), c.afterTappingTheOther);
        // Has to be in place before the tap below, which leads straight to the save dialog.
        files->answer = target(u"out.mp4"_s);
        tap(keys::exportChoose);
        settle();
        ASSERT_EQ(pipeline->clipWrites().size(), 1);
        const auto &write = pipeline->clipWrites().constFirst();
        // Whole clip: from 0 to the end, whatever the in point.
        EXPECT_EQ(write.start, ms(c.trimmed && c.afterTappingTheOther == 1 ? 1000 : 0));
        EXPECT_EQ(write.end, ms(4000));
        tap(keys::progressClose);
        EXPECT_TRUE(flow.isReady());
        // A new log, so that the next pass again finds exactly one write.
        pipeline = std::make_shared<FakeVideoPipeline>();
    }
}

TEST_F(ClipExportFlowTest, WithoutCaptionTextBurningIsOffDisabledAndFaded)
{
    makeSelected({videoSource(u"a"_s, 4000)});
    // A caption of nothing but spaces counts as no caption text.
    addCaption(u"   "_s);
    auto flow = startExport();
    settle();
    auto *toggle = part<DeskToggle>(keys::exportBurn);
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->value());
    // The tap lands on a disabled toggle and must not switch it on.
    tap(keys::exportBurn);
    EXPECT_FALSE(toggle->value());
    EXPECT_NE(part(u"clip-export-burn-row-hint"_s), nullptr);
    // The fade is a graphics effect on the whole row, so a row at full strength has no effect
    // object at all.
    auto *faded = qobject_cast<QGraphicsOpacityEffect *>(part(keys::exportBurnRow)->graphicsEffect());
    ASSERT_NE(faded, nullptr);
    EXPECT_DOUBLE_EQ(faded->opacity(), 0.5);
    files->answer = target(u"out.mp4"_s);
    tap(keys::exportChoose);
    settle();
    ASSERT_EQ(pipeline->clipWrites().size(), 1);
    // The blank caption is not passed on to the pipeline either.
    EXPECT_TRUE(pipeline->clipWrites().constFirst().captions.isEmpty());
    tap(keys::progressClose);
}

TEST_F(ClipExportFlowTest, WithCaptionsBurningStartsOnAndCanBeSwitchedOff)
{
    for (const bool switchOff : {false, true}) {
        SCOPED_TRACE(switchOff);
        makeSelected({videoSource(u"a"_s, 4000)});
        addCaption(u"Hello there"_s);
        auto flow = startExport();
        settle();
        EXPECT_EQ(part(u"clip-export-burn-row-hint"_s), nullptr);
        EXPECT_EQ(part(keys::exportBurnRow)->graphicsEffect(), nullptr);
        auto *toggle = part<DeskToggle>(keys::exportBurn);
        EXPECT_TRUE(toggle->value());
        if (switchOff)
            tap(keys::exportBurn);
        EXPECT_EQ(toggle->value(), !switchOff);
        files->answer = target(u"out.mp4"_s);
        tap(keys::exportChoose);
        settle();
        ASSERT_EQ(pipeline->clipWrites().size(), 1);
        // The write shows the burn choice through its caption list: filled when burning is on,
        // empty when it is off, although the project still has its caption.
        EXPECT_EQ(pipeline->clipWrites().constFirst().captions.isEmpty(), switchOff);
        tap(keys::progressClose);
        pipeline = std::make_shared<FakeVideoPipeline>();
    }
}

TEST_F(ClipExportFlowTest, AProxyClipIsExportedWithAWarning)
{
    for (const MediaQuality quality : {MediaQuality::proxy, MediaQuality::original}) {
        MediaSource source = videoSource(u"a"_s, 4000);
        // Both passes give the clip a device origin, so the warning must come from the proxy
        // quality and not from the origin alone.
        source.deviceOrigin = MediaSourceOrigin{u"phone"_s, u"m1"_s, quality};
        makeSelected({source});
        auto flow = startExport();
        settle();
        EXPECT_EQ(part(keys::exportProxy) != nullptr, quality == MediaQuality::proxy);
        tap(keys::exportCancel);
        EXPECT_TRUE(flow.isReady());
    }
}

TEST_F(ClipExportFlowTest, TheSaveDialogSuggestsANameAndTheWriteGetsAnExtensionTheEncoderCanFill)
{
    // The path and shown name lead to the suggestion, chosen is the save dialog's answer, and
    // written is the name the pipeline receives. "cut" takes .mov from its suggestion, "cut.webm"
    // becomes "cut.webm.mp4", and "cut.mp4" stays although .mov was suggested.
    struct Case {
        QString path;
        std::optional<QString> shownName;
        QString suggested;
        QString chosen;
        QString written;
    };
    const Case cases[] = {
        {u"/media/IMG_1.MOV"_s, u"Interview.take2.MOV"_s, u"Interview.take2-edit.mov"_s, u"cut"_s,
         u"cut.mov"_s},
        {u"/media/a.mp4"_s, std::nullopt, u"export-edit.mp4"_s, u"cut.webm"_s, u"cut.webm.mp4"_s},
        {u"/media/a.mov"_s, std::nullopt, u"export-edit.mov"_s, u"cut.mp4"_s, u"cut.mp4"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        MediaSource source = videoSource(u"a"_s, 4000, c.path);
        source.displayName = c.shownName;
        makeSelected({source});
        // The output path is logged even for a write that fails, so no finished file is needed to
        // check it.
        pipeline->setWriteFailure(VideoPipelineException{u"export"_s, u"stop here"_s});
        files->suggested.clear();
        files->answer = target(c.chosen);
        auto flow = startExport();
        settle();
        tap(keys::exportChoose);
        settle();
        EXPECT_EQ(files->suggested, QStringList{c.suggested});
        // The save dialog is opened on the screen that started the flow.
        EXPECT_EQ(files->parents.constLast(), screen.data());
        ASSERT_EQ(pipeline->clipWrites().size(), 1);
        EXPECT_EQ(pipeline->clipWrites().constFirst().outputPath, target(c.written));
        tap(keys::progressClose);
        EXPECT_TRUE(flow.isReady());
        pipeline = std::make_shared<FakeVideoPipeline>();
    }
}

TEST_F(ClipExportFlowTest, TheProgressDialogWorksThenShowsTheFileAndRevealsIt)
{
    makeSelected({videoSource(u"a"_s, 4000)});
    // Keeps the write pending until releaseWrites(), which gives time to look at the dialog while
    // the export runs.
    pipeline->holdWrites();
    files->answer = target(u"take.mp4"_s);
    auto flow = startExport();
    settle();
    tap(keys::exportChoose);
    settle();
    ASSERT_TRUE(dialogOpen(keys::progressCard));
    EXPECT_EQ(textOf(keys::progressTitle), u"Exporting\u2026"_s);
    EXPECT_NE(part(keys::progressSpinner), nullptr);
    EXPECT_NE(part(keys::progressCancel), nullptr);
    EXPECT_EQ(part(keys::progressClose), nullptr);
    // Neither a click beside it nor Escape hides a running export.
    tapBeside();
    pressEscape();
    EXPECT_TRUE(dialogOpen(keys::progressCard));

    // The fake pipeline leaves no file of its own, so one is put at the target before the write is
    // let go. 1572864 bytes are 1.5 times 1048576, hence "1.5 MB" below.
    writeFile(target(u"take.mp4"_s), QByteArray(1572864, 'v'));
    pipeline->releaseWrites();
    // The reveal button comes only with a successful end, so waiting for it waits for the export.
    ASSERT_TRUE(waitUntil([&] { return part(keys::progressReveal) != nullptr; }));
    EXPECT_EQ(textOf(keys::progressTitle), u"Export complete"_s);
    EXPECT_EQ(textOf(keys::progressDetail), u"take.mp4 \u00B7 1.5 MB"_s);
    EXPECT_EQ(part(keys::progressCancel), nullptr);
    // The export is over but the flow is not: it lasts until the progress dialog is closed.
    EXPECT_FALSE(flow.isReady());
    tap(keys::progressReveal);
    settle();
    // Revealing passes on the full path, though the dialog shows only the file's name, and it
    // closes the dialog as well.
    EXPECT_EQ(revealed, QStringList{target(u"take.mp4"_s)});
    EXPECT_EQ(openDialogs(), 0);
    EXPECT_TRUE(flow.isReady());
}

TEST_F(ClipExportFlowTest, AnEmptyFileReadsZeroAndWithoutARevealThereIsOnlyClose)
{
    makeSelected({videoSource(u"a"_s, 4000)});
    // An empty function means that files cannot be revealed here. It is cleared before the flow
    // starts, since the services are handed over there.
    services.reveal = {};
    files->answer = target(u"empty.mp4"_s);
    // A file of zero bytes still counts as an export, unlike a file that is missing.
    writeFile(target(u"empty.mp4"_s), {});
    auto flow = startExport();
    settle();
    tap(keys::exportChoose);
    ASSERT_TRUE(waitUntil([&] { return part(keys::progressClose) != nullptr; }));
    EXPECT_EQ(textOf(keys::progressDetail), u"empty.mp4 \u00B7 0.0 MB"_s);
    EXPECT_EQ(part(keys::progressReveal), nullptr);
    tap(keys::progressClose);
    EXPECT_TRUE(flow.isReady());
    EXPECT_TRUE(revealed.isEmpty());
}

TEST_F(ClipExportFlowTest, AFailedExportShowsThePipelinesMessage)
{
    struct Case {
        std::optional<VideoPipelineFailure> failure;
        bool writeFile;
        QString detail;
    };
    const QString path = target(u"out.mp4"_s);
    // The detail is the failure's own message, both for a pipeline exception and for another kind
    // of fault. With neither a failure nor a file, the path is shown instead. The title is the
    // same for all of these.
    const Case cases[] = {
        {VideoPipelineFailure(VideoPipelineException{u"export"_s, u"ffmpeg exited with code 1"_s}), true,
         u"ffmpeg exited with code 1"_s},
        {VideoPipelineFailure(PassThroughFault{u"disk went away"_s}), false, u"disk went away"_s},
        // A write that says it is done but left no file is no export either.
        {std::nullopt, false, path},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.detail.toStdString());
        QFile::remove(path);
        makeSelected({videoSource(u"a"_s, 4000)});
        pipeline->setWriteFailure(c.failure);
        files->answer = path;
        auto flow = startExport();
        settle();
        tap(keys::exportChoose);
        ASSERT_TRUE(waitUntil([&] { return part(keys::progressClose) != nullptr; }));
        EXPECT_EQ(textOf(keys::progressTitle), u"Couldn't open that file."_s);
        EXPECT_EQ(textOf(keys::progressDetail), c.detail);
        EXPECT_EQ(part(keys::progressReveal), nullptr);
        tap(keys::progressClose);
        EXPECT_TRUE(flow.isReady());
        pipeline = std::make_shared<FakeVideoPipeline>();
    }
}

TEST_F(ClipExportFlowTest, CancelStopsAHeldExportClosesAndLeavesTheFileThatWasThere)
{
    makeSelected({videoSource(u"a"_s, 4000)});
    const QString path = target(u"keep.mp4"_s);
    // The target already exists, so the test can tell whether a cancelled export touches it.
    writeFile(path, "the earlier export");
    pipeline->holdWrites();
    files->answer = path;
    auto flow = startExport();
    settle();
    tap(keys::exportChoose);
    settle();
    // Makes sure the write has begun and is pending; cancelling before that point would test
    // something else.
    ASSERT_TRUE(pipeline->hasHeldWrite());
    EXPECT_TRUE(activity.busy());

    tap(keys::progressCancel);
    settle();
    // The dialog closes and the flow ends while the write is still held. Cancelling marks the
    // write's token and does not wait for the pipeline to come back.
    EXPECT_EQ(openDialogs(), 0);
    EXPECT_TRUE(flow.isReady());
    const auto &write = pipeline->clipWrites().constFirst();
    ASSERT_NE(write.cancel, nullptr);
    EXPECT_TRUE(write.cancel->isCancelled());

    // Only now does the write return. The activity is no longer busy after that, and the
    // controller reports the cancellation.
    pipeline->releaseWrites();
    settle();
    EXPECT_FALSE(activity.busy());
    EXPECT_EQ(readFile(path), QByteArray("the earlier export"));
    // Hidden files are listed too, so a partial file left beside the target would show up.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"keep.mp4"_s});
    EXPECT_EQ(controller->lastError(), u"The export was cancelled."_s);
}

TEST_F(ClipExportFlowTest, TheScreenGoingAtAnyStepEndsTheFlowQuietly)
{
    // The screen disappears with the options dialog open, with the save dialog open, or with the
    // write under way.
    enum class Step { exportDialog, saveDialog, progress };
    for (const Step step : {Step::exportDialog, Step::saveDialog, Step::progress}) {
        SCOPED_TRACE(int(step));
        // Each pass destroys its screen, so each starts with a new one. The root is its parent and
        // would delete it if the pass did not.
        auto *screenOfTest = new QWidget(root.get());
        screenOfTest->resize(root->size());
        screenOfTest->show();
        screen = screenOfTest;
        makeSelected({videoSource(u"a"_s, 4000)});
        pipeline->holdWrites();
        files->answer = target(u"out.mp4"_s);
        // The hook runs while the save dialog is open, and the dialog still answers with a path.
        // The flow then holds a valid target but no screen, and must not start a write.
        files->whileOpen = step == Step::saveDialog ? std::function<void()>([this] { delete screen.data(); })
                                                    : std::function<void()>();
        auto flow = startExport();
        settle();
        if (step == Step::exportDialog)
            delete screen.data();
        else
            tap(keys::exportChoose);
        settle();
        if (step == Step::progress) {
            ASSERT_TRUE(pipeline->hasHeldWrite());
            delete screen.data();
            settle();
            // Losing the screen cancels a running write through the same token as the cancel
            // button.
            EXPECT_TRUE(pipeline->clipWrites().constFirst().cancel->isCancelled());
        } else {
            EXPECT_TRUE(pipeline->clipWrites().isEmpty());
        }
        EXPECT_TRUE(flow.isReady());
        EXPECT_EQ(openDialogs(), 0);
        // Lets a held write finish before its pipeline is replaced. In the first two steps nothing
        // was written, so nothing is held.
        pipeline->releaseWrites();
        settle();
        files->whileOpen = {};
        pipeline = std::make_shared<FakeVideoPipeline>();
    }
}

class ClipCombineFlowTest : public ClipDialogsTest
{
protected:
    // Like the export, the flow is watched through its task, which is ready once the last dialog
    // is gone.
    QCoro::Task<void> startCombine() { return runClipCombine(screen, *controller, services); }

    QTemporaryDir folder;
};

TEST_F(ClipCombineFlowTest, OneClipIsNoSequence)
{
    // Combining needs at least two clips, so the flow ends before any dialog.
    makeSelected({videoSource(u"a"_s, 30000)});
    auto flow = startCombine();
    settle();
    EXPECT_TRUE(flow.isReady());
    EXPECT_EQ(openDialogs(), 0);
}

TEST_F(ClipCombineFlowTest, TheBodyCountsTheClipsAndTheirTimeAndNamesTheMusic)
{
    // The music is an ordinary source of the audio kind in the same list. It is neither counted
    // nor timed: 30000 and 75000 ms make 1:45, where adding its 90000 ms would make 3:15.
    MediaSource music = videoSource(u"m"_s, 90000, u"/media/m.m4a"_s);
    music.kind = MediaKind::audio;
    struct Case {
        bool withMusic;
        QString body;
    };
    const Case cases[] = {
        {true,
         u"2 clips (1:45) will be glued together in order, each using its own trim, with your audio track "
         u"mixed in as background music."_s},
        {false, u"2 clips (1:45) will be glued together in order, each using its own trim."_s},
    };
    for (const Case &c : cases) {
        QList<MediaSource> sources{videoSource(u"a"_s, 30000), videoSource(u"b"_s, 75000)};
        if (c.withMusic)
            sources << music;
        makeSelected(sources);
        auto flow = startCombine();
        settle();
        EXPECT_EQ(textOf(keys::combineBody), c.body);
        tap(keys::combineCancel);
        EXPECT_TRUE(flow.isReady());
        // Cancelling here ends the flow before the save dialog is asked.
        EXPECT_TRUE(files->suggested.isEmpty());
    }
}

TEST_F(ClipCombineFlowTest, CombiningWritesTheSequenceToTheChosenFile)
{
    for (const bool captions : {false, true}) {
        SCOPED_TRACE(captions);
        makeSelected({videoSource(u"a"_s, 3000), videoSource(u"b"_s, 2000)});
        if (captions)
            addCaption(u"Hi"_s);
        files->suggested.clear();
        // The answer has no extension, so the write goes to "joined.mp4", after the suggested
        // "combined.mp4". The file below is prepared under that final name, and its 5242880 bytes
        // are 5 times 1048576, shown as "5.0 MB".
        files->answer = folder.filePath(u"joined"_s);
        writeFile(folder.filePath(u"joined.mp4"_s), QByteArray(5242880, 'x'));
        auto flow = startCombine();
        settle();
        EXPECT_EQ(part<DeskToggle>(keys::combineBurn)->value(), captions);
        // The row is faded exactly when there are no captions to burn.
        EXPECT_EQ(part(keys::combineBurnRow)->graphicsEffect() != nullptr, !captions);
        tap(keys::combineChoose);
        ASSERT_TRUE(waitUntil([&] { return part(keys::progressClose) != nullptr; }));
        EXPECT_EQ(files->suggested, QStringList{u"combined.mp4"_s});
        ASSERT_EQ(pipeline->sequenceWrites().size(), 1);
        const SequenceExport &request = pipeline->sequenceWrites().constFirst().request;
        EXPECT_EQ(request.outputPath, folder.filePath(u"joined.mp4"_s));
        EXPECT_EQ(request.segments.size(), 2);
        EXPECT_EQ(request.captions.isEmpty(), !captions);
        // Both clips travel as segments of one sequence request; no clip is written by itself.
        EXPECT_TRUE(pipeline->clipWrites().isEmpty());
        EXPECT_EQ(textOf(keys::progressDetail), u"joined.mp4 \u00B7 5.0 MB"_s);
        tap(keys::progressClose);
        EXPECT_TRUE(flow.isReady());
        pipeline = std::make_shared<FakeVideoPipeline>();
    }
}

} // namespace
} // namespace kestrovale::testing
