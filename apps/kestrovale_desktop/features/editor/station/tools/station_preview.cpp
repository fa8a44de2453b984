// The station's controls over a fake read and a show with one tablet, laid
// out as the editor screen lays them out, for looking at by eye and for
// screenshots:
//
//   kestrovale_station_preview FOLDER
//       writes station-wide-light.png, station-wide-dark.png,
//       station-narrow-light.png, station-narrow-dark.png,
//       station-blocks-dark.png and station-end-light.png into FOLDER and
//       ends (run on a real X server by testing/screenshot_test.sh).
#include "kestrovale/design/theme/application_font.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/devices/desktop_devices_strings.h"
#include "kestrovale/devices/testing/show_model_fixture.h"
#include "kestrovale/domain/script_versions.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/editor_model/station_transport_state.h"
#include "kestrovale/editor_model/testing/fake_live_read.h"
#include "kestrovale/editor_station/station_block_rail.h"
#include "kestrovale/editor_station/station_blocks_sheet.h"
#include "kestrovale/editor_station/station_devices_pane.h"
#include "kestrovale/editor_station/station_end_confirm.h"
#include "kestrovale/editor_station/station_top_bar.h"
#include "kestrovale/editor_station/station_transport.h"
#include "kestrovale/editor_station/station_undo_chip.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/speech/voice_tracking_load.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

// Builds the station's controls anew for each shot in a list and saves each window as a PNG. A
// scene prepares a show, a read and a signal bound to that read, then fills a window with widgets
// that point into all three. One step function, called again and again by a timer, drives the run:
// it saves and destroys the scene on screen, then builds and shows the next. Shots with an open
// function get an overlay over the station partway through the wait.
const QString text = u"Good evening, and welcome to the studio.\n\n"
                     u"Tonight we look at how a small town learned to listen to its river again, "
                     u"after a hundred years of building walls against it.\n\n"
                     u"The river had been loud for a long time.\n\n"
                     u"Then one spring the council took the walls down.\n\n"
                     u"Thank you for watching."_s;

/// The read, the show and the station's controls of one screenshot.
struct StationScene {
    // Members are destroyed from last to first, so the window and its widgets go before the meter,
    // signal, read and show they point to. Keep window at the end, and signal after both clock and
    // read.
    ShowModelFixture show;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    FakeLiveReadSession read{60, {0, 10, 25, 32, 42}};
    LiveReadingSignal signal{clock};
    RirurOzariingLoad meter;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    StationScene(bool dark, bool wide)
    {
        show.hub.hosting = true;
        show.hub.addPaired(u"tab"_s, u"Reading tablet"_s, DeviceKind::tablet, true, {});
        show.hub.addMember(u"tab"_s, SessionRole::display);
        show.ticks->set(u"tab"_s, true);
        show.ticks->setVersion(u"tab"_s, u"de"_s);
        Script script = ScriptVersions::withBlocks(
            Script({.id = u"s1"_s, .languageCode = u"en"_s, .text = text, .coverColor = 0xFF000000}));
        // The German text is attached to the first block by its id, so the script must have been
        // given its blocks just before.
        script = ScriptVersions::withVersionBlock(script, u"de"_s, script.blockIds()->first(),
                                                  u"Guten Abend und willkommen im Studio."_s);
        auto showRead = show.prompter.startRead(script);
        // The show's read is aimed at a target other than the paired tablet "tab".
        showRead->targets = {u"elsewhere"_s};
        show.build();

        // The read is filled in before bind hands it to the signal, and the signal is bound before
        // it is asked to step or play.
        read.readScript = script;
        read.modeValue = FollowMode::autoScroll;
        read.initialModeValue = FollowMode::rirurOzari;
        read.speedValue = 1.2;
        // Word 34 lies between 32 and 42, the fourth and fifth entries of the list given to read,
        // which puts the reading in §4 before the step back.
        read.word = 34;
        signal.bind(1, &read);
        signal.stepBlock(-1); // leaves a way back to §4
        signal.togglePlay();
        // Ten equal samples keep the meter's figure steady: 420,000 of work for 1,000,000 of audio
        // is a load of 0.42.
        for (int i = 0; i < 10; ++i)
            meter.add({.workUs = 420'000, .focusUs = 0, .audioUs = 1'000'000}, u"gigaam-v3-ctc"_s,
                      u"gigaam"_s);

        window->setWindowTitle(u"Kestrovale station"_s);
        DeskThemeScope::install(window.get(), dark ? DeskColors::dark() : DeskColors::light());
        // The texts below are looked up through the window, so the localization scope has to be
        // installed on it first.
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        window->setAutoFillBackground(true);
        const l10n::AppLocalizations &texts = l10n::l10n(window.get());
        // The callbacks are empty but callable, so a click in the preview does nothing, and
        // listens gives a fixed label instead of asking for a real microphone.
        const StationParts parts{.showModel = show.model.get(),
                                 .devicesStrings = DesktopDevicesStrings(texts),
                                 .displaysTitle = texts.showDisplaysGroup(),
                                 .onReadHere = [] {},
                                 .onShowDevices = [] {},
                                 .listens = [] { return u"This computer · Built-in microphone"_s; },
                                 .onHelp = [] {}};

        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // The lambda keeps this, and the widgets keep the address of signal, so a scene must stay
        // where it was built; main holds it through a unique_ptr for that reason.
        column->addWidget(new StationTopBar(
            &signal, parts, wide, [] {}, [this] { return &meter; }, window.get()));
        auto *area = new QHBoxLayout;
        area->setSpacing(0);
        // Only the wide form has the rail and the devices pane; both have fixed widths, and the
        // middle column, added with stretch 1, takes what is left.
        if (wide) {
            auto *rail = new StationBlockRail(text, &signal, show.model.get(), {}, window.get());
            rail->setFixedWidth(StationBlockRail::paneWidth);
            area->addWidget(rail);
        }
        auto *editor = new QPlainTextEdit(text, window.get());
        editor->setFrameShape(QFrame::NoFrame);
        auto *middle = new QVBoxLayout;
        middle->addWidget(editor, 1);
        middle->addWidget(new StationUndoChip(&signal, window.get()), 0, Qt::AlignHCenter);
        middle->addSpacing(16);
        area->addLayout(middle, 1);
        if (wide) {
            auto *pane = new StationDevicesPane(parts, window.get());
            pane->setFixedWidth(StationDevicesPane::paneWidth);
            area->addWidget(pane);
        }
        column->addLayout(area, 1);
        column->addWidget(new StationTransport(
            &signal, parts.onReadHere, [] {}, window.get()));
        window->resize(wide ? 1200 : 820, wide ? 720 : 600);
    }
};

// Ends the opening transition of each modal overlay that is a direct child of the window, so that
// the picture shows it fully open and not halfway. Other children fail the cast and are left
// alone.
void finishOverlays(QWidget *window)
{
    for (QWidget *child : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (auto *layer = dynamic_cast<DeskModalOverlay *>(child))
            layer->transition()->finish();
}

struct Shot {
    QString file;
    bool dark;
    bool wide;
    /// Opens what the shot shows over the station, if anything.
    std::function<void(StationScene &)> open;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installApplicationFont();
    if (argc < 2)
        return 2;
    // The folder must already exist: nothing here creates it, and saving a picture does not make
    // directories.
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // The tasks of the two overlays are kept here, outside the scene, because the functions that
    // start them return at once while the overlay is still open. Declared before scene, they also
    // outlive it.
    std::optional<QCoro::Task<void>> blocks;
    std::optional<QCoro::Task<bool>> asking;
    const QList<Shot> shots = {
        {u"station-wide-light.png"_s, false, true, {}},
        {u"station-wide-dark.png"_s, true, true, {}},
        {u"station-narrow-light.png"_s, false, false, {}},
        {u"station-narrow-dark.png"_s, true, false, {}},
        {u"station-blocks-dark.png"_s, true, false,
         [&blocks](StationScene &scene) {
             blocks.emplace(showStationBlocks(scene.window.get(), &scene.signal, {}, scene.show.model.get(),
                                              text));
         }},
        {u"station-end-light.png"_s, false, true,
         [&asking](StationScene &scene) {
             asking.emplace(confirmStationEnd(scene.window.get(), scene.show.model.get()));
         }},
    };
    std::unique_ptr<StationScene> scene;
    int next = 0;
    // next is the index of the shot to build, so the one on screen is next - 1. The first call
    // finds no scene, builds shots[0] and leaves next at 1; the seventh saves shots[5], finds next
    // equal to 6 and quits.
    std::function<void()> step = [&] {
        if (scene) {
            const QString path = folder.filePath(shots[next - 1].file);
            // grabWindow takes the pixels from the window system and does not render the widget,
            // so the window must be shown and painted by now.
            if (!scene->window->screen()->grabWindow(scene->window->winId()).save(path))
                QCoreApplication::exit(1);
            scene.reset();
        }
        if (next == shots.size()) {
            QCoreApplication::quit();
            return;
        }
        const Shot &shot = shots[next++];
        scene = std::make_unique<StationScene>(shot.dark, shot.wide);
        scene->window->move(0, 0);
        scene->window->show();
        // Each shot stays up for about a second: 300 ms to settle before the overlay opens, then
        // 700 ms before the next step saves it. open is copied into the lambda, which runs after
        // this call has returned.
        QTimer::singleShot(300, &app, [&, open = shot.open] {
            if (open && scene) {
                // The overlay exists only once open has run, so its transition can be finished
                // only afterwards.
                open(*scene);
                finishOverlays(scene->window.get());
            }
            QTimer::singleShot(700, &app, step);
        });
    };
    // The first step waits for the event loop, since quit has an effect only while exec is
    // running.
    QTimer::singleShot(0, &app, step);
    return app.exec();
}
