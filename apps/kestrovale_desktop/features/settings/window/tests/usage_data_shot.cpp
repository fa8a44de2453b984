// The settings window on its usage data section, over a plain main window:
// measuring off, then on with an identifier (its top and, scrolled, its
// end, its identifier copied), light and dark, in every interface language whose catalog is
// complete. Written into the folder given as the one argument as
// settings-usage-data-<state>-<language>-<light|dark>.png.
#include "kestrovale/analytics/desktop_measurement.h"
#include "kestrovale/analytics/read_end_notes.h"
#include "kestrovale/analytics/testing/fake_measurement_client.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/diagnostics/desktop_analytics_gate.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/url_launcher.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/settings_window/measurement_panel_rows.h"
#include "kestrovale/settings_window/measurement_settings_panel.h"
#include "kestrovale/settings_window/settings_window.h"
#include "kestrovale/shell/desktop_app_state.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

// Both on and onEnd have measuring allowed; onEnd also copies the identifier and scrolls down.
enum class Measuring { off, on, onEnd };

/// Takes every page and opens none: the links show as in the app.
class InertLauncher final : public UrlLauncher
{
public:
    bool canLaunch(const QUrl &) const override { return true; }
    bool launch(const QUrl &) override { return true; }
};

// Waits inside a nested event loop, so layout, animations and posted events go on meanwhile.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The value that breaks out of the switch gets its name from the last return, so the function
// returns on each path.
QString stateName(Measuring measuring)
{
    switch (measuring) {
    case Measuring::off:
        return u"off"_s;
    case Measuring::on:
        return u"on"_s;
    case Measuring::onEnd:
        break;
    }
    return u"on-end"_s;
}

// Builds everything anew for one picture and returns whether the file was saved. The host, the
// launcher and the root widget are declared before the engine that points to them, so they are
// still there when it is destroyed.
bool take(const QString &folder, const QString &language, Measuring measuring, bool dark)
{
    // A fresh folder per picture keeps the preferences of one out of the next.
    QTemporaryDir data;
    PreferenceStore preferences(std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = data.filePath(u"preferences.json"_s)}));
    const auto state = std::make_shared<DesktopAppState>(preferences);
    state->setDark(dark);

    QWidget root;
    root.setWindowTitle(u"Settings"_s);
    root.setAutoFillBackground(true);
    DeskThemeScope::install(&root, state->colors());
    l10n::LocalizationScope::install(&root, l10n::DeskLocale::parse(language));
    root.setGeometry(0, 0, 1280, 800);
    root.show();
    testing::FakeHost host;
    InertLauncher launcher;
    AppEngine engine(
        EngineInit{.endpoint = host.engineEnd(), .plugins = {.urlLauncher = &launcher}, .window = &root},
        std::make_shared<EngineScope>(),
        std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
            .file = data.filePath(u"engine.json"_s)}));

    const auto measurement = std::make_shared<DesktopMeasurement>();
    // The fake client gets the same fixed string in every run, so pictures of two runs don't
    // differ by it.
    const auto client = std::make_shared<testing::FakeMeasurementClient>(
        u"5b0e9f2c-8a41-4d7e-b3c6-1f2a9d8e7c05"_s);
    // The gate takes a coroutine that makes its client; this one hands over the client made above
    // at once, so nothing reaches a network.
    const auto gate = std::make_shared<DesktopAnalyticsGate>(
        [client]() -> QCoro::Task<std::shared_ptr<MeasurementClient>> {
            co_return std::shared_ptr<MeasurementClient>(client);
        },
        nullptr, measurement);
    // The answer lives in memory, shared by the read and write callbacks, and starts empty, which
    // stands for no answer given yet.
    const auto crashAnswer = std::make_shared<std::optional<bool>>();
    const auto crash = std::make_shared<DesktopCrashConsent>(
        CrashAnswerStore{.read = [crashAnswer] { return *crashAnswer; },
                         .write = [crashAnswer](std::optional<bool> answer) { *crashAnswer = answer; }});
    // With measuring off the three objects keep the state they were made with, but are still
    // registered below. The switches are set before the gate is attached.
    if (measuring != Measuring::off) {
        measurement->setMeasuring(true);
        measurement->setCounting(DesktopFleetCounting::granted);
        crash->setReporting(true);
    }
    gate->attach();
    // Blocks, with events still running, until the gate has settled, so the window opens on its
    // final state and not on one in between.
    QCoro::waitFor(gate->settled());
    // The services are registered before the presenter opens the section that shows them.
    engine.services().add(measurement);
    engine.services().add(gate);
    engine.services().add(crash);

    SettingsWindowPresenter presenter(state, SettingsWindowInputs{});
    presenter.open(&root, SettingsSection::usageData);
    // Gives the window time to build and lay out its panel; before that the scroll bar's maximum
    // isn't final.
    settle(400);
    if (measuring == Measuring::onEnd && presenter.window()) {
        // Both casts give null for a panel or part of another type, and then the copy is skipped.
        if (auto *panel = qobject_cast<MeasurementSettingsPanel *>(presenter.window()->panel()))
            if (auto *id = qobject_cast<MeasurementIdRow *>(panel->part(u"measurement.id"_s)))
                id->copy();
        if (auto *scroll = presenter.window()->findChild<QScrollArea *>())
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    }
    // Past the entrances, and drawn.
    settle(900);
    // Grabs the whole screen, after the wait above has let the copied identifier and the scrolling
    // be drawn.
    const QPixmap pixels = root.screen()->grabWindow(0);
    // Light, on-end and de give settings-usage-data-on-end-de-light.png.
    const bool saved = pixels.save(folder + u"/settings-usage-data-"_s + stateName(measuring) + u"-"_s
                                   + language + (dark ? u"-dark.png"_s : u"-light.png"_s));
    // Removes the widgets before the engine and the services go out of scope. Each direct child
    // deletes its own descendants, so listing those too would delete them twice.
    qDeleteAll(root.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    settle(300);
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The argument arrives in the system's local encoding; without one, the current folder is
    // used.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s;
    QDir().mkpath(folder);
    // The build passes the languages whose catalogs are complete.
    const QStringList languages = QStringLiteral(KESTROVALE_SHOT_LANGUAGES).split(u',', Qt::SkipEmptyParts);
    // No languages means no pictures, which counts as a failure. Otherwise each language gives 2 ×
    // 3 = 6 pictures, and any that fails turns the status to 1 while the rest are still taken.
    int status = languages.isEmpty() ? 1 : 0;
    for (const QString &language : languages)
        for (const bool dark : {false, true})
            for (const Measuring measuring : {Measuring::off, Measuring::on, Measuring::onEnd})
                if (!take(folder, language, measuring, dark))
                    status = 1;
    return status;
}
