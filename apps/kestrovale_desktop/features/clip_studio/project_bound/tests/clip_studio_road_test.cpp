// The video editor over real tools, end to end: a stored project opened on
// a temporary folder, two clips made here imported through the empty
// state, a caption line, the combine flow writing one file with ffmpeg,
// and the project file holding both sources once the screen is left; and
// an export cancelled while ffmpeg writes, which leaves no output.
#include "kestrovale/clip_studio/ffmpeg_video_pipeline.h"
#include "kestrovale/clip_studio/project_bound_clip_studio.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/testing/fake_video_playback_controller.h"
#include "kestrovale/editor/testing/media_files.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/project_store/project_file.h"
#include "kestrovale/project_store/project_repository.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

/// Whether a tool this test started still runs.
bool toolsRunning()
{
    for (const QString &thread : QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(u"/proc/self/task/"_s + thread + u"/children"_s);
        if (children.open(QIODevice::ReadOnly) && !children.readAll().trimmed().isEmpty())
            return true;
    }
    return false;
}

/// Answers the import with the clips and each export with the next path.
class ScriptedFileDialogs final : public ClipStudioFileDialogs
{
public:
    QStringList media;
    QStringList exports;

    QCoro::Task<QStringList> chooseMediaFiles(QWidget *) override { co_return media; }
    QCoro::Task<std::optional<QString>> chooseExportFile(QWidget *, QString) override
    {
        if (exports.isEmpty())
            co_return std::nullopt;
        co_return exports.takeFirst();
    }
};

class ClipStudioRoadTest : public TestFixture
{
protected:
    QTemporaryDir support;
    std::shared_ptr<ProjectRepository> repository;
    std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
    QWidget window;
    ProjectBoundClipStudio *studio = nullptr;
    QString projectId;

    /// Two clips of `seconds` each, a small picture with a tone.
    void makeClips(int seconds)
    {
        const QString in = support.filePath(u"in"_s);
        ASSERT_TRUE(QDir().mkpath(in));
        const QString length = QString::number(seconds);
        for (const char *name : {"first.mp4", "second.mp4"}) {
            const QString clip = in + u'/' + QString::fromLatin1(name);
            makeClip(u"testsrc=size=320x180:rate=25:duration="_s + length,
                     u"sine=frequency=440:duration="_s + length, clip);
            dialogs->media.append(clip);
        }
    }

    void openStoredProject()
    {
        repository = std::make_shared<ProjectRepository>(support.filePath(u"projects"_s));
        const auto created = awaitTask(repository->create());
        ASSERT_TRUE(created.ok());
        projectId = created->id;
        DesktopEditorControllerSettings editor;
        editor.pipeline = std::shared_ptr<VideoPipeline>(createDesktopVideoPipeline());
        // The road is about files; no picture is shown.
        editor.makePlayer = []() -> std::unique_ptr<VideoPlaybackController> {
            auto player = std::make_unique<FakeVideoPlaybackController>();
            player->setState(PlaybackState::ready);
            return player;
        };
        DeskThemeScope::install(&window, DeskColors::light());
        l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"en"));
        window.resize(1280, 860);
        new QVBoxLayout(&window);
        studio = new ProjectBoundClipStudio(ProjectBoundClipStudioSettings{.doc = *created,
                                                                           .repository = repository,
                                                                           .controller = editor,
                                                                           .fileDialogs = dialogs},
                                            &window);
        window.layout()->addWidget(studio);
        window.show();
    }

    void TearDown() override
    {
        delete studio;
        studio = nullptr;
        // The stills and levels the screen asked for end before the test
        // does, so that no read is cut off with the program. A child that
        // has ended is told to its reader by the event loop: under the load
        // of the whole suite that takes more than a moment, and a reader
        // still waiting at exit is left behind.
        EXPECT_TRUE(waitUntil([] { return !toolsRunning(); }, 60s));
        QTest::qWait(1000);
    }

    template <typename T = QWidget>
    T *part(const QString &name) const
    {
        return window.findChild<T *>(name);
    }
    void press(const QString &name)
    {
        auto *button = part(name);
        ASSERT_TRUE(button) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    void importBoth()
    {
        press(u"editorImport"_s);
        ASSERT_TRUE(waitUntil([&] { return studio->controller().project().sources.size() == 2; }, 60s));
        // A small frame keeps ffmpeg's work short.
        studio->controller().setFormat(ProjectFormat{360, 640, 30});
    }
    /// The combine flow up to its progress card, writing to `output`.
    void combineInto(const QString &output)
    {
        dialogs->exports.append(output);
        ASSERT_TRUE(waitUntil([&] {
            return part(u"editorCombine"_s) && part(u"editorCombine"_s)->isVisible();
        }));
        press(u"editorCombine"_s);
        ASSERT_TRUE(waitUntil([&] { return part(u"clip-combine-choose"_s) != nullptr; }));
        press(u"clip-combine-choose"_s);
        ASSERT_TRUE(waitUntil([&] { return part(u"clip-progress-card"_s) != nullptr; }));
    }
};

TEST_F(ClipStudioRoadTest, TwoClipsAreImportedCombinedWithCaptionsAndKeptInTheProjectFile)
{
    makeClips(2);
    openStoredProject();
    importBoth();
    studio->controller().addCueAtPlayhead();
    studio->controller().updateCueText(0, u"Welcome to the road"_s);

    const QString output = support.filePath(u"out/combined.mp4"_s);
    ASSERT_TRUE(QDir().mkpath(support.filePath(u"out"_s)));
    combineInto(output);
    ASSERT_TRUE(waitUntil([&] { return part<QLabel>(u"clip-progress-detail"_s) != nullptr; }, 120s));
    const QString detail = part<QLabel>(u"clip-progress-detail"_s)->text();
    EXPECT_TRUE(detail.startsWith(u"combined.mp4 \u00B7 "_s)) << detail.toStdString();
    EXPECT_TRUE(detail.endsWith(u" MB"_s)) << detail.toStdString();
    ASSERT_TRUE(QFile::exists(output));
    EXPECT_GT(QFile(output).size(), 0);
    press(u"clip-progress-close"_s);

    QCoro::waitFor(studio->leave());
    QFile file(support.filePath(u"projects/"_s + projectId + u".json"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<ProjectDoc> stored = ProjectFile::decode(QString::fromUtf8(file.readAll()));
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->project.sources.size(), 2);
    EXPECT_TRUE(stored->project.sources[0].path.endsWith(u"first.mp4"_s));
    EXPECT_TRUE(stored->project.sources[1].path.endsWith(u"second.mp4"_s));
    ASSERT_EQ(stored->project.captions.cues.size(), 1);
    EXPECT_EQ(stored->project.captions.cues[0].text(), u"Welcome to the road"_s);
}

TEST_F(ClipStudioRoadTest, AnExportCancelledWhileFfmpegWritesLeavesNoOutput)
{
    // Long enough that ffmpeg is still writing when Cancel is pressed, in
    // the small frame, so the tools of other tests running beside it are
    // not starved.
    makeClips(30);
    openStoredProject();
    importBoth();

    const QString folder = support.filePath(u"out"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    combineInto(folder + u"/combined.mp4"_s);
    ASSERT_TRUE(waitUntil([&] { return part(u"clip-progress-cancel"_s) != nullptr; }));
    press(u"clip-progress-cancel"_s);
    ASSERT_TRUE(waitUntil([&] { return part(u"clip-progress-card"_s) == nullptr; }, 60s));
    // The killed child's partial file goes with it.
    ASSERT_TRUE(waitUntil([&] { return QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty(); }, 30s))
        << QDir(folder).entryList(QDir::Files | QDir::Hidden).join(u", "_s).toStdString();
    QCoro::waitFor(studio->leave());
}

} // namespace
