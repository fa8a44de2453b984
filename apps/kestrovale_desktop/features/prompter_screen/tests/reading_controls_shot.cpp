// Draws the prompter controls on every reading theme, and the reading options
// sheet open over a prompter, on the screen it runs on, and writes screenshots
// into a folder: reading_controls_shot <folder>. Run on a real X server by
// reading_controls_screenshot_test.sh.
#include "kestrovale/prompter/testing/fake_prompter_view_model.h"

#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/design/tokens/text_scale.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter/controls/prompter_mode_control.h"
#include "kestrovale/prompter/controls/prompter_play_button.h"
#include "kestrovale/prompter/controls/prompter_speed_stepper.h"
#include "kestrovale/prompter/controls/prompter_status_pill.h"
#include "kestrovale/prompter/sheet/top_sheet.h"
#include "kestrovale/prompter/theme/control_surface_theme.h"
#include "kestrovale/prompter/theme/reading_theme.h"
#include "kestrovale/prompter_screen/prompter_strings.h"
#include "kestrovale/prompter_screen/reading_options_sheet.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;
using kestrovale::testing::FakePrompterViewModel;

namespace {

// Makes a hidden top-level window filled with `ground`, with theme, language and package colours
// installed. It has no parent, so the caller owns it.
QWidget *newWindow(const QString &title, QSize size, QRgb ground)
{
    auto *window = new QWidget;
    window->setWindowTitle(title);
    DeskThemeScope::install(window, DeskColors::forWindow(true, defaultAccent));
    l10n::LocalizationScope::install(window, l10n::DeskLocale::parse(u"en"));
    // desk(window) reads the theme installed above, so this has to come after it.
    installPackageColors(window, desk(window).window);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(ground));
    window->setPalette(palette);
    window->resize(size);
    return window;
}

/// One row of the four controls on `theme`, over a model in the state of the row.
QWidget *controlsRow(const ReadingTheme &theme, FakePrompterViewModel *model, const PrompterStrings &strings)
{
    // The controls are given a plain pointer to the model, so it has to outlive the row.
    auto *surface = new QWidget;
    surface->setAutoFillBackground(true);
    QPalette palette = surface->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(theme.bg));
    surface->setPalette(palette);
    // Installed before the controls are built under the surface, so they find the theme of this
    // row and not one shared by the window.
    ControlSurfaceTheme::install(surface, theme);
    auto *row = new QHBoxLayout(surface);
    row->setContentsMargins(16, 4, 16, 4);
    row->setSpacing(18);
    auto *name = new QLabel(theme.id, surface);
    QPalette ink = name->palette();
    ink.setColor(QPalette::WindowText, QColor::fromRgba(theme.fg));
    name->setPalette(ink);
    name->setFixedWidth(60);
    row->addWidget(name);
    row->addWidget(new PrompterStatusPill(model, strings, surface));
    row->addWidget(new PrompterModeControl(model, strings, 0.9, 48, surface));
    row->addWidget(new PrompterPlayButton(model, surface));
    row->addWidget(new PrompterSpeedStepper(model, strings, 0.9, 48, surface));
    // Takes up the spare width, so the controls stay together at the leading edge.
    row->addStretch(1);
    return surface;
}

// Reads the pixels from the screen and does not render the widget, so the window has to be shown,
// drawn and uncovered by then. Returns false if the picture cannot be written.
bool save(QWidget *window, const QString &path)
{
    return window->screen()->grabWindow(window->winId()).save(path);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Exit codes: 2 without a folder, 1 if a picture could not be saved, otherwise 0.
    if (argc < 2)
        return 2;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    // Still pictures: every motion stands at its end.
    KestrovaleMotion::setReduced(true);

    // Holds the preferences the engine writes, so the run leaves the user's own alone. Declared
    // before the engine, the folder is removed after it.
    QTemporaryDir folder;
    AppEngine engine(EngineInit{}, std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(u"preferences.json"_s)}));

    // The controls on the six themes, each row in another state of a read.
    QWidget *controls = newWindow(u"Prompter controls"_s, {900, 6 * 132}, 0xFF000000);
    const PrompterStrings strings = prompterStringsOf(l10n::l10n(controls));
    // Owns the models the rows point to. `controls` is deleted by hand at the end of main(),
    // before this list goes.
    std::vector<std::unique_ptr<FakePrompterViewModel>> models;
    auto *column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    struct State {
        PrompterMode mode;
        PrompterPhase phase;
        FollowerStatus follower;
        bool autoPlaying;
        double speed;
    };
    // The loop below takes one entry for each preset, in the order of presets(), so a new theme
    // needs a new state here.
    const State states[] = {
        {PrompterMode::rirurOzari, PrompterPhase::listening, FollowerStatus::tracking, false, 1.0},
        {PrompterMode::rirurOzari, PrompterPhase::listening, FollowerStatus::lost, false, 0.5},
        {PrompterMode::autoScroll, PrompterPhase::ready, FollowerStatus::waitingForSpeech, true, 1.5},
        {PrompterMode::rirurOzari, PrompterPhase::preparing, FollowerStatus::waitingForSpeech, false, 3.0},
        {PrompterMode::rirurOzari, PrompterPhase::paused, FollowerStatus::tracking, false, 2.2},
        {PrompterMode::autoScroll, PrompterPhase::ready, FollowerStatus::waitingForSpeech, false, 0.8},
    };
    int row = 0;
    for (const ReadingTheme &theme : ReadingTheme::presets()) {
        const State &state = states[row++];
        auto model = std::make_unique<FakePrompterViewModel>();
        model->modeNow = state.mode;
        model->phaseNow = state.phase;
        model->followerNow = state.follower;
        model->autoPlayingNow = state.autoPlaying;
        model->speedNow = state.speed;
        // Equal stretch shares out the height: 6 * 132 = 792 gives a row 132 when there are six.
        column->addWidget(controlsRow(theme, model.get(), strings), 1);
        models.push_back(std::move(model));
    }
    controls->show();

    // The sheet open over a prompter of the main window, on two themes; and
    // at an accessibility text size.
    struct Sheet {
        QString file;
        QString themeId;
        ReadingMode mode;
        double textScale;
        // Decides whether the opacity and chrome hiding rows are on the sheet.
        bool mainWindow;
    };
    const Sheet sheets[] = {
        {u"reading-options-classic.png"_s, u"classic"_s, ReadingMode::glow, 1.0, true},
        {u"reading-options-paper.png"_s, u"paper"_s, ReadingMode::bionic, 1.0, false},
        {u"reading-options-large-text.png"_s, u"sepia"_s, ReadingMode::focus, 2.0, true},
    };
    std::vector<std::unique_ptr<QWidget>> windows;
    std::vector<std::unique_ptr<PrompterDisplaySettingsHolder>> holders;
    for (const Sheet &sheet : sheets) {
        // The factor is shared by the whole process, so it is set before the window and its sheet
        // are built, and put back after the loop.
        TextScale::setFactor(sheet.textScale);
        const ReadingTheme &theme = ReadingTheme::byId(sheet.themeId);
        QWidget *window = newWindow(u"Reading options "_s + sheet.themeId, {900, 860}, theme.bg);
        auto *text = new QLabel(u"Good evening, and welcome to the show. Tonight we look back on a year "
                                u"of small wins and one very large storm."_s,
                                window);
        text->setWordWrap(true);
        QFont big = text->font();
        big.setPixelSize(44);
        big.setBold(true);
        text->setFont(big);
        QPalette ink = text->palette();
        ink.setColor(QPalette::WindowText, QColor::fromRgba(theme.fg));
        text->setPalette(ink);
        text->setGeometry(40, 260, 460, 420);
        window->show();
        auto holder = std::make_unique<PrompterDisplaySettingsHolder>(PrompterDisplaySettings().copyWith(
            {.themeId = sheet.themeId, .readingMode = sheet.mode, .highlightLead = 2}));
        // Changes would be stored in the temporary preferences. The font callback does nothing, as
        // no step is tapped here.
        showReadingOptionsSheet(window, holder.get(),
                                {.onChanged = storeEachChange(holder.get(), &engine),
                                 .onFontScale = [](double) {},
                                 .showControlOpacity = sheet.mainWindow,
                                 .showChromeHiding = sheet.mainWindow});
        windows.emplace_back(window);
        holders.push_back(std::move(holder));
    }
    TextScale::setFactor(1.0);

    // One window on the screen at a time, each given time to draw its first
    // frames, then grabbed from the screen as the X server shows it.
    std::vector<std::pair<QWidget *, QString>> shots{{controls, u"prompter-controls-themes.png"_s}};
    // `windows` was filled in the order of `sheets`, so index i pairs a window with its file.
    for (std::size_t i = 0; i < windows.size(); ++i)
        shots.emplace_back(windows[i].get(), sheets[i].file);
    // The windows were shown while they were built; hidden now, they cannot cover the first one to
    // be grabbed.
    for (auto &[window, file] : shots)
        window->hide();
    int status = 0;
    std::size_t next = 0;
    // Each run saves and hides the window the run before put up, then shows the next and sets a
    // timer for itself. With four shots it runs five times: the first has nothing to save, the
    // fifth saves the last and quits. A std::function is used so that the lambda can name itself.
    std::function<void()> step = [&] {
        if (next > 0) {
            auto &[window, file] = shots[next - 1];
            // A failed save is remembered in the exit code and the remaining shots are still
            // taken.
            if (!save(window, out.filePath(file)))
                status = 1;
            window->hide();
        }
        if (next == shots.size()) {
            app.quit();
            return;
        }
        QWidget *window = shots[next++].first;
        window->move(0, 0);
        window->show();
        window->raise();
        QTimer::singleShot(900, &app, step);
    };
    // Starts from inside the event loop, where the timers run and quit() takes effect.
    QTimer::singleShot(0, &app, step);
    app.exec();
    delete controls;
    return status;
}
