// The media tile in each of its states side by side, light and dark: this
// computer's video with a still and its audio with a waveform; a device's
// video idle, being saved at 40 %, saved and failed to save; prepared for
// the editor and failed to prepare; and a selected tile under the pointer
// with its "more" button. Given a folder, the two are written there as
// media-tiles-light.png and media-tiles-dark.png.
#include "kestrovale/library_view/media_tile.h"

#include "still_pipeline.h"

#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/media_pool/connectivity_media_pool.h"
#include "kestrovale/media_pool/testing/scripted_media_hub.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEnterEvent>
#include <QEventLoop>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

// Nine tiles are added in all and fill three rows of three; Board sizes its window for exactly
// that.
constexpr int tileWidth = 224;
constexpr int gap = 18;
constexpr int columns = 3;
constexpr int margin = 40;

// Waits in real time with a running event loop, unlike Board::settle(), which moves only the
// virtual clock. The window system needs real time to put the window on screen.
void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

/// A landscape scene: a sky over hills with a sun.
QByteArray landscape(QColor sky, QColor hills)
{
    // The new image holds undefined pixels until the gradient has filled all of it.
    QImage image(320, 180, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, 180);
    ground.setColorAt(0, sky.lighter(130));
    ground.setColorAt(1, sky);
    painter.fillRect(image.rect(), ground);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 220, 120));
    painter.drawEllipse(QPointF(240, 60), 24, 24);
    painter.setBrush(hills);
    // The hills are ellipses reaching past the lower edge: this one ends at 110 + 160 = 270 in a
    // picture 180 high, so only its top shows.
    painter.drawEllipse(QRectF(-80, 110, 280, 160));
    painter.setBrush(hills.darker(120));
    painter.drawEllipse(QRectF(120, 120, 300, 160));
    // Painting has to be over before the image is encoded.
    painter.end();
    return pngOf(image);
}

/// A portrait scene, to show the blurred ground at its sides.
QByteArray portrait()
{
    // Upright 9:16, narrower than the thumbnail, so the ground shows at both sides.
    QImage image(180, 320, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, 320);
    ground.setColorAt(0, QColor(255, 140, 90));
    ground.setColorAt(1, QColor(120, 40, 110));
    painter.fillRect(image.rect(), ground);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 30, 60));
    painter.drawRoundedRect(QRectF(60, 120, 60, 200), 30, 30);
    painter.drawEllipse(QPointF(90, 100), 28, 28);
    painter.end();
    return pngOf(image);
}

// The size is chosen for round progress: 19,200,000 of 48,000,000 bytes is 40 %.
SessionMediaItem deviceItem(const QString &name, const QString &kind)
{
    return SessionMediaItem{.id = name,
                            .name = name,
                            .size = 48'000'000,
                            .kind = kind,
                            .durationMs = 83'000,
                            .createdMs = 1'700'000'000'000};
}

/// One palette's board of tiles over its own pool.
struct Board {
    // Theme and language are installed on the root before add() makes the first tile, since the
    // tiles look them up from their parent.
    explicit Board(bool dark)
    {
        root.setWindowTitle(dark ? u"Media tiles (dark)"_s : u"Media tiles (light)"_s);
        DeskThemeScope::install(&root, DeskColors::forWindow(dark, 0xFF0A84FF));
        l10n::LocalizationScope::install(&root, l10n::DeskLocale::parse(u"en"));
        root.setAutoFillBackground(true);
        // The thumbnail's 1.6 proportion plus the caption: 224 / 1.6 = 140. It has to agree with
        // the heightForWidth() that add() uses, or the last row would not fit the window.
        const int tileHeight = int(std::ceil(tileWidth / 1.6 + MediaTile::captionHeight));
        // The width comes to 2 × 40 + 3 × 224 + 2 × 18 = 788; between the rows there are 20
        // pixels.
        root.resize(2 * margin + columns * tileWidth + (columns - 1) * gap,
                    2 * margin + 3 * tileHeight + 2 * 20);
        root.move(0, 0);
        (void)awaitTask(library.ensureReady());
    }

    ~Board()
    {
        // Saves still running end before the pool goes.
        for (auto &pull : hub.pulls)
            if (pull.events)
                pull.events(MediaTransferFailed{u"closed"_s});
        // The failures are handled here, while the members are still alive; they are destroyed
        // only after this body.
        settle();
    }

    // Runs what is due without moving virtual time, in several turns because a finished step can
    // queue another.
    void settle()
    {
        for (int turn = 0; turn < 3; ++turn) {
            clock->advance(0ms);
            QCoreApplication::processEvents();
        }
    }

    // Returns an empty item when the library does not list the file.
    SessionMediaItem localFile(const QString &name)
    {
        QFile file(library.fileFor(name));
        file.open(QIODevice::WriteOnly);
        // Only the size of this content matters. Stills, waveforms and durations come from the
        // scripted pipeline, which is why the bytes need not be a real recording.
        file.write(QByteArray(3'400'000, 'x'));
        file.close();
        for (const SessionMediaItem &item : awaitTask(pool.localMedia()))
            if (item.id == name)
                return item;
        return {};
    }

    // Places the tile in the next free cell, from left to right and then down. Index 4, for
    // example, is column 1 of row 1, so its left edge is at 40 + 242 = 282.
    MediaTile *add(const SessionMediaItem &item, bool isLocal, bool selected = false)
    {
        const int index = count++;
        MediaTileInputs inputs{.pool = &pool,
                               .deviceId = isLocal ? u"this-mac"_s : u"phone"_s,
                               .item = item,
                               .isLocal = isLocal,
                               .onMakeVideo = [](const QString &,
                                                 const std::optional<MediaSourceOrigin> &) {},
                               .selected = selected,
                               .onSelect = [] {}};
        MediaTileServices services;
        services.timers = clock;
        services.wallClock = clock;
        auto *tile = new MediaTile(std::move(inputs), std::move(services), &root);
        const int tileHeight = tile->heightForWidth(tileWidth);
        tile->setGeometry(margin + (index % columns) * (tileWidth + gap),
                          margin + (index / columns) * (tileHeight + 20), tileWidth, tileHeight);
        // Lets the tile fetch its picture now. board() changes the hub's poster before the next
        // tile, and a request still open by then could get the wrong one.
        settle();
        return tile;
    }

    QWidget root;
    QTemporaryDir folder;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    ScriptedMediaHub hub{clock};
    std::shared_ptr<StillPipeline> pipeline = std::make_shared<StillPipeline>();
    LocalMediaLibrary library{folder.path() + u"/media"_s, folder.path() + u"/media_cache"_s, pipeline,
                              LocalMediaLibrarySettings{.timers = clock, .wallClock = clock}};
    FakeHost host;
    ConnectivityMediaPool pool{hub, library,
                               MediaFileActions(MethodChannel(host.engineEnd(), u"kestrovale/media_files"_s)),
                               ConnectivityMediaPoolSettings{.timers = clock}};
    int count = 0;
};

// Builds the states in a fixed order, because the tiles share one hub: the poster and the
// connection are set just before the tile they are meant for. The board lives on the heap, as its
// tiles hold a pointer to its pool and it must not move.
std::unique_ptr<Board> board(bool dark)
{
    auto made = std::make_unique<Board>(dark);
    Board &b = *made;

    // This computer: a video with a still, an audio file with a waveform.
    b.pipeline->still = landscape(QColor(80, 150, 220), QColor(60, 140, 80));
    // Set before the file is listed and its tile made, so the duration is there from the first
    // load: 754 s is 12 min 34 s.
    b.pipeline->fake.setProbe(b.library.fileFor(u"Harbour walk.mov"_s),
                              VideoMetadata{.duration = 754s, .width = 320, .height = 180, .hasVideo = true});
    b.add(b.localFile(u"Harbour walk.mov"_s), true);
    // A made-up recording: quick swells under one slow rise and fall. The levels stay between 0.1
    // and 0.1 + 0.35 = 0.45, so the waveform never touches full height.
    QList<double> levels;
    for (int i = 0; i < 120; ++i)
        levels.append(0.1 + 0.35 * std::abs(std::sin(i * 0.21)) * (0.6 + 0.4 * std::sin(i * 0.05)));
    b.pipeline->fake.setWaveform(b.library.fileFor(u"Interview.m4a"_s),
                                 AudioWaveformData{.channels = {levels}});
    // Over an hour (1 h 2 min 5 s), to show the longer form of a duration as well.
    b.pipeline->fake.setProbe(b.library.fileFor(u"Interview.m4a"_s),
                              VideoMetadata{.duration = 3725s, .hasAudio = true});
    b.add(b.localFile(u"Interview.m4a"_s), true);

    // A device's videos: idle, saving at 40 %, saved, failed to save.
    b.hub.poster = portrait();
    b.add(deviceItem(u"2024-03-05_14-07-09.mov"_s, u"video"_s), false);
    b.hub.poster = landscape(QColor(230, 150, 90), QColor(90, 80, 70));
    MediaTile *saving = b.add(deviceItem(u"Rehearsal.mov"_s, u"video"_s), false);
    saving->save();
    // The save just started is the last pull, and it gets no further event until the board goes,
    // so the tile stays at 40 %.
    b.hub.pulls.back().events(MediaTransferProgress{19'200'000, 48'000'000});
    b.hub.poster = landscape(QColor(120, 110, 200), QColor(70, 60, 120));
    MediaTile *saved = b.add(deviceItem(u"Opening.mov"_s, u"video"_s), false);
    saved->save();
    // Again the newest pull; the index is computed because the unfinished one before it stays in
    // the list.
    b.hub.deliver(b.hub.pulls.size() - 1, "abcdef");
    b.settle();
    // Disconnected for this one tile, so that its save fails; the later tiles need the connection
    // back.
    b.hub.connected = false;
    b.hub.poster = landscape(QColor(90, 170, 170), QColor(40, 100, 90));
    MediaTile *failed = b.add(deviceItem(u"Backstage.mov"_s, u"video"_s), false);
    failed->save();
    b.hub.connected = true;

    // Prepared for the editor, and failed to prepare.
    b.hub.poster = landscape(QColor(200, 120, 160), QColor(110, 70, 100));
    MediaTile *preparing = b.add(deviceItem(u"Q&A.mov"_s, u"video"_s), false);
    preparing->addToEditor();
    // Left at 35 % of encoding, so this tile shows a preparation under way.
    b.hub.tellProxy(b.hub.proxies.size() - 1, ProxyPullEncoding{0.35});
    // No poster for the next tile, which therefore appears without a still.
    b.hub.poster = std::nullopt;
    MediaTile *unprepared = b.add(deviceItem(u"Closing.mov"_s, u"video"_s), false);
    unprepared->addToEditor();
    b.hub.tellProxy(b.hub.proxies.size() - 1, ProxyPullFailed{u"the device went away"_s});

    // Selected and under the pointer.
    b.hub.poster = landscape(QColor(60, 90, 160), QColor(30, 50, 80));
    MediaTile *hovered = b.add(deviceItem(u"Sound check.mov"_s, u"video"_s), false, true);
    // A made-up enter event: the hover state is to come from the board and not from where the real
    // pointer happens to be.
    QEnterEvent enter(QPointF(100, 60), QPointF(100, 60), hovered->mapToGlobal(QPointF(100, 60)));
    QApplication::sendEvent(hovered, &enter);
    b.settle();
    // Shown only now, so the states are complete before the window first appears.
    b.root.show();
    return made;
}

} // namespace

// Without an argument the light board stays open for looking at; with a folder both boards are
// written there. The exit code is 1 if a picture could not be saved.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Only the tile meant to be under the pointer is: park the real one.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (folder.isEmpty()) {
        // Kept in a variable so that the board lives for as long as the event loop runs.
        auto shown = board(false);
        return app.exec();
    }
    QDir().mkpath(folder);
    int status = 0;
    // The board is destroyed at the end of each round, so the light window is gone before the dark
    // one is grabbed at the same place.
    for (const bool dark : {false, true}) {
        auto shown = board(dark);
        // Real time for the window to be shown and painted, since the grab below reads what is on
        // the screen.
        wait(600);
        const QPixmap pixels = shown->root.screen()->grabWindow(shown->root.winId());
        // A failed save is remembered but does not stop the loop, so the other palette is still
        // written.
        if (!pixels.save(folder + (dark ? u"/media-tiles-dark.png"_s : u"/media-tiles-light.png"_s)))
            status = 1;
    }
    return status;
}
