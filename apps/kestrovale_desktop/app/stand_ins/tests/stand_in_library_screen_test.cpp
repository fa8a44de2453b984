// The running program's library screen over registered services: its one
// media pool, the content type kept in the app state and the video project
// a media file starts while the montage lab is on.
#include "kestrovale/stand_ins/stand_in_library_screen.h"

#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/editor/testing/fake_video_pipeline.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_view/source_media_grid.h"
#include "kestrovale/library_view/sourced_library.h"
#include "kestrovale/media_pool/connectivity_media_pool.h"
#include "kestrovale/media_pool/testing/scripted_media_hub.h"
#include "kestrovale/project_store/project_repository.h"
#include "kestrovale/shell/desktop_app_state.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Builds the screen against a real engine, state and project store in a temporary folder, with the
// host, hub, clock and video pipeline faked. Each test must call registerServices first, because
// screen stays null until then and library() dereferences it.
class StandInLibraryScreenTest : public TestFixture
{
protected:
    StandInLibraryScreenTest()
    {
        // Theme, locale and layout are put on the window before any screen is created as its
        // child.
        DeskThemeScope::install(window.get(), DeskColors::light());
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        new QVBoxLayout(window.get());
        window->resize(1200, 800);
    }

    void TearDown() override
    {
        // The screen goes first, while the engine, state and media it was built over still exist.
        // Deleting it also takes it out of the window's children, so the window does not delete it
        // a second time.
        delete screen;
        // Moving the virtual clock on lets timers due within a minute fire now, and the event pass
        // then delivers what they and the deletion queued, before the members are destroyed.
        clock->advance(1min);
        QCoreApplication::processEvents();
    }

    /// The services the screen finds; the media library only when asked.
    void registerServices(bool withMedia)
    {
        // Registered as DesktopConnectivity rather than as the scripted class.
        engine.services().addAs<DesktopConnectivity>(hub);
        engine.services().add(state);
        engine.services().add(projects);
        if (withMedia) {
            // The media library is made ready before it is registered, so the screen never meets
            // it half set up.
            ASSERT_TRUE(awaitTask(media->ensureReady()).ok());
            engine.services().add(media);
        }
        // Built only after the services are in place, since the presence of the media library
        // decides whether the screen has a pool.
        screen = new StandInLibraryScreen(engine, {}, window.get());
        window->layout()->addWidget(screen);
        window->show();
    }

    SourcedLibrary *library() const { return screen->library(); }

    // Members are built from the top down and several use earlier ones: the folder gives the
    // paths, the clock drives hub and media, and the engine needs host, window and backend. Keep
    // this order when adding one; destruction runs in reverse.
    QTemporaryDir folder;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    FakeHost fakeHost;
    std::shared_ptr<PreferenceBackend> backend = std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(u"preferences.json"_s)});
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    AppEngine engine{EngineInit{.endpoint = fakeHost.engineEnd(), .window = window.get()},
                     std::make_shared<EngineScope>(), backend,
                     AppEngineSettings{.diagnostics = [](const QString &) {}}};
    std::shared_ptr<ScriptedMediaHub> hub = std::make_shared<ScriptedMediaHub>(clock);
    std::shared_ptr<LocalMediaLibrary> media = std::make_shared<LocalMediaLibrary>(
        folder.filePath(u"media"_s), folder.filePath(u"media_cache"_s), std::make_shared<FakeVideoPipeline>(),
        LocalMediaLibrarySettings{.timers = clock, .wallClock = clock});
    // Shares the engine's preferences, so it has to come after the engine.
    std::shared_ptr<DesktopAppState> state = std::make_shared<DesktopAppState>(engine.preferences());
    std::shared_ptr<ProjectRepository> projects = std::make_shared<ProjectRepository>(
        folder.filePath(u"projects"_s));
    // Owned by the window as its Qt parent; TearDown deletes it early.
    StandInLibraryScreen *screen = nullptr;
};

TEST_F(StandInLibraryScreenTest, TheContentTypeIsTheAppStatesAndAMediaFileStartsAProjectOnlyInTheLab)
{
    registerServices(true);
    ASSERT_TRUE(screen->mediaPool());
    EXPECT_EQ(library()->params().mediaPool.data(), screen->mediaPool());
    // No grid at the start, so the one found after the switch to videos must come from the state
    // change.
    EXPECT_FALSE(library()->mediaGrid());

    state->setLibraryContent(LibraryContentType::videos);
    ASSERT_TRUE(library()->mediaGrid()) << "the screen follows the state";
    EXPECT_EQ(library()->mediaGrid()->inputs().kind, MediaKind::video);
    // Calls the callback directly, as a content switch in the view would, to test the opposite
    // direction: from view to state.
    library()->params().onContent(LibraryContentType::audio);
    EXPECT_EQ(state->libraryContent(), LibraryContentType::audio) << "the switch writes the state";

    // The callback itself is empty while the lab is off, so its presence is what tells the view
    // whether a project can be started.
    EXPECT_FALSE(library()->params().onMakeVideo) << "no project without the montage lab";
    state->setLabsMontage(true);
    // The params are fetched again after the state change instead of being held from before it.
    ASSERT_TRUE(library()->params().onMakeVideo);
    // The test never writes take.mov; only its path and origin are passed on and later compared.
    const MediaSourceOrigin origin{.deviceId = u"p1"_s, .mediaId = u"take.mov"_s};
    const QString path = folder.filePath(u"media/take.mov"_s);
    library()->params().onMakeVideo(path, origin);
    // The project is started asynchronously, so a non-empty project id in the state's place marks
    // the end of the work.
    ASSERT_TRUE(waitUntil([&] { return !state->place().projectId.isEmpty(); }));
    EXPECT_EQ(state->pendingEditorSeeds(), (QList<EditorSeed>{EditorSeed{.origin = origin, .path = path}}));
    // Exactly one project file on disk shows that the project was stored, not just named in the
    // state, and that one call made one project.
    EXPECT_EQ(QDir(folder.filePath(u"projects"_s)).entryList({u"*.json"_s}, QDir::Files).size(), 1);
}

TEST_F(StandInLibraryScreenTest, WithoutAMediaLibraryThereIsNoPoolAndTextsShow)
{
    registerServices(false);
    EXPECT_FALSE(screen->mediaPool());
    // Videos would bring up the grid if there were a pool, as the test above shows; here the
    // library must still have a view without it.
    state->setLibraryContent(LibraryContentType::videos);
    EXPECT_FALSE(library()->mediaGrid());
    EXPECT_TRUE(library()->view());
}

} // namespace
