// The media player over a sample page, light and dark, with the real
// player on clips ffmpeg makes here: the video card paused on a picture,
// the audio card with its waveform, and full screen with its controls and
// after they faded while playing. Shown for looking at by eye, or, given a
// folder, written there as media-player-<view>-light.png and -dark.png.
#include "kestrovale/clip_studio/desktop_playback_controller.h"
#include "kestrovale/clip_studio/prepare_media_playback.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/testing/media_files.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/media_pool/media_player_modal.h"
#include "kestrovale/media_pool/media_player_state.h"
#include "kestrovale/media_pool/player_full_screen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

// The faded view goes through the same steps as fullScreen and then adds playback and the fade.
enum class View { video, audio, fullScreen, fullScreenFaded };

// The labels and the layout are parented to the root, so the returned pointer owns the whole page.
std::unique_ptr<QWidget> page(bool dark)
{
    auto root = std::make_unique<QWidget>();
    root->setWindowTitle(dark ? u"Media player (dark)"_s : u"Media player (light)"_s);
    DeskThemeScope::install(root.get(), DeskColors::forWindow(dark, std::nullopt));
    l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
    root->setAutoFillBackground(true);
    root->resize(1280, 800);
    auto *column = new QVBoxLayout(root.get());
    column->setContentsMargins(48, 40, 48, 40);
    auto *heading = new QLabel(u"Media"_s, root.get());
    QFont big = heading->font();
    big.setPixelSize(28);
    big.setBold(true);
    heading->setFont(big);
    column->addWidget(heading);
    column->addWidget(new QLabel(u"Take 1 · Take 2 · Voice memo"_s, root.get()));
    column->addStretch();
    return root;
}

// Counts real time, unlike the virtual clock given to the modal, because the real player and the
// painting work in real time.
void pump(int ms)
{
    QElapsedTimer real;
    real.start();
    while (real.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Asks the condition once more after the loop, so one that turns true in the last round still
// counts. The limit is 20 s unless another is given.
bool pumpUntil(const std::function<bool()> &done, int ms = 20000)
{
    QElapsedTimer real;
    real.start();
    while (!done() && real.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Gives the real player the null audio output. The surface builder holds a QPointer and not the
// player itself, since ownership moves into the backend; if the player is gone by the time a
// surface is wanted, a plain widget takes its place.
MediaPlayerBackend silentPlayer()
{
    std::unique_ptr<DesktopPlaybackController> player = createDesktopVideoPlayer(
        false, true, DesktopPlaybackSettings{.audioOutput = u"null"_s});
    QPointer<DesktopPlaybackController> view(player.get());
    return {std::move(player), [view](QWidget *parent) -> QWidget * {
                return view ? view->buildSurface(parent) : new QWidget(parent);
            }};
}

// Makes 300 levels without reading the file. The fast sine gives the bursts and the slow one
// scales them by 0.2 to 1.0, so the levels stay between 0.05 and 0.55.
QCoro::Task<std::optional<QList<double>>> speechLevels(QString)
{
    QList<double> peaks;
    for (int i = 0; i < 300; ++i)
        peaks.append(0.05 + 0.5 * std::abs(std::sin(i / 9.0)) * (0.6 + 0.4 * std::sin(i / 37.0)));
    co_return peaks;
}

// Takes one picture with a page, clock and modal of its own, so no view inherits state from the
// one before. Gives false when the player does not become ready or the picture cannot be saved.
bool shoot(View view, bool dark, const QString &media, const QString &file)
{
    const auto clock = std::make_shared<VirtualClock>();
    std::unique_ptr<QWidget> over = page(dark);
    over->move(0, 0);
    over->show();
    over->activateWindow();
    const bool audio = view == View::audio;
    // The modal is created with the modal host as its parent; this pointer only watches it and
    // turns null if it is destroyed.
    QPointer<MediaPlayerModal> modal;
    showDeskModal<bool>(
        over.get(),
        [&](const DeskModalRoute<bool> &route) -> QWidget * {
            QWidget *host = deskModalHost(over.get());
            modal = new MediaPlayerModal(
                MediaPlayerRequest{
                    .audio = audio,
                    .path = media + (audio ? u"/memo.m4a"_s : u"/take.mp4"_s),
                    .title = audio ? u"Voice memo"_s : u"Take 1 — rehearsal in the main hall"_s,
                    .loadWaveform = audio ? speechLevels : nullptr,
                    .onReveal = [] {},
                    .services
                    = {.makePlayer = silentPlayer, .timers = clock, .clock = clock, .window = nullptr}},
                [route] { route.dismiss(); }, host);
            return modal.data();
        },
        [](std::optional<bool>) {});
    // Readiness comes from the real player opening the clip, so it needs the event loop and not
    // the virtual clock.
    if (!modal || !pumpUntil([&] { return modal->state().isReady(); }))
        return false;
    MediaPlayerState &state = modal->state();
    // Paused before the seek, so the picture stays on the frame at 1.2 s and does not run on.
    state.player().pause();
    state.seekTo(1200ms);
    state.setVolume(0.7);
    pump(700);
    if (view == View::fullScreen || view == View::fullScreenFaded) {
        // The services carry a null window manager, so the picture shows the full-screen layout
        // inside the page window.
        state.toggleFullScreen();
        pump(400);
    }
    if (view == View::fullScreenFaded) {
        state.toggle();
        // The real player reports that it is playing some time after the toggle. The chrome's
        // delay runs only while playing, so the clock must not be moved before that.
        pumpUntil([&] { return state.isPlaying(); });
        clock->advance(2500ms);
        // The fade does not follow the virtual clock; this puts it at its end.
        modal->chromeFade()->setCurrentTime(MediaPlayerModal::fadeMs);
        pump(300);
    }
    // Takes the pixels from the screen, so the page must still be showing and the player alive: it
    // has to come before the shutdown.
    const bool saved = over->screen()->grabWindow(over->winId()).save(file);
    modal->shutdown();
    over.reset();
    // Lets the events left over from closing run before the next picture starts.
    pump(200);
    return saved;
}

} // namespace

// Makes the clips once and then takes eight pictures, four views in light and in dark.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    prepareMediaPlayback();
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Without an argument the pictures go to the current folder.
    if (folder.isEmpty())
        folder = QDir::currentPath();
    QDir().mkpath(folder);
    // The clips live in a temporary folder that is removed when main returns.
    QTemporaryDir media;
    // Four seconds are enough for the seek to 1.2 s and a short stretch of playing after it.
    makeMedia(lavfiInput("testsrc2=size=1280x720:rate=25:duration=4")
                  + lavfiInput("sine=frequency=440:duration=4")
                  + QStringList{u"-c:v"_s, u"libx264"_s, u"-pix_fmt"_s, u"yuv420p"_s, u"-c:a"_s, u"aac"_s,
                                u"-shortest"_s},
              media.filePath(u"take.mp4"_s));
    makeMedia(lavfiInput("sine=frequency=330:duration=95"), media.filePath(u"memo.m4a"_s));
    const std::pair<View, QString> views[] = {
        {View::video, u"video"_s},
        {View::audio, u"audio"_s},
        {View::fullScreen, u"fullscreen"_s},
        {View::fullScreenFaded, u"fullscreen-faded"_s},
    };
    int status = 0;
    // A failed picture does not stop the others; it only turns the exit code to 1.
    for (const auto &[view, name] : views) {
        for (const bool dark : {false, true}) {
            const QString file = folder + u"/media-player-"_s + name
                + (dark ? u"-dark.png"_s : u"-light.png"_s);
            if (!shoot(view, dark, media.path(), file))
                status = 1;
        }
    }
    return status;
}
