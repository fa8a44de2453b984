#include "kestrovale/library_view/source_media_grid.h"

#include "kestrovale/connectivity/testing/idle_hub.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/editor/testing/fake_video_pipeline.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_model/media_import_notice.h"
#include "kestrovale/library_view/keys.h"
#include "kestrovale/media_pool/connectivity_media_pool.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <deque>
#include <stdexcept>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The same name goes to the pool's channel and to the fake host's answers; were they to differ,
// the scripted trash answers would not be the ones the pool's calls reach.
constexpr auto filesChannel = MediaFileActions::channelName;

/// A hub whose devices list what the test queues, one answer per ask (an
/// empty list once the queue is empty), optionally held at a gate.
class ListingHub final : public IdleHub
{
public:
    // Records the ask and takes its answer before any wait, so answers pair with asks in the order
    // the asks were made, even while several are held at the gate.
    QCoro::Task<DeviceMediaAnswer> deviceMedia(QString deviceId) override
    {
        // Noted ahead of the gate, so a test can count an ask that has not been answered yet.
        asked.append(deviceId);
        DeviceMediaAnswer answer = QList<MediaReference>();
        if (!answers.empty()) {
            answer = std::move(answers.front());
            answers.pop_front();
        }
        // Without a gate there is no suspension here and the answer is returned straight away.
        if (TestGate *held = gate)
            co_await held->wait();
        co_return answer;
    }

    // Wraps items as one successful answer in which each reference carries the same device id.
    // Tests pass ipad-1 here to match the id that device() gives its source.
    static DeviceMediaAnswer listing(const QString &deviceId, const QList<SessionMediaItem> &items)
    {
        QList<MediaReference> references;
        for (const SessionMediaItem &item : items)
            references.append({.deviceId = deviceId, .item = item});
        return references;
    }

    // Consumed from the front, one for each ask. A test that expects no further ask can leave an
    // extra answer here and check that asked did not grow.
    std::deque<DeviceMediaAnswer> answers;
    // Not owned. The gate is a local of the test that sets it and has to outlive the asks waiting
    // on it.
    TestGate *gate = nullptr;
    QStringList asked;
};

// The id doubles as the name, so tests can look a tile up by its file name. Size and duration are
// fixed fillers; only the kind decides which grid lists the item.
SessionMediaItem deviceItem(const QString &id, const QString &kind)
{
    return {.id = id, .name = id, .size = 100, .kind = kind, .durationMs = 2000, .createdMs = {}};
}

// The two flags pick the state under test: offline gives the offline body, online without media
// capability gives the local network note, and both true lets the grid ask the hub.
LibrarySource device(bool online, bool mediaCapable)
{
    LibrarySource source;
    source.id = u"ipad-1"_s;
    source.name = u"Studio iPad"_s;
    source.kind = DeviceKind::tablet;
    source.online = online;
    source.paired = true;
    source.mediaCapable = mediaCapable;
    return source;
}

// Keeps the order of the items, so comparing two results also checks the sorting.
QStringList idsOf(const QList<SessionMediaItem> &items)
{
    QStringList ids;
    for (const SessionMediaItem &item : items)
        ids.append(item.id);
    return ids;
}

/// This computer's media folder with three short videos (newest first:
/// a, b, c) and one audio file, a pool over it and a scripted hub, and a
/// shown English window with a notice host to hold the grid.
class SourceMediaGridTest : public TestFixture
{
protected:
    // Theme and language are installed on the window before a grid exists below it. The notice
    // host is made on the same content widget that later becomes the grid's parent, so both live
    // in one widget tree.
    SourceMediaGridTest()
    {
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, 0xFF0A84FF));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        auto *outer = new QVBoxLayout(window.get());
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(content);
        new QVBoxLayout(content);
        content->layout()->setContentsMargins(0, 0, 0, 0);
        notices = new KestrovaleNoticeHost(content);
        window->resize(620, 900);
    }

    // Checks the folder and readies the library before writing files into it. The ages grow by a
    // minute per name: a.mp4 is 60 seconds old, b.mp4 120, c.mp4 180 and voice.m4a 240, which
    // fixes the newest-first order without depending on how fast the files are written.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(awaitTask(library.ensureReady()).ok());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        int age = 0;
        for (const QString &name : {u"a.mp4"_s, u"b.mp4"_s, u"c.mp4"_s, u"voice.m4a"_s})
            writeMedia(name, now.addSecs(-60 * ++age));
    }

    // The grid goes first, while the pool, the library and the clock it was given still exist. The
    // clock then jumps a minute and the event queue runs, so timers and posted events left by the
    // test are handled before the fixture's members are destroyed. A null grid is fine here, as
    // deleting null does nothing.
    void TearDown() override
    {
        delete grid;
        clock->advance(1min);
        QCoreApplication::processEvents();
    }

    // The content is no playable film; the tests go by the name's extension and the modification
    // time.
    void writeMedia(const QString &name, const QDateTime &modified)
    {
        QFile file(mediaFolder() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not really a film");
        // Written out first: the close would stamp the file anew.
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    // Has to name the same folder as the first path given to the library below, or files written
    // by the tests would land where the library does not look.
    QString mediaFolder() const { return root.path() + u"/media"_s; }

    // Gives the grid the fixture's pool and a counter for adding a device. The other callbacks
    // stay empty, and a test that needs one fills it in before the grid is built.
    SourceMediaGridInputs inputs(LibrarySource source, MediaKind kind = MediaKind::video)
    {
        return {.source = std::move(source),
                .pool = &pool,
                .kind = kind,
                .onAddDevice = [this] { ++addDeviceCalls; },
                .onReconnect = {},
                .onConnectDirectly = {},
                .onMakeVideo = {}};
    }

    // The callbacks read chosen and typedName when they are called, not when the services are
    // made, so a test may set them after the grid is already shown. They finish without
    // suspending, so no dialog or player window ever opens.
    SourceMediaGridServices services()
    {
        return {.timers = clock,
                .chooseFiles = [this](QWidget *, QString filter) -> QCoro::Task<std::optional<QStringList>> {
                    askedFilter = filter;
                    co_return chosen;
                },
                .tile = MediaTileServices{
                    .timers = clock,
                    .openPlayer = [this](MediaPlayerRequest request) -> QCoro::Task<void> {
                        played.append(request.path);
                        co_return;
                    },
                    .askName = [this](QWidget *, QString, QString) -> QCoro::Task<std::optional<QString>> {
                        co_return typedName;
                    }}};
    }

    /// Shows a grid and waits for its first list.
    void show(SourceMediaGridInputs given)
    {
        // The grid is a child of content, yet TearDown deletes it by this pointer, so a test that
        // deletes it earlier must also clear the pointer.
        grid = new SourceMediaGrid(std::move(given), services(), content);
        listedCount = 0;
        QObject::connect(grid, &SourceMediaGrid::listed, [this] { ++listedCount; });
        content->layout()->addWidget(grid);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Returns only once the first list or a fixed body has replaced the waiting state. A test
        // about the waiting state itself therefore has to build the grid by hand.
        ASSERT_TRUE(waitUntil([this] { return grid->body() != MediaGridBody::waiting; }));
        // Lets posted events such as layout requests run, so that positions and visibility are
        // settled before a test reads them.
        QCoreApplication::processEvents();
    }

    // Sends the key to the grid itself, so the result does not depend on which widget has the
    // focus.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(grid, Qt::Key(key), modifiers);
    }

    // Empty when no notice is current, so a test can both wait for a notice and check that none
    // was shown.
    std::optional<NoticeEntryInfo> shownNotice() const
    {
        const auto current = notices->model()->current();
        return current ? notices->model()->entry(*current) : std::nullopt;
    }

    QStringList shownIds() const { return idsOf(grid->shownItems()); }

    // Finds a descendant by object name and type, and gives null when nothing matches. The
    // library's keys serve as object names, so a pointer from here is asserted before use where
    // its absence would matter.
    template <typename T>
    T *part(QStringView name) const
    {
        return grid->findChild<T *>(name.toString());
    }

    // The members are built in this order and destroyed in reverse, and later ones use earlier
    // ones: the library takes its paths from root, and the pool refers to the hub, the library and
    // the host. Moving a declaration can hand a constructor something not yet built.
    QTemporaryDir root;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    ListingHub hub;
    // The wall clock and the timers share one virtual clock, so time as the library sees it does
    // not drift while a test runs. Media and cache are separate folders under root and vanish with
    // it.
    LocalMediaLibrary library{root.path() + u"/media"_s, root.path() + u"/media_cache"_s,
                              std::make_shared<FakeVideoPipeline>(),
                              LocalMediaLibrarySettings{.timers = clock, .wallClock = clock}};
    FakeHost host;
    // The channel hangs on the fake host's engine end, which is how a trash request from the grid
    // arrives at the handler a test registers with host.answer.
    ConnectivityMediaPool pool{hub, library,
                               MediaFileActions(MethodChannel(host.engineEnd(), filesChannel.toString())),
                               ConnectivityMediaPoolSettings{.timers = clock}};
    // Declared after the pool, so the window and the widgets under it are destroyed while the pool
    // still exists.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Owned by the window as its child; it must not be deleted separately.
    QWidget *content = new QWidget(window.get());
    KestrovaleNoticeHost *notices = nullptr;
    SourceMediaGrid *grid = nullptr;
    int listedCount = 0;
    int addDeviceCalls = 0;
    // No value stands for a dialog that failed, an empty list for one that chose nothing.
    std::optional<QStringList> chosen;
    QString askedFilter;
    std::optional<QString> typedName;
    QStringList played;
};

// The expected order is taken twice: from the pool, with the audio file removed, and from the ages
// set in SetUp. The first check ties the grid to the pool, the second pins down what that order
// is.
TEST_F(SourceMediaGridTest, ThisComputersVideosShowNewestFirstWithoutTheAudio)
{
    show(inputs(LibrarySource::thisMac(0)));
    EXPECT_EQ(grid->body(), MediaGridBody::tiles);
    QStringList pooled = idsOf(awaitTask(pool.localMedia()));
    pooled.removeAll(u"voice.m4a"_s);
    EXPECT_EQ(shownIds(), pooled) << "in the pool's order";
    EXPECT_EQ(shownIds(), (QStringList{u"a.mp4"_s, u"b.mp4"_s, u"c.mp4"_s})) << "newest first";
    ASSERT_TRUE(grid->tileOf(u"a.mp4"_s));
    EXPECT_TRUE(grid->tileOf(u"a.mp4"_s)->canManage());
    EXPECT_FALSE(grid->tileOf(u"voice.m4a"_s));
    auto *import = part<DeskButton>(library_keys::mediaImport);
    ASSERT_TRUE(import);
    EXPECT_TRUE(import->isVisibleTo(grid));
}

// With a, b and c in two columns, Right goes from 0 to 1 and on to 2 across the row end, then
// stays. Up from 2 lands on 0 and stays there, Down returns to 2, and Left steps back over the row
// start to 1.
TEST_F(SourceMediaGridTest, ArrowsMoveByTilesAndRowsAndStopAtTheEdges)
{
    show(inputs(LibrarySource::thisMac(0)));
    ASSERT_EQ(grid->columns(), 2) << "a and b in the first row, c below a";
    press(Qt::Key_Right);
    EXPECT_EQ(grid->selectedId(), std::nullopt) << "without a selection the arrows are the page's";

    const QStringList ids = shownIds();
    ASSERT_EQ(ids.size(), 3);
    grid->select(ids[0]);
    // The steps run on from one another, each starting at the previous result, so inserting one
    // shifts the expectations after it.
    const struct {
        int key;
        int selected;
    } steps[] = {
        {Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 2}, // the last
        {Qt::Key_Up, 0},    {Qt::Key_Up, 0},                        // the first row
        {Qt::Key_Down, 2},  {Qt::Key_Left, 1},
    };
    for (const auto &step : steps) {
        press(step.key);
        EXPECT_EQ(grid->selectedId(), ids[step.selected]) << step.key;
    }
    // The loop ends on index 1, and the tiles' own inputs must agree with the grid: the new tile
    // is marked and the one just left is not.
    EXPECT_TRUE(grid->tileOf(ids[1])->inputs().selected);
    EXPECT_FALSE(grid->tileOf(ids[2])->inputs().selected);
    press(Qt::Key_Escape);
    EXPECT_EQ(grid->selectedId(), std::nullopt);
}

// The seven extra files are a day older, so they sort after a, b and c. Ten videos in two columns
// make five rows, and four presses of Down go through 0, 2, 4, 6 and 8.
TEST_F(SourceMediaGridTest, AMoveScrollsTheTileIntoView)
{
    const QDateTime older = QDateTime::currentDateTimeUtc().addDays(-1);
    for (int n = 0; n < 7; ++n)
        writeMedia(u"extra%1.mp4"_s.arg(n), older.addSecs(-n));
    // Made low before the grid is shown, so that the five rows do not fit and there is something
    // to scroll.
    window->resize(620, 420);
    show(inputs(LibrarySource::thisMac(0)));
    ASSERT_EQ(grid->columns(), 2);
    const QStringList ids = shownIds();
    ASSERT_EQ(ids.size(), 10);
    auto *scroll = grid->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    // Maps the tile into the viewport's coordinates and wants the whole rectangle inside; a tile
    // that is cut off counts as not on screen.
    const auto onScreen = [&](const QString &id) {
        const MediaTile *tile = grid->tileOf(id);
        const QRect shown(tile->mapTo(scroll->viewport(), QPoint(0, 0)), tile->size());
        return scroll->viewport()->rect().contains(shown);
    };
    // Guards the test itself: if the last row were visible from the start, the later wait would
    // pass without any scrolling.
    ASSERT_FALSE(onScreen(ids[8]));

    grid->select(ids[0]);
    for (int row = 0; row < 4; ++row)
        press(Qt::Key_Down);
    EXPECT_EQ(grid->selectedId(), ids[8]);
    ASSERT_TRUE(waitUntil([&] { return onScreen(ids[8]); })) << "the last row scrolls in";
    const int down = scroll->verticalScrollBar()->value();
    EXPECT_GT(down, 0);

    for (int row = 0; row < 4; ++row)
        press(Qt::Key_Up);
    ASSERT_TRUE(waitUntil([&] { return onScreen(ids[0]); })) << "and back to the first";
    // Asks only for a smaller value than before, not for zero, since the first row can be wholly
    // visible a little below the top.
    EXPECT_LT(scroll->verticalScrollBar()->value(), down);
}

// The focus belongs on the grid rather than on the clicked tile, because the arrows and the other
// shortcuts are handled there.
TEST_F(SourceMediaGridTest, AClickOnATileSelectsItAndTakesTheKeys)
{
    show(inputs(LibrarySource::thisMac(0)));
    MediaTile *tile = grid->tileOf(u"b.mp4"_s);
    ASSERT_TRUE(tile);
    QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(grid->selectedId(), u"b.mp4"_s);
    EXPECT_TRUE(grid->hasFocus());
}

// Follows the selection through two removals. From a, b, c with b selected, Delete leaves a and c
// with c selected; trashing c, which has no tile after it, moves the selection back to a.
TEST_F(SourceMediaGridTest, DeleteTrashesThroughTheHostAndSelectsTheNextTile)
{
    QStringList trashed;
    // Registered before the grid is shown and captures trashed by reference. It really removes the
    // file, because the tile is to go only once the file has gone.
    host.answer(filesChannel.toString(), u"trash"_s, [&](const Value &arguments) {
        // The host moves the file away; the library hears of it from the pool.
        const QString path = arguments[u"path"].asText().value_or(QString());
        trashed.append(QFileInfo(path).fileName());
        QFile::remove(path);
        return MethodResult::ok(true);
    });
    show(inputs(LibrarySource::thisMac(0)));
    const QStringList ids = shownIds();
    ASSERT_EQ(ids.size(), 3);
    grid->select(ids[1]);
    press(Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return !shownIds().contains(ids[1]); }));
    EXPECT_EQ(trashed, QStringList{ids[1]});
    EXPECT_FALSE(QFile::exists(mediaFolder() + u'/' + ids[1]));
    EXPECT_EQ(shownIds(), (QStringList{ids[0], ids[2]}));
    EXPECT_EQ(grid->selectedId(), ids[2]) << "the tile after the trashed one";

    // Meta+Backspace trashes too; the last tile hands the selection back.
    press(Qt::Key_Backspace, Qt::MetaModifier);
    ASSERT_TRUE(waitUntil([&] { return !shownIds().contains(ids[2]); }));
    EXPECT_EQ(grid->selectedId(), ids[0]);
    // A trash that works is silent; the vanished tile is the only feedback.
    EXPECT_FALSE(shownNotice());
}

// The host's call succeeds but answers false, which must count as a failure just as much as a call
// that breaks. The error notice marks the end of the attempt, so the checks after it show that
// nothing changed rather than that nothing has changed yet.
TEST_F(SourceMediaGridTest, AFailedTrashKeepsTheFileAndTheTileAndSaysSo)
{
    host.answer(filesChannel.toString(), u"trash"_s, [](const Value &) { return MethodResult::ok(false); });
    show(inputs(LibrarySource::thisMac(0)));
    const QStringList before = shownIds();
    grid->select(u"b.mp4"_s);
    press(Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return shownNotice().has_value(); }));
    EXPECT_EQ(shownNotice()->tone, NoticeTone::error);
    EXPECT_TRUE(QFile::exists(mediaFolder() + u"/b.mp4"_s));
    EXPECT_EQ(shownIds(), before);
    EXPECT_EQ(grid->selectedId(), u"b.mp4"_s);
}

// Only the base name is typed, and the file keeps its own extension: c.mp4 with Opening becomes
// Opening.mp4.
TEST_F(SourceMediaGridTest, F2RenamesTheFileToTheTypedName)
{
    typedName = u"Opening"_s;
    show(inputs(LibrarySource::thisMac(0)));
    grid->select(u"c.mp4"_s);
    press(Qt::Key_F2);
    ASSERT_TRUE(waitUntil([&] { return shownIds().contains(u"Opening.mp4"_s); }))
        << shownIds().join(u' ').toStdString();
    EXPECT_FALSE(QFile::exists(mediaFolder() + u"/c.mp4"_s));
    EXPECT_TRUE(QFile::exists(mediaFolder() + u"/Opening.mp4"_s));
}

// The three keys are counted with no wait between them and the check, so each has to open the
// player during its own key press. The fourth entry then comes from the mouse on another tile.
TEST_F(SourceMediaGridTest, EnterSpaceAndADoubleClickOpenThePlayer)
{
    show(inputs(LibrarySource::thisMac(0)));
    grid->select(u"a.mp4"_s);
    press(Qt::Key_Return);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    press(Qt::Key_Space);
    ASSERT_EQ(played.size(), 3);
    EXPECT_TRUE(played[0].endsWith(u"/a.mp4"_s)) << played[0].toStdString();
    // A double click as a mouse gives it: press, release, the second press
    // as a double click, release. QTest's mouseDClick sends the third only.
    MediaTile *tile = grid->tileOf(u"c.mp4"_s);
    QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseDClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseRelease(tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // Lets a second of virtual time pass so that pending timers can fire. The count of exactly
    // four then also shows that the single click opened nothing by itself.
    clock->advance(1s);
    ASSERT_EQ(played.size(), 4);
    EXPECT_TRUE(played[3].endsWith(u"/c.mp4"_s));
}

// Two files can be taken and one cannot, and the notice names just the refused one. The good files
// are still imported: intro.mp4 shows up as a tile, while theme.m4a is audio and so is looked for
// on disk instead of in this video grid.
TEST_F(SourceMediaGridTest, ImportNamesTheOneRefusedFileInOneErrorNotice)
{
    // A sibling of the media folder, so these files are not listed until they are imported.
    const QString outside = root.path() + u"/outside"_s;
    ASSERT_TRUE(QDir().mkpath(outside));
    for (const QString &name : {u"intro.mp4"_s, u"notes.txt"_s, u"theme.m4a"_s}) {
        QFile file(outside + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("bytes");
    }
    show(inputs(LibrarySource::thisMac(0)));
    chosen = QStringList{outside + u"/intro.mp4"_s, outside + u"/notes.txt"_s, outside + u"/theme.m4a"_s};
    QTest::mouseClick(part<DeskButton>(library_keys::mediaImport), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shownNotice().has_value(); }));
    EXPECT_EQ(askedFilter, mediaImportFilter());
    EXPECT_EQ(shownNotice()->text, u"notes.txt: That file type isn’t supported."_s);
    EXPECT_EQ(shownNotice()->tone, NoticeTone::error);
    ASSERT_TRUE(waitUntil([&] { return shownIds().contains(u"intro.mp4"_s); }));
    EXPECT_TRUE(QFile::exists(mediaFolder() + u"/theme.m4a"_s));
}

// Awaits the import directly instead of clicking the button, so it has ended by the time the
// absence of a notice is checked.
TEST_F(SourceMediaGridTest, AnImportOfNothingOrOfGoodFilesSaysNothing)
{
    show(inputs(LibrarySource::thisMac(0)));
    chosen = QStringList{};
    QCoro::waitFor(grid->importChosen());
    chosen = std::nullopt; // the dialog failed
    QCoro::waitFor(grid->importChosen());
    EXPECT_FALSE(shownNotice());
}

// The three seconds count from the end of the call, not from the click. Ten seconds pass with the
// call still open and the ring stays; once the gate opens, 2999 ms keep it and one more
// millisecond brings the button back.
TEST_F(SourceMediaGridTest, TheNetworkNoteShowsTheRingForTheCallAndThreeSecondsMore)
{
    TestGate connected;
    int calls = 0;
    bool fail = false;
    SourceMediaGridInputs given = inputs(device(true, false));
    // Throws before its first suspension when fail is set. The grid has to catch that, as the
    // click that started the call must return normally.
    given.onConnectDirectly = [&]() -> QCoro::Task<bool> {
        ++calls;
        if (fail)
            throw std::runtime_error("the hub is gone");
        co_await connected.wait();
        co_return true;
    };
    show(std::move(given));
    ASSERT_EQ(grid->body(), MediaGridBody::lanOnly);
    EXPECT_TRUE(hub.asked.isEmpty()) << "a device it cannot reach is not asked";
    auto *reconnect = part<DeskButton>(library_keys::mediaConnectDirectly);
    ASSERT_TRUE(reconnect);
    ASSERT_TRUE(reconnect->isVisibleTo(grid));
    EXPECT_FALSE(part<DeskButton>(library_keys::mediaImport)->isVisibleTo(grid));

    QTest::mouseClick(reconnect, Qt::LeftButton);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(grid->connectingDirectly());
    EXPECT_FALSE(reconnect->isVisibleTo(grid)) << "the ring stands in for the button";
    clock->advance(10s);
    EXPECT_TRUE(grid->connectingDirectly()) << "the call has not ended";
    connected.open();
    clock->advance(2999ms);
    EXPECT_TRUE(grid->connectingDirectly());
    clock->advance(1ms);
    EXPECT_FALSE(grid->connectingDirectly());
    EXPECT_TRUE(reconnect->isVisibleTo(grid));

    // A call that fails gives the button back at once.
    fail = true;
    // No clock advance follows this click, which is what shows that a failure skips the three
    // seconds.
    QTest::mouseClick(reconnect, Qt::LeftButton);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(grid->connectingDirectly());
    EXPECT_TRUE(reconnect->isVisibleTo(grid));
}

// Goes through the bodies with a fresh grid for each row. The first two rows queue no answer
// because the source's flags alone decide their body; the photo row does get a list, but one
// without videos, and so counts as empty for a video grid.
TEST_F(SourceMediaGridTest, EachSourceShowsItsBody)
{
    const QString photosOnly = u"a device listing only photos"_s;
    struct Row {
        QString name;
        LibrarySource source;
        MediaKind kind;
        std::optional<DesktopConnectivity::DeviceMediaAnswer> answer;
        MediaGridBody body;
        // An empty text means that no label is looked for in that row.
        QString text;
    };
    const Row rows[] = {
        {u"an offline device"_s, device(false, true), MediaKind::video, std::nullopt, MediaGridBody::offline,
         u"Offline — reconnect to browse this device's media."_s},
        {u"a device off the local network"_s, device(true, false), MediaKind::video, std::nullopt,
         MediaGridBody::lanOnly, u"Needs the same network"_s},
        {photosOnly, device(true, true), MediaKind::video,
         ListingHub::listing(u"ipad-1"_s, {deviceItem(u"p.heic"_s, u"photo"_s)}), MediaGridBody::deviceEmpty,
         u"No videos on Studio iPad yet"_s},
        {u"a device with audio"_s, device(true, true), MediaKind::audio,
         ListingHub::listing(u"ipad-1"_s, {deviceItem(u"take.m4a"_s, u"audio"_s)}), MediaGridBody::tiles,
         QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        // Drops answers an earlier row may have left, so that each grid gets only its own.
        hub.answers.clear();
        if (row.answer)
            hub.answers.push_back(*row.answer);
        show(inputs(row.source, row.kind));
        EXPECT_EQ(grid->body(), row.body);
        if (!row.text.isEmpty()) {
            bool found = false;
            // Hidden labels are skipped, since the text of another body may exist in the tree
            // without being shown.
            for (const QLabel *label : grid->findChildren<QLabel *>())
                found = found || (label->isVisibleTo(grid) && label->text() == row.text);
            EXPECT_TRUE(found) << row.text.toStdString();
        }
        if (row.body == MediaGridBody::tiles) {
            ASSERT_TRUE(grid->tileOf(u"take.m4a"_s));
            EXPECT_FALSE(grid->tileOf(u"take.m4a"_s)->canManage()) << "a device's file is not ours to rename";
        }
        // The banner is looked up in every row and must exist in each of them; only its visibility
        // follows the body.
        EXPECT_EQ(bool(grid->findChild<QWidget *>(library_keys::offlineBanner.toString())->isVisibleTo(grid)),
                  row.body == MediaGridBody::offline);
        // Deleted before the next row, as show would otherwise overwrite the only pointer to it.
        // Clearing it keeps TearDown from deleting the last grid again.
        delete grid;
        grid = nullptr;
    }
}

// The one audio file is removed before the grid loads, so an audio grid finds only videos. The
// button is found by its visible label, which ties this check to the English locale installed by
// the fixture.
TEST_F(SourceMediaGridTest, ThisComputersAudioWithOnlyVideosOffersToAddADevice)
{
    QFile::remove(mediaFolder() + u"/voice.m4a"_s);
    show(inputs(LibrarySource::thisMac(0), MediaKind::audio));
    EXPECT_EQ(grid->body(), MediaGridBody::thisComputerEmpty);
    DeskButton *add = nullptr;
    for (DeskButton *button : grid->findChildren<DeskButton *>())
        if (button->isVisibleTo(grid) && button->label() == u"Add a device"_s)
            add = button;
    ASSERT_TRUE(add);
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(addDeviceCalls, 1);
}

// Builds the grid without show(), which would wait for the very state that is held back here. The
// gate is set before construction, so the first ask cannot slip past it.
TEST_F(SourceMediaGridTest, TheListWaitsForTheDeviceThenShows)
{
    TestGate answered;
    hub.gate = &answered;
    hub.answers.push_back(ListingHub::listing(u"ipad-1"_s, {deviceItem(u"v.mov"_s, u"video"_s)}));
    grid = new SourceMediaGrid(inputs(device(true, true)), services(), content);
    content->layout()->addWidget(grid);
    window->show();
    EXPECT_EQ(grid->body(), MediaGridBody::waiting);
    answered.open();
    ASSERT_TRUE(waitUntil([&] { return grid->body() == MediaGridBody::tiles; }));
    EXPECT_EQ(shownIds(), QStringList{u"v.mov"_s});
}

// Counts the asks step by step. The first finds only a video for an audio grid, the second fails
// and leaves the empty body, the third brings take.m4a. After that the count must stay at three,
// whichever of the hub or the library signals a change.
TEST_F(SourceMediaGridTest, AFailedLoadKeepsTheLastListAndHubChangesReloadOnlyAnEmptyGrid)
{
    hub.answers.push_back(ListingHub::listing(u"ipad-1"_s, {deviceItem(u"v.mov"_s, u"video"_s)}));
    show(inputs(device(true, true), MediaKind::audio));
    ASSERT_EQ(grid->body(), MediaGridBody::deviceEmpty);

    hub.answers.push_back(DesktopConnectivity::DeviceMediaAnswer(MediaRequestFailure{u"timed out"_s}));
    Q_EMIT hub.changed();
    // Waits on the count of asks, because the body is expected to stay the same and gives nothing
    // to wait for.
    ASSERT_TRUE(waitUntil([&] { return hub.asked.size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->body(), MediaGridBody::deviceEmpty) << "not back to waiting";

    hub.answers.push_back(ListingHub::listing(u"ipad-1"_s, {deviceItem(u"take.m4a"_s, u"audio"_s)}));
    Q_EMIT hub.changed();
    ASSERT_TRUE(waitUntil([&] { return grid->body() == MediaGridBody::tiles; }));
    EXPECT_EQ(shownIds(), QStringList{u"take.m4a"_s});

    // Stays in the queue if all is well; a reload would take it and raise the count.
    hub.answers.push_back(DesktopConnectivity::DeviceMediaAnswer(MediaRequestFailure{u"timed out"_s}));
    Q_EMIT hub.changed();
    QCoreApplication::processEvents();
    EXPECT_EQ(hub.asked.size(), 3) << "a grid that shows its kind keeps its list";
    // The library's changes are this computer's, never a device's.
    Q_EMIT library.changes();
    QCoreApplication::processEvents();
    EXPECT_EQ(hub.asked.size(), 3);
}

// A new name for the same device must cause neither a second ask nor a lost selection. A new kind
// drops the selection at once, before the new list has arrived, and then asks again.
TEST_F(SourceMediaGridTest, NewInputsReloadOnlyWhenWhatDecidesTheListChanged)
{
    hub.answers.push_back(ListingHub::listing(u"ipad-1"_s, {deviceItem(u"v.mov"_s, u"video"_s)}));
    show(inputs(device(true, true)));
    grid->select(u"v.mov"_s);
    LibrarySource renamed = device(true, true);
    renamed.name = u"Stage iPad"_s;
    grid->setInputs(inputs(renamed));
    QCoreApplication::processEvents();
    EXPECT_EQ(hub.asked.size(), 1);
    EXPECT_EQ(grid->selectedId(), u"v.mov"_s);

    hub.answers.push_back(ListingHub::listing(u"ipad-1"_s, {deviceItem(u"v.mov"_s, u"video"_s)}));
    grid->setInputs(inputs(renamed, MediaKind::audio));
    EXPECT_EQ(grid->selectedId(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return hub.asked.size() == 2; }));
}

} // namespace
