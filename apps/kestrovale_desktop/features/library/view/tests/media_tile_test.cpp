/*
 * Exercises MediaTile widgets against a ConnectivityMediaPool that sits between a scripted hub,
 * standing for a linked device, and a library of files in a temporary folder. A test usually
 * builds its inputs with inputsFor, creates the tile with tile(), then plays the hub's part by
 * hand (progress, delivered bytes, preparation steps) and reads the tile's state back. One virtual
 * clock drives timers, delays and double taps, so time passes only when a test advances it, and
 * settle() runs the work already due. Effects leaving the tile are collected in the fixture:
 * opened players, revealed paths, videos sent to the editor and selections.
 */
#include "kestrovale/library_view/media_tile.h"

#include "still_pipeline.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/notice_style/desk_notice_style.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/media_source.h"
#include "kestrovale/editor/testing/fake_video_pipeline.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_view/keys.h"
#include "kestrovale/library_view/media_drag_mime.h"
#include "kestrovale/media_pool/clip_play_button.h"
#include "kestrovale/media_pool/connectivity_media_pool.h"
#include "kestrovale/media_pool/testing/scripted_media_hub.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <vector>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// A player that only records what it was asked to open.
struct RecordingPlayer {
    // The returned callable keeps a pointer to this player, so the player has to outlive the tiles
    // that received it.
    MediaPlayerOpener opener()
    {
        // The body never suspends, so the request is recorded before the call returns and tests
        // can read opened right after openPreview() or a click.
        return [this](MediaPlayerRequest request) -> QCoro::Task<void> {
            opened.push_back(std::move(request));
            co_return;
        };
    }
    std::vector<MediaPlayerRequest> opened;
};

// Id and name are the same string, which lets tests find a tile's buttons by file name. The
// default size of 6 matches the six bytes of "abcdef" that tests deliver, and makes 3 received
// bytes exactly 50 %.
SessionMediaItem deviceItem(const QString &name, const QString &kind, qint64 size = 6)
{
    return SessionMediaItem{.id = name,
                            .name = name,
                            .size = size,
                            .kind = kind,
                            .durationMs = 65'000,
                            .createdMs = 1'700'000'000'000};
}

/// A pool over a scripted hub with one linked device, "phone", and a media
/// library in a temporary folder, the tiles in an English window with a
/// notice host, on virtual time.
class MediaTileTest : public TestFixture
{
protected:
    // The localization and theme scopes go onto the window before any tile exists, because tiles
    // are created as its children and take their texts and colours from there. A failed ASSERT
    // here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(awaitTask(library.ensureReady()).ok());
        l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"en"));
        DeskThemeScope::install(&window, DeskColors::forWindow(false, accent));
        window.resize(600, 400);
        notices = installDeskNoticeHost(&window);
        window.show();
        // Visibility checks and childAt() on the tiles need a window that is really shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Ends whatever transfer still has a listener while tile, pool and hub are all alive. Without
    // it a running save would be torn down halfway by the members' destruction.
    void TearDown() override
    {
        for (auto &pull : hub.pulls)
            if (pull.events)
                pull.events(MediaTransferFailed{u"cancelled"_s});
        // Lets the tiles and the pool take in those failures before the members go.
        settle();
    }

    // Runs the work that is due now without moving virtual time. Several turns are needed because
    // one finished step can queue the next, for example a loaded result that then reaches the
    // tile.
    void settle()
    {
        for (int turn = 0; turn < 3; ++turn) {
            clock->advance(0ms);
            QCoreApplication::processEvents();
        }
    }

    /// A file of this computer's library, as the library lists it.
    SessionMediaItem localFile(const QString &name, const QByteArray &bytes = "abcdef")
    {
        // The file is written straight into the library's folder and then found through the pool's
        // listing, so the item carries the fields the library itself gives it.
        QFile file(library.fileFor(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const QList<SessionMediaItem> items = awaitTask(pool.localMedia());
        for (const SessionMediaItem &item : items)
            if (item.id == name)
                return item;
        // A function that returns a value cannot use ASSERT, so a missing file is recorded as a
        // failure and the caller goes on with an empty item.
        ADD_FAILURE() << "not listed: " << name.toStdString();
        return {};
    }

    // Only the device id and isLocal differ between the two kinds of tile. Both callbacks write
    // into the fixture, so tests count selections and read madeVideos instead of installing their
    // own.
    MediaTileInputs inputsFor(const SessionMediaItem &item, bool isLocal)
    {
        return MediaTileInputs{.pool = &pool,
                               .deviceId = isLocal ? u"this-mac"_s : u"phone"_s,
                               .item = item,
                               .isLocal = isLocal,
                               .onMakeVideo =
                                   [this](const QString &path,
                                          const std::optional<MediaSourceOrigin> &origin) {
                                       madeVideos.emplace_back(path, origin);
                                   },
                               .selected = false,
                               .onSelect = [this] { ++selections; }};
    }

    // Fills in the services a test left out, so a test can pass just the one it cares about, such
    // as askName. The window owns the tile; a test may still delete it earlier, as that also takes
    // it out of its parent.
    MediaTile *tile(MediaTileInputs inputs, MediaTileServices services = {})
    {
        if (!services.timers)
            services.timers = clock;
        if (!services.openPlayer)
            services.openPlayer = player.opener();
        if (!services.wallClock)
            services.wallClock = clock;
        auto *made = new MediaTile(std::move(inputs), std::move(services), &window);
        // The height follows from the width, so thumbnail and caption have their real proportions
        // in the tests that compute points from thumbnailRect().
        made->setGeometry(20, 20, 224, made->heightForWidth(224));
        made->show();
        // First loads have arrived when the tile is returned, unless the hub was given a
        // posterDelay.
        settle();
        return made;
    }

    // Sends the event directly to the widget, so it is handled before the call returns and does
    // not depend on the real pointer. It reports no pressed button: it is a hover, not a drag.
    static void moveTo(QWidget *widget, QPointF at)
    {
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    static void leave(QWidget *widget)
    {
        QEvent left(QEvent::Leave);
        QApplication::sendEvent(widget, &left);
    }

    // Nothing when no notice is up; otherwise the current notice's id is looked up in the model
    // for its text and tone.
    std::optional<NoticeEntryInfo> shownNotice() const
    {
        const auto current = notices->model()->current();
        return current ? notices->model()->entry(*current) : std::nullopt;
    }

    // Given to the theme in SetUp and expected again as the ring colour of a selected tile.
    static constexpr QRgb accent = 0xFF0A84FF;
    // Declared first and therefore destroyed last: the library's folders live inside it.
    QTemporaryDir root;
    // Shared by hub, library, pool and tiles. It has to stand before them, because their
    // initializers already use it.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    ScriptedMediaHub hub{clock};
    std::shared_ptr<StillPipeline> pipeline = std::make_shared<StillPipeline>();
    LocalMediaLibrary library{root.path() + u"/media"_s, root.path() + u"/media_cache"_s, pipeline,
                              LocalMediaLibrarySettings{.timers = clock, .wallClock = clock}};
    // Plays the platform's side of the kestrovale/media_files channel. It precedes the pool, which
    // takes its engine end on construction.
    FakeHost host;
    ConnectivityMediaPool pool{
        hub, library, MediaFileActions(MethodChannel(host.engineEnd(), u"kestrovale/media_files"_s)),
        ConnectivityMediaPoolSettings{.timers = clock, .reveal = [this](QString path) -> QCoro::Task<void> {
                                          revealed << path;
                                          co_return;
                                      }}};
    RecordingPlayer player;
    QStringList revealed;
    // Declared after the pool, library and player, so it is destroyed before them and takes its
    // tiles along while what they point to still exists.
    QWidget window;
    KestrovaleNoticeHost *notices = nullptr;
    int selections = 0;
    std::vector<std::pair<QString, std::optional<MediaSourceOrigin>>> madeVideos;
};

// With a delay of 100 ms, a.mov is asked for at 0 and b.mov at 50 ms. At 100 ms the answer for
// a.mov comes in and must not show on a tile that now stands for b.mov; at 150 ms the right one
// arrives.
TEST_F(MediaTileTest, AStillThatArrivesAfterTheItemChangedIsDropped)
{
    hub.posterDelay = 100ms;
    hub.poster = pictureOf({32, 20}, Qt::red);
    MediaTile *shown = tile(inputsFor(deviceItem(u"a.mov"_s, u"video"_s), false));
    clock->advance(50ms);
    shown->setInputs(inputsFor(deviceItem(u"b.mov"_s, u"video"_s), false));
    EXPECT_EQ(shown->objectName(), u"media-tile-b.mov"_s);

    clock->advance(50ms); // a.mov's poster arrives
    settle();
    EXPECT_EQ(shown->still(), std::nullopt);
    clock->advance(50ms); // then b.mov's
    settle();
    EXPECT_EQ(shown->still(), hub.poster);
    // One request per item: changing the item asks again and does not reuse the first request.
    EXPECT_EQ(hub.posterAsks, 2);
}

// The filmstrip is loaded on the first hover, not with the tile, and afterwards the pointer's
// horizontal position picks the frame.
TEST_F(MediaTileTest, ADeviceVideoScrubsItsFilmstripUnderThePointer)
{
    hub.poster = pictureOf({32, 20}, Qt::gray);
    hub.filmstrip = {pictureOf({32, 20}, Qt::red), pictureOf({32, 20}, Qt::green),
                     pictureOf({32, 20}, Qt::blue)};
    MediaTile *shown = tile(inputsFor(deviceItem(u"a.mov"_s, u"video"_s), false));
    EXPECT_EQ(hub.filmstripAsks, 0) << "asked only once the pointer moves";

    moveTo(shown, {10, 10});
    // The three pictures have to be here before the loop, which checks shownFrame() right after
    // each move.
    settle();
    EXPECT_EQ(hub.filmstripAsks, 1);
    // The width is shared evenly among the three frames: half way is 0.5 × 3 = 1.5, so frame 1,
    // and the last pixel lies just short of 3, so frame 2 and not one past the end.
    const struct {
        double x;
        int frame;
    } rows[] = {{0, 0}, {shown->thumbnailRect().width() * 0.5, 1}, {shown->thumbnailRect().width() - 1, 2}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.x);
        moveTo(shown, {row.x, 30});
        EXPECT_EQ(shown->shownFrame(), row.frame);
    }
    EXPECT_EQ(hub.filmstripAsks, 1) << "the filmstrip is asked for once";

    // Leaving returns to the poster, so scrubbing must not have replaced the still.
    leave(shown);
    EXPECT_FALSE(shown->hovered());
    EXPECT_EQ(shown->shownFrame(), std::nullopt);
    EXPECT_EQ(shown->still(), hub.poster);
}

// The hub does hold a filmstrip here, so the zero counts show that the tile never asked, not that
// there was nothing to get.
TEST_F(MediaTileTest, ADeviceAudioTileAsksNoPictureAndShowsTheWaveformIcon)
{
    hub.filmstrip = {pictureOf({32, 20}, Qt::red)};
    MediaTile *shown = tile(inputsFor(deviceItem(u"voice.m4a"_s, u"audio"_s), false));
    moveTo(shown, {10, 10});
    moveTo(shown, {100, 10});
    settle();
    EXPECT_EQ(hub.posterAsks, 0);
    EXPECT_EQ(hub.filmstripAsks, 0);
    EXPECT_EQ(shown->still(), std::nullopt);
    EXPECT_EQ(shown->shownFrame(), std::nullopt);
    // The picture below is taken of the tile without the pointer over it.
    leave(shown);

    // The thumbnail's middle holds the kind's icon, as the design kit draws it.
    const DeskColors &colors = desk(shown);
    // Draws the expected icon the way the tile should: 28 pixels, antialiased, in text3 on the
    // tile colour. The comparison is exact, so a change to any of these in the tile has to be made
    // here too.
    const auto iconOn = [&](const QString &name) {
        QImage drawn(28, 28, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(QColor::fromRgba(colors.tile));
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        paintCardIcon(painter, name, QPointF(0, 0), 28, colors.text3);
        return drawn;
    };
    // QImage's equality also compares the format, so the grab is brought to the format of the
    // drawn icon.
    const QImage grabbed = shown->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QPoint middle = shown->thumbnailRect().center().toPoint();
    // Half of 28 is 14, so the cut is centred on the thumbnail. It counts grabbed pixels by widget
    // coordinates, which needs a device pixel ratio of 1.
    const QImage there = grabbed.copy(middle.x() - 14, middle.y() - 14, 28, 28);
    EXPECT_EQ(there, iconOn(u"waveform"_s));
    // Guards the check above: two blank images would be equal as well, but then the video icon
    // would match too.
    EXPECT_NE(there, iconOn(u"video"_s));
}

// Follows one save from idle to half way. The states are read without settling, since both save()
// and the hub's events take effect on the tile at once.
TEST_F(MediaTileTest, ASavingDeviceFileShowsItsProgressOffersNoSaveAndDoesNotDrag)
{
    const SessionMediaItem item = deviceItem(u"a.mov"_s, u"video"_s);
    MediaTile *shown = tile(inputsFor(item, false));
    ASSERT_EQ(shown->saved(), MediaSaved::idle);
    EXPECT_TRUE(shown->menuActions().contains(MediaTileAction::save));
    EXPECT_NE(shown->dragPayload(), nullptr);

    shown->save();
    ASSERT_EQ(hub.pulls.size(), 1u);
    EXPECT_EQ(shown->saved(), MediaSaved::running);
    EXPECT_EQ(shown->detailLine(), (MediaDetailLine{u"Loading… 0%"_s, false}));
    EXPECT_TRUE(shown->saveCorner().ring);
    // No fraction means an indeterminate ring, although the line of text already says 0 %.
    EXPECT_EQ(shown->saveCorner().ringFraction, std::nullopt) << "spins while nothing arrived";
    EXPECT_FALSE(shown->menuActions().contains(MediaTileAction::save));
    EXPECT_EQ(shown->dragPayload(), nullptr);
    const QPoint inside(40, 100);
    QTest::mousePress(shown, Qt::LeftButton, {}, inside);
    moveTo(shown, QPointF(inside) + QPointF(40, 0));
    QTest::mouseRelease(shown, Qt::LeftButton, {}, inside + QPoint(40, 0));
    EXPECT_TRUE(host.calls(u"kestrovale/media_files"_s).isEmpty()) << "no drag out either";

    // A second save joins the one running.
    shown->save();
    // Still one pull, so the file is not fetched twice when the user asks again.
    EXPECT_EQ(hub.pulls.size(), 1u);

    hub.pulls[0].events(MediaTransferProgress{0, item.size});
    EXPECT_EQ(shown->detailLine().text, u"Loading… 0%"_s);
    // 3 of 6 bytes: the text, the ring and the tooltip must all derive the same half from it.
    hub.pulls[0].events(MediaTransferProgress{3, item.size});
    EXPECT_EQ(shown->detailLine().text, u"Loading… 50%"_s);
    EXPECT_EQ(shown->saveCorner().ringFraction, 0.5);
    EXPECT_EQ(shown->saveCorner().tooltip, u"Loading… 50%"_s);
}

// Runs the corner button through its roles: it retries after a failure, and once the copy is here
// it reveals it.
TEST_F(MediaTileTest, AFailedSaveShowsTheAmberLineAndTheButtonRetries)
{
    // Without a connection the save fails before any pull is recorded; that is why the retry below
    // is expected to be the first and only one.
    hub.connected = false;
    MediaTile *shown = tile(inputsFor(deviceItem(u"a.mov"_s, u"video"_s), false));
    shown->save();
    settle();
    EXPECT_EQ(shown->saved(), MediaSaved::failed);
    EXPECT_EQ(shown->detailLine(), (MediaDetailLine{u"Some files couldn't be transferred"_s, true}));

    hub.connected = true;
    auto *button = shown->findChild<QWidget *>(library_keys::mediaSave(u"a.mov"_s));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(hub.pulls.size(), 1u);
    EXPECT_EQ(shown->saved(), MediaSaved::running);
    // Six bytes, the size the item announces, complete the pull.
    hub.deliver(0, "abcdef");
    settle();
    EXPECT_EQ(shown->saved(), MediaSaved::here);
    ASSERT_TRUE(shown->localPath());
    EXPECT_TRUE(QFile::exists(*shown->localPath()));
    EXPECT_EQ(shown->saveCorner().action, MediaCornerAction::reveal);
    // No payload here means that a drag goes out as a real file through the platform instead of as
    // in-app data.
    EXPECT_EQ(shown->dragPayload(), nullptr) << "a saved copy drags as a file";
}

// Preparation runs through encoding, transferring, and then failed or ready. Presses during the
// first two must neither start another one nor cancel it; after a failure a press starts afresh.
TEST_F(MediaTileTest, AddToEditorIgnoresPressesWhilePreparingAndRetriesAfterAFailure)
{
    MediaTile *shown = tile(inputsFor(deviceItem(u"a.mov"_s, u"video"_s), false));
    auto *button = shown->findChild<QWidget *>(library_keys::mediaAdd(u"a.mov"_s));
    ASSERT_NE(button, nullptr);
    const auto press = [&] { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); };

    press();
    ASSERT_EQ(hub.proxies.size(), 1u);
    hub.tellProxy(0, ProxyPullEncoding{0.3});
    EXPECT_EQ(shown->addToEditorCorner().tooltip, u"Preparing… 30%"_s);
    press();
    hub.tellProxy(0, ProxyPullTransferring{0.6});
    press();
    EXPECT_EQ(hub.proxies.size(), 1u);
    // Checked apart from the count above, because a press that cancelled the running preparation
    // would also leave just one entry.
    EXPECT_TRUE(hub.cancelled.empty());
    EXPECT_EQ(shown->addToEditorCorner().tooltip, u"Loading… 60%"_s);

    hub.tellProxy(0, ProxyPullFailed{u"the device went away"_s});
    EXPECT_EQ(shown->addToEditorCorner().icon, u"warn"_s);
    EXPECT_EQ(shown->addToEditorCorner().tooltip, u"Couldn't prepare this clip — tap to retry"_s);
    EXPECT_TRUE(madeVideos.empty());

    press();
    // The retry is a new entry, so the events below go to index 1 and no longer to 0.
    ASSERT_EQ(hub.proxies.size(), 2u);
    // The second value is true here, and the origin handed to the editor is expected to name the
    // original quality. The origin also keeps device and item id, since the cached path alone does
    // not say where the clip came from.
    hub.tellProxy(1, ProxyPullReady{u"/cache/a.mov"_s, true});
    ASSERT_EQ(madeVideos.size(), 1u);
    EXPECT_EQ(madeVideos[0].first, u"/cache/a.mov"_s);
    EXPECT_EQ(madeVideos[0].second, (MediaSourceOrigin{u"phone"_s, u"a.mov"_s, MediaQuality::original}));
    EXPECT_EQ(shown->addToEditorCorner().icon, u"scissors"_s);
}

// Deleting the tile must cancel its own subscription; otherwise the hub's next event would call
// into a destroyed widget.
TEST_F(MediaTileTest, ATileGoingAwayStopsListeningToItsPreparation)
{
    MediaTile *shown = tile(inputsFor(deviceItem(u"a.mov"_s, u"video"_s), false));
    shown->addToEditor();
    ASSERT_EQ(hub.proxies.size(), 1u);
    delete shown;
    ASSERT_EQ(hub.cancelled.size(), 1u);
    EXPECT_EQ(hub.cancelled[0], hub.proxies[0].subscription);
}

// An item counts as the same file while its id and size stay. A new creation time or selection
// must not throw away the still, the duration or a running save.
TEST_F(MediaTileTest, TheSameItemAcrossNewInputsKeepsWhatItLoaded)
{
    pipeline->still = pictureOf({32, 20}, Qt::red);
    const SessionMediaItem local = localFile(u"clip.mov"_s);
    // The probe is set only after the listing, so the duration expected below can come only from
    // the tile's own loading.
    ASSERT_EQ(local.durationMs, std::nullopt);
    pipeline->fake.setProbe(library.fileFor(u"clip.mov"_s),
                            VideoMetadata{.duration = 90s, .width = 32, .height = 20, .hasVideo = true});
    MediaTile *shown = tile(inputsFor(local, true));
    ASSERT_EQ(shown->still(), pipeline->still);
    ASSERT_EQ(shown->duration(), std::chrono::microseconds(90s));

    // A reload would now turn up blue, which makes a needless one visible in the check for red.
    pipeline->still = pictureOf({32, 20}, Qt::blue);
    MediaTileInputs next = inputsFor(local, true);
    next.item.createdMs = 1'800'000'000'000;
    next.selected = true;
    shown->setInputs(next);
    settle();
    EXPECT_EQ(shown->still(), pictureOf({32, 20}, Qt::red));
    EXPECT_EQ(shown->duration(), std::chrono::microseconds(90s));
    EXPECT_TRUE(shown->inputs().selected);

    // A device file that is being saved keeps its followed save and its
    // poster.
    MediaTile *device = tile(inputsFor(deviceItem(u"a.mov"_s, u"video"_s), false));
    device->save();
    // The one request made when the tile was created; it is the baseline for the checks after each
    // change of inputs.
    ASSERT_EQ(hub.posterAsks, 1);
    MediaTileInputs refreshed = inputsFor(deviceItem(u"a.mov"_s, u"video"_s), false);
    refreshed.item.createdMs = 1'800'000'000'000;
    device->setInputs(refreshed);
    settle();
    EXPECT_EQ(device->saved(), MediaSaved::running);
    EXPECT_EQ(device->still(), hub.poster);
    EXPECT_EQ(hub.posterAsks, 1);

    // Another size is another file: it loads again.
    hub.poster = pictureOf({32, 20}, Qt::green);
    // From 6 to 7 bytes under the same id: the earlier poster no longer belongs to this content
    // and a second request is due.
    refreshed.item.size = 7;
    device->setInputs(refreshed);
    settle();
    EXPECT_EQ(hub.posterAsks, 2);
    EXPECT_EQ(device->still(), hub.poster);
}

// The save is started on the pool and not on the tile, so the tile can learn of it only by
// following the pool's state for its device and item.
TEST_F(MediaTileTest, ASaveStartedElsewhereIsFollowedAndItsCopyRevealed)
{
    const SessionMediaItem item = deviceItem(u"a.mov"_s, u"video"_s);
    MediaTile *shown = tile(inputsFor(item, false));
    int changes = 0;
    QObject::connect(shown, &MediaTile::changed, shown, [&] { ++changes; });

    // As a drop on this computer in the rail saves it.
    const auto job = pool.saveMedia(u"phone"_s, item);
    settle();
    EXPECT_EQ(shown->saved(), MediaSaved::running);
    // The signal has to come without any call to the tile, since whoever shows it would otherwise
    // keep the old state.
    EXPECT_GT(changes, 0);
    hub.deliver(0, "abcdef");
    settle();
    ASSERT_EQ(shown->saved(), MediaSaved::here);
    const QString copy = pool.savedPathOf(u"phone"_s, item).value_or(QString());
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(shown->localPath(), copy);
    // Save has given way to reveal. Rename and trash stay out: the tile still stands for the
    // device's file, not for the copy.
    EXPECT_EQ(shown->menuActions(),
              (QList<MediaTileAction>{MediaTileAction::play, MediaTileAction::reveal,
                                      MediaTileAction::addToEditor}));

    // The corner button keeps its key when its role changes from saving to revealing, so it is
    // found under the save key.
    auto *button = shown->findChild<QWidget *>(library_keys::mediaSave(u"a.mov"_s));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    settle();
    EXPECT_EQ(revealed, QStringList{copy});
}

// For audio the waveform takes the place of the still, and adding to the editor is offered neither
// in the menu nor as a button.
TEST_F(MediaTileTest, ThisComputersAudioLoadsItsWaveformAndDurationButNoStill)
{
    const SessionMediaItem local = localFile(u"voice.m4a"_s);
    const QString path = library.fileFor(u"voice.m4a"_s);
    pipeline->fake.setWaveform(path, AudioWaveformData{.channels = {{0.1, 0.4, 0.2}}});
    pipeline->fake.setProbe(path, VideoMetadata{.duration = 42s, .hasAudio = true});
    MediaTile *shown = tile(inputsFor(local, true));
    EXPECT_EQ(pipeline->stills, 0);
    EXPECT_EQ(shown->still(), std::nullopt);
    ASSERT_TRUE(shown->waveform());
    EXPECT_FALSE(shown->waveform()->isEmpty());
    EXPECT_EQ(shown->duration(), std::chrono::microseconds(42s));
    EXPECT_EQ(shown->menuActions(),
              (QList<MediaTileAction>{MediaTileAction::play, MediaTileAction::reveal, MediaTileAction::rename,
                                      MediaTileAction::trash}));
    EXPECT_EQ(shown->findChild<QWidget *>(library_keys::mediaAdd(u"voice.m4a"_s)), nullptr);

    // The player gets a function for the waveform and not the data, so the test has to call it to
    // see that it works for this path.
    shown->openPreview();
    ASSERT_EQ(player.opened.size(), 1u);
    EXPECT_TRUE(player.opened[0].audio);
    ASSERT_TRUE(player.opened[0].loadWaveform);
    EXPECT_TRUE(awaitTask(player.opened[0].loadWaveform(path)).has_value());
}

// childAt() skips hidden children, so it tells who would get a click at the thumbnail's middle:
// the tile itself, or the play button once the pointer is over the tile.
TEST_F(MediaTileTest, TheLocalPlayButtonTakesClicksOnlyWhileShown)
{
    const SessionMediaItem local = localFile(u"clip.mov"_s);
    MediaTile *shown = tile(inputsFor(local, true));
    const QPoint middle = shown->thumbnailRect().center().toPoint();
    EXPECT_EQ(shown->childAt(middle), nullptr) << "hidden, the pointer reaches the tile";

    moveTo(shown, middle);
    QWidget *play = shown->childAt(middle);
    ASSERT_NE(play, nullptr);
    QTest::mouseClick(play, Qt::LeftButton, {}, play->rect().center());
    EXPECT_EQ(player.opened.size(), 1u);
    EXPECT_EQ(selections, 0) << "the play button's click is not the tile's tap";
    leave(shown);
    EXPECT_EQ(shown->childAt(middle), nullptr);
}

// The limit is inclusive and measured on the virtual clock: 300 ms still makes a pair, 301 ms does
// not. A pair is used up when it opens the preview, so a third tap starts a new one.
TEST_F(MediaTileTest, TwoTapsWithin300MillisecondsOpenThePreview)
{
    const SessionMediaItem local = localFile(u"clip.mov"_s);
    MediaTile *shown = tile(inputsFor(local, true));
    // In the caption, below the thumbnail, so the taps reach the tile and not the play button.
    const QPoint caption(20, int(shown->thumbnailRect().bottom()) + 20);
    const auto tap = [&] { QTest::mouseClick(shown, Qt::LeftButton, {}, caption); };

    tap();
    EXPECT_EQ(selections, 1);
    clock->advance(300ms);
    tap();
    ASSERT_EQ(player.opened.size(), 1u);
    EXPECT_EQ(player.opened[0].path, library.fileFor(u"clip.mov"_s));
    EXPECT_EQ(player.opened[0].title, u"clip"_s);
    EXPECT_FALSE(player.opened[0].audio);
    EXPECT_TRUE(player.opened[0].onReveal);

    tap();
    // From 1 to 2 across two taps: the second tap opened the preview without selecting again, and
    // the third one selected.
    EXPECT_EQ(selections, 2);
    clock->advance(301ms);
    tap();
    // The late tap counts as a first tap: it selects and opens nothing.
    EXPECT_EQ(selections, 3);
    EXPECT_EQ(player.opened.size(), 1u);
}

// Opens the menu for real and reads its rows, so order and wording are checked as shown, not only
// the list from menuActions().
TEST_F(MediaTileTest, TheMenuListsTheFilesActionsInOrder)
{
    const SessionMediaItem local = localFile(u"clip.mov"_s);
    const struct {
        const char *name;
        SessionMediaItem item;
        bool isLocal;
        QStringList labels;
    } rows[] = {
        {"this computer's video",
         local,
         true,
         {u"Play"_s, u"Reveal in folder"_s, u"Add to editor"_s, u"Rename"_s, u"Delete"_s}},
        {"a device's video",
         deviceItem(u"a.mov"_s, u"video"_s),
         false,
         {u"Play"_s, u"Save to this computer"_s, u"Add to editor"_s}},
        {"a device's audio",
         deviceItem(u"a.m4a"_s, u"audio"_s),
         false,
         {u"Play"_s, u"Save to this computer"_s}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const int before = selections;
        MediaTile *shown = tile(inputsFor(row.item, row.isLocal));
        shown->openMenu(shown->mapToGlobal(QPoint(30, 30)));
        EXPECT_EQ(selections, before + 1) << "opening the menu selects the tile";
        DeskMenu *menu = nullptr;
        // The menu is a window of its own and no child of the tile, so it is looked for among the
        // top-level widgets; the visibility test skips menus closed in earlier rounds.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<DeskMenu *>(top); found && found->isVisible())
                menu = found;
        ASSERT_NE(menu, nullptr);
        QStringList labels;
        for (const DeskMenuRow *entry : menu->rows())
            labels << entry->action().label;
        EXPECT_EQ(labels, row.labels);
        if (row.isLocal) {
            EXPECT_EQ(menu->rows().last()->action().color, MediaTileColors::deleteRed);
        }
        // Closes it without a choice, and settling lets the tile finish with the menu before the
        // tile is deleted.
        menu->closeWith(std::nullopt);
        settle();
        delete shown;
    }
}

// A name that is only a time stamp is shown as a date, so the dialog offers that title as
// placeholder and starts empty. An answer of only spaces counts as no new name.
TEST_F(MediaTileTest, RenamingAStampedFileOpensEmptyAndOnlySpacesChangeNothing)
{
    const SessionMediaItem local = localFile(u"2024-03-05_14-07-09.mov"_s);
    struct Asked {
        QString initial;
        QString placeholder;
    };
    std::vector<Asked> asked;
    // Captured by reference below, so assigning a new value changes what the next rename is told.
    std::optional<QString> answer = u"   "_s;
    MediaTileServices services;
    services.askName = [&](QWidget *, QString initial,
                           QString placeholder) -> QCoro::Task<std::optional<QString>> {
        asked.push_back({initial, placeholder});
        co_return answer;
    };
    MediaTile *shown = tile(inputsFor(local, true), services);
    QCoro::waitFor(shown->rename());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].initial, QString());
    EXPECT_EQ(asked[0].placeholder, shown->title());
    EXPECT_NE(shown->title(), u"2024-03-05_14-07-09"_s) << "the title shows the capture date";
    EXPECT_TRUE(QFile::exists(library.fileFor(u"2024-03-05_14-07-09.mov"_s)));
    // Exactly one file: the blank answer neither renamed the file nor left a second one beside it.
    EXPECT_EQ(QDir(library.mediaFolder()).entryList(QDir::Files).size(), 1);

    // The surrounding spaces are dropped and the extension is kept, which gives Interview.mov. The
    // tile's item is still the right one, since the first attempt changed nothing on disk.
    answer = u"  Interview "_s;
    QCoro::waitFor(shown->rename());
    EXPECT_TRUE(QFile::exists(library.fileFor(u"Interview.mov"_s)));
    EXPECT_FALSE(shownNotice());
}

// The failure comes from the platform's side. The tile has to return false, leave the file alone
// and tell the user in its own words, not with the platform's message.
TEST_F(MediaTileTest, AFailingTrashShowsTheNoticeAndKeepsTheFile)
{
    const SessionMediaItem local = localFile(u"clip.mov"_s);
    MediaTile *shown = tile(inputsFor(local, true));
    host.fail(u"kestrovale/media_files"_s, u"trash"_s, u"E_ABORT"_s, u"the trash is full"_s);
    EXPECT_FALSE(awaitTask(shown->trash()));
    EXPECT_TRUE(QFile::exists(library.fileFor(u"clip.mov"_s)));
    ASSERT_TRUE(shownNotice());
    EXPECT_EQ(shownNotice()->text, u"Couldn’t do that with this file."_s);
    EXPECT_EQ(shownNotice()->tone, NoticeTone::error);
    // One call: a failed deletion is not tried again by itself.
    EXPECT_EQ(host.calls(u"kestrovale/media_files"_s).size(), 1);
}

// The payload carries the device id with the whole item, which is what a drop target needs to
// start the save. There is no file on this computer yet, so it offers no URLs.
TEST_F(MediaTileTest, ADeviceTilesDragCarriesTheDeviceAndItsItem)
{
    const SessionMediaItem item = deviceItem(u"a.mov"_s, u"video"_s);
    MediaTile *shown = tile(inputsFor(item, false));
    const std::unique_ptr<MediaDragMime> payload = shown->dragPayload();
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(MediaDragMime::of(payload.get()), (MediaDragData{u"phone"_s, item}));
    EXPECT_TRUE(payload->hasFormat(MediaDragMime::format.toString()));
    EXPECT_FALSE(payload->hasUrls()) << "other programs see no file to take";
}

TEST_F(MediaTileTest, ATileWithALocalPathDragsTheFileOutWithItsStill)
{
    pipeline->still = pictureOf({32, 20}, Qt::red);
    const SessionMediaItem local = localFile(u"clip.mov"_s);
    // Lets the platform accept the drag; the recorded call is then looked at below.
    host.answer(u"kestrovale/media_files"_s, u"startDrag"_s,
                [](const Value &) { return MethodResult::ok(true); });
    MediaTile *shown = tile(inputsFor(local, true));
    EXPECT_EQ(shown->dragPayload(), nullptr);
    const QPoint inside(40, 100);
    QTest::mousePress(shown, Qt::LeftButton, {}, inside);
    // Built by hand because moveTo() reports no pressed button. The 40 pixels are well beyond Qt's
    // default start distance for a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(inside + QPoint(40, 0)),
                     shown->mapToGlobal(inside + QPoint(40, 0)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(shown, &move);
    QTest::mouseRelease(shown, Qt::LeftButton, {}, inside + QPoint(40, 0));
    settle();
    const QList<MethodCall> calls = host.calls(u"kestrovale/media_files"_s);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].method, u"startDrag"_s);
    // Once for the whole gesture: the release at its end does not count as another tap.
    EXPECT_EQ(selections, 1) << "dragging selects the tile";
}

// A portrait picture leaves room at both sides, filled by a blurred copy under black at 35 %.
// Fixed points are sampled: in the red middle, in the white above it, and beside the picture.
TEST_F(MediaTileTest, APortraitStillSitsOnItsBlurredDarkenedGround)
{
    // A bright portrait picture: white with a red middle.
    QImage portrait(40, 80, QImage::Format_RGB32);
    portrait.fill(Qt::white);
    // The painter is a temporary and ends with this statement, so the image is finished before it
    // is encoded. The red covers the middle half in both directions and leaves the top quarter
    // white.
    QPainter(&portrait).fillRect(10, 20, 20, 40, Qt::red);
    const QByteArray bytes = pngOf(portrait);
    hub.poster = bytes;
    MediaTile *shown = tile(inputsFor(deviceItem(u"a.mov"_s, u"video"_s), false));
    ASSERT_EQ(shown->still(), bytes);

    const QImage grabbed = shown->grab().toImage();
    const QRectF thumb = shown->thumbnailRect();
    // The picture itself, fitted to the height, undarkened.
    EXPECT_EQ(grabbed.pixelColor(thumb.center().toPoint()).rgb(), QColor(Qt::red).rgb());
    // In a thumbnail 140 high the white top quarter is 35 pixels, so 8 below the edge is well
    // inside it.
    EXPECT_EQ(grabbed.pixelColor(int(thumb.center().x()), int(thumb.top()) + 8).rgb(),
              QColor(Qt::white).rgb());
    // Beside the fitted picture: its blurred copy, darkened, not the tile's ground.
    const QColor beside = grabbed.pixelColor(int(thumb.left() + 30), int(thumb.center().y()));
    // In a 224 × 140 thumbnail the picture is 70 wide and starts at 77, so a point 30 from the
    // left lies on the ground beside it.
    EXPECT_NE(beside.rgb(), QColor::fromRgba(desk(shown).tile).rgb());
    EXPECT_LT(beside.lightness(), 200);
    EXPECT_GT(beside.lightness(), 60);
    // White under 35 % black is 255 × 0.65 = 165.75, rounded to 166, with one step left for
    // rounding. The lower bound above rules out a ground that is simply black.
    EXPECT_LE(beside.lightness(), qRound(255 * 0.65) + 1) << "black at 35 % over the ground";
}

// Both tiles lie at the same place in the window, which does no harm: grab() renders one widget by
// itself.
TEST_F(MediaTileTest, ASelectedTileHasAnAccentRing)
{
    MediaTileInputs inputs = inputsFor(deviceItem(u"a.mov"_s, u"video"_s), false);
    MediaTile *plain = tile(inputs);
    inputs.selected = true;
    MediaTile *selected = tile(inputs);
    // One pixel below the top edge, half way along, where the ring runs but no corner rounding
    // interferes.
    const QPoint onRing(int(selected->thumbnailRect().center().x()), 1);
    EXPECT_EQ(selected->grab().toImage().pixelColor(onRing).rgb(), QColor::fromRgba(accent).rgb());
    EXPECT_NE(plain->grab().toImage().pixelColor(onRing).rgb(), QColor::fromRgba(accent).rgb());
    // Selected, the "more" button shows without the pointer.
    EXPECT_TRUE(selected->findChild<QWidget *>(library_keys::mediaMore(u"a.mov"_s))->isVisible());
    EXPECT_FALSE(plain->findChild<QWidget *>(library_keys::mediaMore(u"a.mov"_s))->isVisible());
}

// A device's file is not on this computer, so the preview goes through the tile's play button,
// which asks the hub for something playable.
TEST_F(MediaTileTest, ADeviceFilesPreviewStartsItsPlayButton)
{
    MediaTile *shown = tile(inputsFor(deviceItem(u"a.mov"_s, u"video"_s), false));
    ASSERT_NE(shown->playButton(), nullptr);
    shown->openPreview();
    ASSERT_EQ(hub.playables.size(), 1u);
    EXPECT_EQ(hub.playables[0].item.id, u"a.mov"_s);
}

} // namespace
