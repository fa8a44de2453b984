/*
 * Runs the library screen with its rail and content switch over two phones and this computer, and
 * checks which page appears for each source and content type. A click on the switch goes out
 * through onContent, the fixture stores the choice, and setParams() brings it back into the
 * screen. The media pool works over a temporary folder and a scripted hub, so a drop can be
 * followed up to the pull it starts. One virtual clock drives the hub, the library, the pool and
 * the grid.
 */
#include "kestrovale/library_view/keys.h"
#include "kestrovale/library_view/library_view.h"
#include "kestrovale/library_view/media_drag_mime.h"
#include "kestrovale/library_view/source_media_grid.h"
#include "kestrovale/library_view/sourced_library.h"
#include "kestrovale/library_view/sources_rail.h"

#include "kestrovale/connectivity/testing/fake_library_hub.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/desk/components/desk_segmented.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/testing/fake_video_pipeline.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/media_pool/connectivity_media_pool.h"
#include "kestrovale/media_pool/testing/scripted_media_hub.h"

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The phone has answered with an empty library and is capable of media, so its row can be opened
// as a media page even though it has no texts.
MountedSource phone(const QString &id)
{
    return {.deviceId = id,
            .name = u"Phone "_s + id,
            .kind = DeviceKind::phone,
            .online = true,
            .scripts = {},
            .libraryAnswered = true,
            .paired = true,
            .caps = {DeviceCapability::control},
            .tier = DeviceTier::linked,
            .mediaCapable = true};
}

/// A shown English window with the library screen and its rail over a hub
/// with two phones; the fixture plays the shell, keeping the content type
/// the switch chose. The media pool is over its own folder and a scripted
/// hub whose pulls the test reads.
class LibraryScreenMediaTest : public TestFixture
{
protected:
    LibraryScreenMediaTest()
    {
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, 0xFF0A84FF));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        new QVBoxLayout(window.get());
        window->layout()->setContentsMargins(0, 0, 0, 0);
        window->resize(1280, 820);
        // The devices are in place before show() builds the screen over the sources that wrap this
        // hub.
        hub->mounted = {phone(u"p1"_s), phone(u"p2"_s)};
    }

    // The media library must be ready before a test uses the pool. This sits in SetUp() because
    // GoogleTest's ASSERT macros can't be used in a constructor.
    void SetUp() override { ASSERT_TRUE(awaitTask(library.ensureReady()).ok()); }

    void TearDown() override
    {
        // The order counts: the screen goes first, so no widget is left to react when the open
        // pulls are ended below. Deleting a child takes it out of the window, and a null screen is
        // fine if the test stopped before show().
        delete screen;
        for (auto &pull : mediaHub.pulls)
            if (pull.events)
                pull.events(MediaTransferFailed{u"cancelled"_s});
        // Moves the shared clock a minute on without waiting for it, so that timers due in that
        // time run while the pool and library still exist; the next line then handles the events
        // that were posted.
        clock->advance(1min);
        QCoreApplication::processEvents();
    }

    void show(bool withPool = true)
    {
        // Has to be set before params() is called, because params() reads it to decide whether the
        // screen gets the pool.
        usePool = withPool;
        screen = new SourcedLibrary(params(), window.get());
        window->layout()->addWidget(screen);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    SourcedLibraryParams params()
    {
        SourcedLibraryParams made{
            .sources = sources,
            .content = content,
            .onContent =
                [this](LibraryContentType chosen) {
                    // The choice is stored before params() runs, or the screen would be handed the
                    // old type again and the switch would spring back.
                    content = chosen;
                    screen->setParams(params());
                },
            .railOpen = true,
        };
        made.scripts = scripts;
        made.arranger = arranger;
        // Without this the pool pointer stays at its default, which is the case the first test
        // looks at.
        if (usePool)
            made.mediaPool = &pool;
        // The body never suspends: it notes the device and completes with true at once, so the id
        // passed by reference isn't needed later.
        made.onConnectDirectly = [this](const QString &deviceId) -> QCoro::Task<bool> {
            directlyTo.append(deviceId);
            co_return true;
        };
        made.mediaGridServices.timers = clock;
        return made;
    }

    DeskSegmented<int> *contentSwitch() const
    {
        // Needs a screen, so call it after show(). It is looked up again each time, because new
        // params may change the switch.
        return screen->findChild<DeskSegmented<int> *>(library_keys::contentSwitch.toString());
    }

    /// Clicks the switch's segment at `index` of `count` equal segments.
    void choose(int index)
    {
        DeskSegmented<int> *bar = contentSwitch();
        ASSERT_TRUE(bar);
        // Aims at the middle of a segment. With a bar 300 wide and three segments, each is 100
        // wide and index 1 is clicked at 150. The indexes are 0 for texts, 1 for videos and 2 for
        // audio.
        const int width = bar->width() / bar->count();
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(width * index + width / 2, bar->height() / 2));
    }

    void selectRow(const QString &railId)
    {
        QWidget *row = screen->rail()->row(railId);
        ASSERT_TRUE(row) << railId.toStdString();
        // Clicks the row itself instead of telling the screen what to select, so the rail's own
        // handling is part of the test.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(60, row->height() / 2));
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::shared_ptr<FakeLibraryHub> hub = std::make_shared<FakeLibraryHub>();
    std::shared_ptr<const ConnectivityLibrarySources> sources
        = std::make_shared<const ConnectivityLibrarySources>(hub);
    QTemporaryDir root;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    ScriptedMediaHub mediaHub{clock};
    LocalMediaLibrary library{root.path() + u"/media"_s, root.path() + u"/media_cache"_s,
                              std::make_shared<FakeVideoPipeline>(),
                              LocalMediaLibrarySettings{.timers = clock, .wallClock = clock}};
    FakeHost host;
    // The pool works on mediaHub and library, so it is declared after them and destroyed before
    // them.
    ConnectivityMediaPool pool{mediaHub, library,
                               MediaFileActions(MethodChannel(host.engineEnd(),
                                                              MediaFileActions::channelName.toString())),
                               ConnectivityMediaPoolSettings{.timers = clock}};
    QTemporaryDir stores;
    // Demo content is switched off so that the repository holds only the scripts a test saves.
    std::shared_ptr<FileScriptRepository> repository = std::make_shared<FileScriptRepository>(
        stores.filePath(u"scripts"_s), FileScriptRepositorySettings{.seedDemoContent = false});
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = stores.filePath(u"preferences.json"_s)})};
    std::shared_ptr<CollectionStore> collections = std::make_shared<CollectionStore>(preferences);
    std::shared_ptr<LibraryLayoutStore> layoutStore = std::make_shared<LibraryLayoutStore>(preferences);
    std::shared_ptr<DeskArranger> arranger = std::make_shared<DeskArranger>(repository, collections,
                                                                            layoutStore);
    QList<Script> scripts;
    LibraryContentType content = LibraryContentType::texts;
    bool usePool = true;
    SourcedLibrary *screen = nullptr;
    QStringList directlyTo;
};

TEST_F(LibraryScreenMediaTest, TheSwitchOffersVideosAndAudioOnlyWithAPool)
{
    // Videos are chosen although there is no pool to show them from, as happens when a choice is
    // kept while the pool is gone.
    content = LibraryContentType::videos;
    show(false);
    ASSERT_TRUE(contentSwitch());
    EXPECT_EQ(contentSwitch()->count(), 1);
    EXPECT_EQ(contentSwitch()->value(), int(LibraryContentType::texts));
    EXPECT_TRUE(screen->view()) << "without a pool the cards show, whatever was chosen";
    EXPECT_FALSE(screen->mediaGrid());

    // No click happens here. The switch returns to videos because the fixture's choice was never
    // overwritten while only texts could be shown.
    usePool = true;
    screen->setParams(params());
    EXPECT_EQ(contentSwitch()->count(), 3);
    EXPECT_EQ(contentSwitch()->value(), int(LibraryContentType::videos));
    EXPECT_FALSE(screen->view());
    ASSERT_TRUE(screen->mediaGrid());
}

TEST_F(LibraryScreenMediaTest, EachSourceAndKindHasAGridOfItsOwn)
{
    show();
    choose(1);
    EXPECT_EQ(content, LibraryContentType::videos);
    SourceMediaGrid *grid = screen->mediaGrid();
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->inputs().source.isThisMac);
    EXPECT_EQ(grid->inputs().kind, MediaKind::video);
    EXPECT_FALSE(grid->inputs().onConnectDirectly) << "this computer needs no direct connection";
    // The library holds no such clip; a selection is just an id here, and it serves as a mark for
    // telling a kept grid from a new one.
    grid->select(u"clip.mp4"_s);

    // The same page keeps its grid and its selection.
    screen->setParams(params());
    EXPECT_EQ(screen->mediaGrid(), grid);
    EXPECT_EQ(grid->selectedId(), u"clip.mp4"_s);

    // The QPointer turns null when the grid is destroyed. Comparing addresses would not be enough,
    // as a new grid could be placed where the old one was.
    const QPointer<SourceMediaGrid> videos(grid);
    choose(2);
    EXPECT_EQ(content, LibraryContentType::audio);
    EXPECT_FALSE(videos) << "another kind starts afresh";
    ASSERT_TRUE(screen->mediaGrid());
    EXPECT_EQ(screen->mediaGrid()->inputs().kind, MediaKind::audio);
    EXPECT_EQ(screen->mediaGrid()->selectedId(), std::nullopt);

    // The type stays on audio, so this changes only the source, and the page has to be built for
    // the phone.
    selectRow(u"p2"_s);
    SourceMediaGrid *deviceGrid = screen->mediaGrid();
    ASSERT_TRUE(deviceGrid);
    EXPECT_EQ(deviceGrid->inputs().source.id, u"p2"_s);
    ASSERT_TRUE(deviceGrid->inputs().onConnectDirectly);
    // The callback takes no argument, so the id noted by the fixture can only come from the page
    // it was bound for.
    EXPECT_TRUE(awaitTask(deviceGrid->inputs().onConnectDirectly()));
    EXPECT_EQ(directlyTo, QStringList{u"p2"_s}) << "bound to the device shown";

    choose(0);
    EXPECT_FALSE(screen->mediaGrid());
    EXPECT_TRUE(screen->view());
}

TEST_F(LibraryScreenMediaTest, ACollectionShowsItsCardsUnderEveryType)
{
    const auto text = [](const QString &id, const QString &title) {
        return Script({.id = id,
                       .title = title,
                       .source = ScriptSource::local,
                       .languageCode = u"en"_s,
                       .text = u"Good evening."_s,
                       .updatedAt = DateTime::currentUtc(),
                       .coverColor = 0xFF0A84FF});
    };
    scripts = {text(u"a"_s, u"Keynote"_s), text(u"b"_s, u"Toast"_s)};
    // The texts must be in the repository first, since the arranger works on stored scripts.
    for (const Script &script : scripts)
        ASSERT_TRUE(resultOf(repository->saveScript(script)));
    show();
    const std::optional<Collection> made = resultOf(
        arranger->group({.script = scripts[1], .sourceId = u"this-mac"_s},
                        {.script = scripts[0], .sourceId = u"this-mac"_s}, u"Wedding"_s));
    ASSERT_TRUE(made);
    // Grouping changes the stored scripts, and the copies in the fixture don't follow, so they are
    // read back before the screen gets them.
    for (Script &script : scripts)
        if (const auto stored = resultOf(repository->getScript(script.id())); stored.ok() && stored.value())
            script = *stored.value();
    screen->setParams(params());
    const QString railId = u"collection:"_s + made->id;
    // The rail learns of the new collection from the store's change, which may take a few turns of
    // the event loop.
    ASSERT_TRUE(waitUntil([&] { return screen->rail()->row(railId) != nullptr; }));
    selectRow(railId);
    ASSERT_EQ(screen->selected(), railId);

    // The switch does move to videos, but a collection is made of texts, so the cards stay and no
    // grid is built.
    choose(1);
    EXPECT_EQ(contentSwitch()->value(), int(LibraryContentType::videos));
    EXPECT_FALSE(screen->mediaGrid());
    ASSERT_TRUE(screen->view());
    EXPECT_EQ(screen->view()->options().collectionTitle, u"Wedding"_s);
}

TEST_F(LibraryScreenMediaTest, ADevicesMediaDroppedOnThisComputerIsSavedHere)
{
    show();
    QWidget *target = screen->rail()->row(u"this-mac"_s);
    ASSERT_TRUE(target);
    const SessionMediaItem item{.id = u"take.mov"_s,
                                .name = u"take.mov"_s,
                                .size = 6,
                                .kind = u"video"_s,
                                .durationMs = 1000,
                                .createdMs = {}};
    // The payload is on the stack and the events only point to it. That works because sendEvent()
    // returns after the event has been handled.
    MediaDragMime payload({.deviceId = u"p1"_s, .item = item});
    const QPoint at(target->width() / 2, target->height() / 2);
    // Enter, move and drop are sent in the order a real drag has, because a row may settle on
    // enter or move whether it accepts the drop.
    QDragEnterEvent enter(at, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);

    // One drop starts one pull, from the phone named in the payload. The scripted hub doesn't
    // finish it by itself, so the save is still in flight at the last check and TearDown() ends
    // it.
    ASSERT_EQ(mediaHub.pulls.size(), 1u);
    EXPECT_EQ(mediaHub.pulls[0].deviceId, u"p1"_s);
    EXPECT_EQ(mediaHub.pulls[0].item, item);
    EXPECT_TRUE(pool.saveInFlight(u"p1"_s, item));
}

} // namespace
