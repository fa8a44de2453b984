/*
 * Runs the project-bound editor against a real repository whose file calls are logged and can be
 * made to fail. Timers run on a virtual clock, so delays are checked to the millisecond, while the
 * writes finish in real time and are awaited with waitUntil() or settle(). Most checks compare the
 * number of logged writes with a baseline taken in open(), or read the project file back from
 * disk. A test calls open() first, then edits through the controller and advances the clock.
 */
#include "kestrovale/clip_studio/project_bound_clip_studio.h"

#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/components/save_hud.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/editor/testing/fake_video_pipeline.h"
#include "kestrovale/editor/testing/fake_video_playback_controller.h"
#include "kestrovale/editor/testing/probed_video.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/project_store/project_file.h"
#include "kestrovale/project_store/project_repository.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

/// A stored project with one 4 s clip in a real repository on a temporary
/// folder, whose file calls a test can fail, opened in the editor in a
/// window with a notice host, in virtual time.
class ProjectBoundClipStudioTest : public TestFixture
{
protected:
    ProjectBoundClipStudioTest()
    {
        repository = std::make_shared<ProjectRepository>(
            folder.filePath(u"projects"_s), ProjectRepositorySettings{.files = files, .wallClock = clock});
        auto created = awaitTask(repository->create());
        EXPECT_TRUE(created.ok());
        EditorProject project;
        project.sources = {probedVideo(u"a"_s, 4000)};
        // Keeps the document as the repository returned it, so that later comparisons start from
        // what is on disk.
        stored = *awaitTask(repository->save(created->copyWith(project)));
        DeskThemeScope::install(&window, DeskColors::light());
        l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"en"));
        window.resize(900, 600);
        new QVBoxLayout(&window);
        notices = new KestrovaleNoticeHost(&window);
    }

    void open()
    {
        DesktopEditorControllerSettings editor;
        editor.pipeline = std::make_shared<FakeVideoPipeline>();
        editor.makePlayer = []() -> std::unique_ptr<VideoPlaybackController> {
            auto player = std::make_unique<FakeVideoPlaybackController>();
            // The same length as the stored clip's 4000 ms.
            player->setDuration(4s);
            player->setState(PlaybackState::ready);
            return player;
        };
        editor.wallClock = clock;
        // Editor and screen share one virtual clock, so a pending timer count of zero covers both.
        editor.timers = clock;
        studio = new ProjectBoundClipStudio(ProjectBoundClipStudioSettings{.doc = stored,
                                                                           .repository = repository,
                                                                           .controller = editor,
                                                                           .timers = clock,
                                                                           .files = files},
                                            &window);
        window.layout()->addWidget(studio);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The in and out points the tests set apply to the selected clip.
        QCoro::waitFor(studio->controller().select(u"a"_s));
        // The writes made by the fixture's constructor are in the log already; the baseline leaves
        // them out.
        writesBefore = projectWrites();
        // renames() subtracts this very field, so it has to be zero while the baseline is read.
        renamesBefore = 0;
        renamesBefore = renames();
    }

    /// Writes of the project's file (through its temporaries) so far.
    int projectWrites() const
    {
        // Counts attempts, failed ones included, as they are logged too. A recovery copy is not
        // counted: its name holds "<id>.recovery" and not "<id>.json".
        int count = 0;
        for (const QString &entry : files->log())
            count += entry.startsWith(u"write "_s) && entry.contains(stored.id + u".json"_s);
        return int(count);
    }
    int newWrites() const { return projectWrites() - writesBefore; }
    /// Project files put in place since the screen opened.
    int renames() const
    {
        // A rename marks a write that got through, whereas a logged write may still be running or
        // have failed.
        int count = 0;
        for (const QString &entry : files->log())
            count += entry.startsWith(u"rename "_s) && entry.contains(stored.id + u".json"_s);
        return count - renamesBefore;
    }

    std::optional<ProjectDoc> onDisk() const
    {
        // Reads through QFile and not through the scripted file system, so a fault set by a test
        // does not reach this check.
        QFile file(folder.filePath(u"projects/"_s + stored.id + u".json"_s));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return ProjectFile::decode(QString::fromUtf8(file.readAll()));
    }
    std::optional<TimeRange> trimOnDisk() const
    {
        // None when the file cannot be read or decoded, and also when the first clip has no trim.
        const auto doc = onDisk();
        return doc ? doc->project.sources.value(0).trim : std::nullopt;
    }
    QString recoveryPath() const
    {
        return ProjectBoundClipStudio::recoveryPathOf(repository->folder(), stored.id);
    }
    void failProjectWrites()
    {
        // Only paths with "<id>.json" fail, so the recovery copy can still be written. The id is
        // captured by value because the fault is called long after this method has returned.
        files->setFault([id = stored.id](const QString &operation,
                                         const QString &path) -> std::optional<std::errc> {
            if (operation == u"write" && path.contains(id + u".json"_s))
                return std::errc::no_space_on_device;
            return std::nullopt;
        });
    }
    /// Lets the background save jobs finish and their results arrive.
    static void settle()
    {
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order: the window, and the screen inside it, go before the
    // repository, the clock, the files and this folder.
    QTemporaryDir folder;
    std::shared_ptr<ScriptedFileSystem> files = std::make_shared<ScriptedFileSystem>();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<ProjectRepository> repository;
    ProjectDoc stored;
    QWidget window;
    KestrovaleNoticeHost *notices = nullptr;
    // Owned by the window; a test that deletes it clears the pointer.
    ProjectBoundClipStudio *studio = nullptr;
    int writesBefore = 0;
    int renamesBefore = 0;
};

TEST_F(ProjectBoundClipStudioTest, ABurstOfInPointChangesSavesOnceHalfASecondAfterTheLast)
{
    open();
    DesktopEditorController &editor = studio->controller();
    // The changes fall at 0, 300 and 600 ms and the loop ends at 900 ms. The save is due at 600 +
    // 500 = 1100 ms, so 199 ms more must write nothing and the next one must write.
    for (const auto in : {100ms, 200ms, 300ms}) {
        editor.setInPoint(in);
        clock->advance(300ms);
    }
    clock->advance(199ms);
    settle();
    EXPECT_EQ(newWrites(), 0);

    clock->advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return trimOnDisk() && trimOnDisk()->start == 300ms; }));
    // The file is in place before the waiting coroutine resumes, so currentDoc() needs a wait of
    // its own.
    ASSERT_TRUE(waitUntil([&] { return studio->currentDoc().project == editor.project(); }));
    EXPECT_EQ(newWrites(), 1);
    EXPECT_TRUE(studio->currentDoc().updatedAt.isAfter(stored.updatedAt));

    // Ten autosave delays without an edit: a finished save must not set off another one.
    clock->advance(5s);
    settle();
    EXPECT_EQ(newWrites(), 1);
}

TEST_F(ProjectBoundClipStudioTest, PlayheadSelectionAndZoomNeverSave)
{
    open();
    DesktopEditorController &editor = studio->controller();
    QCoro::waitFor(editor.scrubTo(2s));
    editor.zoomIn();
    editor.setSequenceZoom(3.0);
    QCoro::waitFor(editor.stepFrame(1));
    QCoro::waitFor(editor.select(u"a"_s));

    // Four times the autosave delay, so a timer wrongly started by any of these calls would have
    // fired.
    clock->advance(2s);
    settle();

    EXPECT_EQ(newWrites(), 0);
}

TEST_F(ProjectBoundClipStudioTest, CtrlSWithoutChangesShowsSavedForOneAndAHalfSecondsAndWritesNothing)
{
    open();
    // Sent to the window, yet it reaches the shortcut because the focus went inside the screen
    // when it was first shown.
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(studio->isSavedShown());
    EXPECT_TRUE(studio->savedIndication()->hudVisible());

    // 1499 ms and then 1 ms check both sides of the 1500 ms limit.
    clock->advance(1499ms);
    EXPECT_TRUE(studio->isSavedShown());
    clock->advance(1ms);
    EXPECT_FALSE(studio->isSavedShown());
    EXPECT_FALSE(studio->savedIndication()->hudVisible());
    settle();
    EXPECT_EQ(newWrites(), 0);
}

TEST_F(ProjectBoundClipStudioTest, SaveKeysWorkFromAFocusedFieldAndHeldKeysKeepTheIndicationUp)
{
    open();
    auto *field = new QLineEdit(studio);
    field->show();
    field->setFocus();
    // Flips a setting that is part of the project, so the save has something to write.
    studio->controller().setSnap(!studio->controller().project().snapToClips);

    QTest::keyClick(field, Qt::Key_S, Qt::MetaModifier);
    ASSERT_TRUE(waitUntil([&] { return studio->currentDoc().project == studio->controller().project(); }));
    EXPECT_EQ(newWrites(), 1);
    EXPECT_TRUE(studio->isSavedShown());

    // The last argument below marks the key as auto-repeated. It comes at 1000 ms and moves the
    // end from 1500 to 2500 ms, so the indication is still up at 2000 ms and gone at 2500 ms.
    clock->advance(1000ms);
    QTest::simulateEvent(field, true, Qt::Key_S, Qt::ControlModifier, u"s"_s, true);
    clock->advance(1000ms);
    EXPECT_TRUE(studio->isSavedShown());
    clock->advance(500ms);
    EXPECT_FALSE(studio->isSavedShown());
    EXPECT_EQ(onDisk()->project, studio->controller().project());
}

TEST_F(ProjectBoundClipStudioTest, TheIndicationSitsCentred230PixelsAboveTheBottomAndTakesNoPointer)
{
    open();
    studio->saveExplicitly();
    const QRect hud = studio->savedIndication()->geometry();
    ASSERT_FALSE(hud.isEmpty());
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1: on a screen 600
    // high it is 369, and 600 - 369 - 1 = 230.
    EXPECT_EQ(studio->height() - hud.bottom() - 1, ProjectBoundClipStudio::savedBottomMargin);
    // Halving odd widths may shift the centre by one pixel.
    EXPECT_LE(std::abs(hud.center().x() - studio->rect().center().x()), 1);
    EXPECT_TRUE(studio->savedIndication()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(ProjectBoundClipStudioTest, LeavingTwoHundredMillisecondsAfterAnEditSavesIt)
{
    open();
    studio->controller().setOutPoint(3s);
    // Short of the 500 ms, so the autosave is still pending and leave() has to cancel it and write
    // the edit itself; the single write below shows that only one of them did.
    clock->advance(200ms);

    QCoro::waitFor(studio->leave());

    ASSERT_TRUE(trimOnDisk().has_value());
    EXPECT_EQ(trimOnDisk()->end, 3s);
    EXPECT_EQ(newWrites(), 1);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    // The player is gone once leave() has disposed of the controller.
    EXPECT_EQ(studio->controller().player(), nullptr);
    EXPECT_FALSE(QFile::exists(recoveryPath()));
}

// The repository keeps whichever of two overlapping writes ends last.
TEST_F(ProjectBoundClipStudioTest, LeavingDuringASlowAutosaveStillLeavesTheNewestProjectOnDisk)
{
    open();
    QSemaphore release;
    // Atomic because the write it counts runs on a background thread while the test polls it.
    std::atomic<int> held = 0;
    files->setFault([&, id = stored.id](const QString &operation,
                                        const QString &path) -> std::optional<std::errc> {
        // Only the first write of the project file is held; the path is tested first so that other
        // writes do not use up the count. The ten second limit lets a failing test end instead of
        // hanging.
        if (operation == u"write" && path.contains(id + u".json"_s) && held.fetch_add(1) == 0)
            release.tryAcquire(1, 10'000);
        return std::nullopt;
    });
    // This edit goes into the autosave that is held back; the next one, 2 s, is left for leave()
    // to write.
    studio->controller().setOutPoint(3s);
    clock->advance(500ms);
    ASSERT_TRUE(waitUntil([&] { return held.load() == 1; }));

    studio->controller().setOutPoint(2s);
    auto leaving = studio->leave();
    // Gives the leaving write time to overtake the held one, which it would do if it did not wait
    // for its turn. The older 3 s would then be put in place last.
    QTest::qWait(50);
    release.release();
    QCoro::waitFor(std::move(leaving));
    // Both writes must have landed before the disk is read, or the check could pass while the
    // older one is still on its way.
    ASSERT_TRUE(waitUntil([&] { return renames() == 2; }));
    settle();

    ASSERT_TRUE(trimOnDisk().has_value());
    EXPECT_EQ(trimOnDisk()->end, 2s);
}

TEST_F(ProjectBoundClipStudioTest, LeavingWithoutChangesWritesNothing)
{
    open();
    // The project equals the stored one, so leave() returns before it asks the repository for
    // anything.
    QCoro::waitFor(studio->leave());
    EXPECT_EQ(newWrites(), 0);
}

TEST_F(ProjectBoundClipStudioTest, AFailedSaveOnLeavingKeepsARecoveryCopyAndSaysSo)
{
    open();
    studio->controller().setOutPoint(2500ms);
    // Set after the screen is open, so only the save on leaving meets the fault.
    failProjectWrites();

    QCoro::waitFor(studio->leave());

    // The failed write leaves the stored file as it was; the edit is found in the recovery copy
    // alone.
    EXPECT_EQ(onDisk()->project, stored.project);
    QFile recovery(recoveryPath());
    ASSERT_TRUE(recovery.open(QIODevice::ReadOnly));
    const std::optional<ProjectDoc> kept = ProjectFile::decode(QString::fromUtf8(recovery.readAll()));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->id, stored.id);
    EXPECT_EQ(kept->project.sources.value(0).trim->end, 2500ms);
    // The copy is no project of its own in the list.
    EXPECT_EQ(awaitTask(repository->list()).size(), 1);

    ASSERT_TRUE(waitUntil([&] { return notices->model()->current().has_value(); }));
    const auto notice = notices->model()->entry(*notices->model()->current());
    EXPECT_EQ(notice->tone, NoticeTone::error);
    EXPECT_TRUE(notice->text.contains(stored.name)) << notice->text.toStdString();
    // The notice shows the path with the platform's separators, so the expected text is converted
    // the same way.
    EXPECT_TRUE(notice->text.contains(QDir::toNativeSeparators(recoveryPath())))
        << notice->text.toStdString();
}

TEST_F(ProjectBoundClipStudioTest, WhenNoCopyCanBeWrittenEitherTheNoticeStillTellsTheFailure)
{
    open();
    studio->controller().setOutPoint(2500ms);
    // Unlike failProjectWrites(), this fails every write, the recovery copy included.
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"write")
            return std::errc::read_only_file_system;
        return std::nullopt;
    });

    QCoro::waitFor(studio->leave());

    EXPECT_FALSE(QFile::exists(recoveryPath()));
    ASSERT_TRUE(waitUntil([&] { return notices->model()->current().has_value(); }));
    const auto notice = notices->model()->entry(*notices->model()->current());
    EXPECT_TRUE(notice->text.contains(stored.name)) << notice->text.toStdString();
}

TEST_F(ProjectBoundClipStudioTest, AFailedAutosaveIsWrittenByTheNextSave)
{
    open();
    failProjectWrites();
    studio->controller().setOutPoint(3s);
    clock->advance(500ms);
    // The failed attempt is in the log, so this shows that the autosave ran; settle() then lets
    // its failure arrive.
    ASSERT_TRUE(waitUntil([&] { return newWrites() == 1; }));
    settle();
    // Still the old document, which is what makes the next save see a change.
    EXPECT_EQ(studio->currentDoc().project, stored.project);

    files->setFault({});
    // No new edit is made: the difference left by the failed write is enough for this save to
    // write.
    studio->saveExplicitly();
    ASSERT_TRUE(waitUntil([&] { return trimOnDisk() && trimOnDisk()->end == 3s; }));
}

TEST_F(ProjectBoundClipStudioTest, AScreenDeletedWithoutLeavingStillSaves)
{
    open();
    studio->controller().setOutPoint(3500ms);
    delete studio;
    studio = nullptr;

    // The destructor starts the save without waiting for it, so the file is polled until the edit
    // shows up.
    ASSERT_TRUE(waitUntil([&] { return trimOnDisk() && trimOnDisk()->end == 3500ms; }));
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

} // namespace
