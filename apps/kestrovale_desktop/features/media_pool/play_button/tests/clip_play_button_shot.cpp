// The play control's four looks over plain tile-sized grounds, light and
// dark: idle, "Loading… 40%", "Preparing… 0%" with its ring turning, and
// the failed mark. Shown for looking at by eye, or, given a folder,
// written there as clip-play-button-light.png and -dark.png.
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/testing/fake_video_pipeline.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/media_pool/clip_play_button.h"
#include "kestrovale/media_pool/testing/scripted_media_hub.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

// Fixed for all four tiles, since the centring in shoot() is worked out from it: an idle control
// 34 wide would sit at (200 - 34) / 2 = 83.
constexpr QSize tileSize(200, 120);

// Runs the event loop for a stretch of real time. The virtual clock is no help here, because
// showing the window and painting it depend on real events.
void pump(int ms)
{
    QElapsedTimer real;
    real.start();
    while (real.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

/// A thumbnail's stand-in: a rounded ground a little darker than the tile.
class TileGround : public QWidget
{
public:
    // The fixed size keeps the grid layout from stretching the tile, which would leave the control
    // off its middle.
    TileGround(QRgb color, QWidget *parent) : QWidget(parent), m_color(color) { setFixedSize(tileSize); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(m_color));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }

private:
    QRgb m_color;
};

// Builds a whole pool, window and set of controls for one theme and saves a picture of it. The
// window is declared after the pool, so it and the controls that point at the pool are destroyed
// first.
bool shoot(bool dark, const QString &file)
{
    QTemporaryDir root;
    const auto clock = std::make_shared<VirtualClock>();
    ScriptedMediaHub hub(clock);
    LocalMediaLibrary library(root.path() + u"/media"_s, root.path() + u"/media_cache"_s,
                              std::make_shared<FakeVideoPipeline>(),
                              LocalMediaLibrarySettings{.timers = clock, .wallClock = clock});
    FakeHost host;
    ConnectivityMediaPool pool(hub, library,
                               MediaFileActions(MethodChannel(host.engineEnd(), u"kestrovale/media_files"_s)),
                               ConnectivityMediaPoolSettings{.timers = clock});

    QWidget window;
    window.setWindowTitle(dark ? u"Clip play control (dark)"_s : u"Clip play control (light)"_s);
    const DeskColors colors = DeskColors::forWindow(dark, 0xFFFF375F);
    DeskThemeScope::install(&window, colors);
    l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"en"));
    window.setAutoFillBackground(true);
    auto *grid = new QGridLayout(&window);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setSpacing(24);

    // The looks of tiles 1 to 3. Tile 0 stays idle and has no entry, so tile 3 takes looks[2], the
    // failed mark.
    const ProxyPlayableProgress looks[] = {ProxyPlayableTransferring{0.4}, ProxyPlayableEncoding{0},
                                           ProxyPlayableFailed{}};
    QList<ClipPlayButton *> buttons;
    for (int index = 0; index < 4; ++index) {
        auto *tile = new TileGround(dark ? 0xFF3A3A3C : 0xFFD8D8DE, &window);
        // Fills two rows of two: index 2 goes to row 1, column 0.
        grid->addWidget(tile, index / 2, index % 2);
        const SessionMediaItem item{.id = u"take-%1.mov"_s.arg(index),
                                    .name = u"take-%1.mov"_s.arg(index),
                                    .size = 1000,
                                    .kind = u"video"_s};
        auto *button = new ClipPlayButton(
            ClipPlayButtonSettings{.pool = &pool,
                                   .deviceId = u"phone"_s,
                                   .item = item,
                                   .title = u"Take"_s,
                                   .openPlayer = [](MediaPlayerRequest) -> QCoro::Task<void> { co_return; }},
            tile);
        buttons.append(button);
        // start() has to come first, as it adds the subscription that tellPlayable() then answers.
        // The newest one is last: for index 2 the hub holds two, and entry 1 is told.
        if (index > 0) {
            button->state().start();
            hub.tellPlayable(hub.playables.size() - 1, looks[index - 1]);
        }
        // Placed after the progress is told, because the pill is wider than the round control and
        // the centring needs the final width.
        button->move((tileSize.width() - button->width()) / 2, (tileSize.height() - button->height()) / 2);
    }
    window.move(0, 0);
    window.show();
    window.activateWindow();
    pump(400);
    // Takes the pixels from the screen, so the window must already be shown and painted, hence the
    // pump before it.
    const bool saved = window.screen()->grabWindow(window.winId()).save(file);
    return saved;
}

} // namespace

// Writes both pictures into the folder given, or into the current one when there is none. A failed
// light picture does not stop the dark one, but the exit status becomes 1.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (folder.isEmpty())
        folder = QDir::currentPath();
    QDir().mkpath(folder);
    int status = 0;
    for (const bool dark : {false, true})
        if (!shoot(dark,
                   folder + (dark ? u"/clip-play-button-dark.png"_s : u"/clip-play-button-light.png"_s)))
            status = 1;
    return status;
}
