/*
 * Runs the main engine's start and end against a fake host, window manager and display list, and
 * checks what a user would see of it. Most tests set preferences or displays first, call start(),
 * which hands runMainEngine its registration and exit steps, then read the recorded window calls,
 * the widget tree and the exit code. The dialog tests run the start as a task instead, because it
 * waits for the user to close the box. Preferences and displays must be set before the start,
 * which reads them once for the window's placement. Services that a single test needs are added on
 * top of firstScreenServices.
 */
#include "kestrovale/analytics/desktop_measurement.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/display_windows/cast_screen.h"
#include "kestrovale/display_windows/loopback_member_model.h"
#include "kestrovale/engine/navigator.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/root/kestrovale_desktop_app.h"
#include "kestrovale/root/main_engine.h"
#include "kestrovale/settings/license_registry.h"
#include "kestrovale/settings/settings_modal.h"
#include "kestrovale/settings_window/settings_window.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/shell/window_placement.h"
#include "kestrovale/library_view/sourced_library.h"
#include "kestrovale/library_view/sourced_library.h"
#include "kestrovale/shell_surface/shell_page_surface.h"
#include "root_test_engine.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QMessageBox>
#include <QTest>
#include <QVariantAnimation>

#include <stdexcept>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

QMessageBox *visibleMessageBox()
{
    // The dialog is looked for among the top-level widgets, so the tests need no pointer from the
    // start-up code. A box that exists but is hidden doesn't count, and null means none is on
    // screen yet.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<QMessageBox *>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// Declared ahead of its definition because start() falls back to it.
QCoro::Task<void> firstScreenServices(AppEngine &engine, QString folder);

class MainEngineTest : public TestFixture
{
protected:
    /// Runs `main` with the given registration and records how it ended.
    void start(std::function<QCoro::Task<void>(AppEngine &)> configure = {})
    {
        // An empty function tests false, so start() without an argument gets the working
        // registration. Tests that pass their own usually call firstScreenServices first and add
        // to it.
        if (!configure)
            configure = [this](AppEngine &engine) { return firstScreenServices(engine, data.path()); };
        MainEngineSteps steps{.configureDependencies = std::move(configure),
                              .exitProgram = [this](int code) { exitCode = code; }};
        if (replaceDialog)
            steps.showStartupFailure = [this](AppEngine &, QString reason) -> QCoro::Task<void> {
                shownReasons.append(reason);
                // Makes the lambda a coroutine, as its declared return type requires; it never
                // waits for anything.
                co_return;
            };
        // The start has run to its end when this returns, so the tests can check the outcome on
        // the next line.
        resultOf(runMainEngine(*t.engine, &hook, std::move(steps)));
    }

    // Looked up afresh on each call: null before the start and after a failed one.
    KestrovaleDesktopApp *root() const { return t.window->findChild<KestrovaleDesktopApp *>(); }

    // Declared before the engine, so it is destroyed after it: the library kept in this folder
    // never outlives its files.
    QTemporaryDir data;
    RootTestEngine t;
    ToolkitErrorHook hook;
    bool replaceDialog = true;
    // Empty until the start asks for the program to end, which keeps "still running" apart from an
    // exit with code 0.
    std::optional<int> exitCode;
    QStringList shownReasons;
};

// What the first screen stands on, as the full registration gives it:
// the interface state and the library in the test's folder, demo seeded.
QCoro::Task<void> firstScreenServices(AppEngine &engine, QString folder)
{
    // Built on the engine's own preferences, so a value stored through them before the start is
    // what this state sees.
    engine.services().add(std::make_shared<DesktopAppState>(engine.preferences()));
    auto library = std::make_shared<FileScriptRepository>(
        folder + u"/scripts"_s,
        FileScriptRepositorySettings{.seedDemoContent = true, .seedForComputer = true});
    // One library object under two types: code that asks for the ScriptRepository interface and
    // code that asks for the concrete class share the same texts.
    engine.services().addAs<ScriptRepository>(library);
    engine.services().add(library);
    co_return;
}

QCoro::Task<void> failingRegistration(AppEngine &)
{
    // Thrown inside a coroutine, the error is kept in the task and comes out where the task is
    // awaited, not at the call. The co_return below is never reached, but without it this would be
    // a plain function that throws at once and returns no task.
    throw std::runtime_error("the preferences could not be read");
    co_return;
}

TEST_F(MainEngineTest, AnUnguardedStartUpErrorIsShownLoggedAndEndsTheProgramWithOne)
{
    // Has to exist before the start, since it keeps only the warnings written while it lives.
    WarningLog log;
    start(&failingRegistration);
    EXPECT_EQ(shownReasons, QStringList{u"the preferences could not be read"_s});
    EXPECT_TRUE(log.contains(u"[start] start-up failed: the preferences could not be read"_s));
    EXPECT_EQ(exitCode, 1);
    // Nothing of a running app is left behind: no root, no window shown.
    EXPECT_EQ(root(), nullptr);
    // The window must stay hidden when registration fails, or the user would see an empty window
    // behind the error.
    EXPECT_FALSE(t.windowManager.calls.contains(u"show"_s));
}

TEST_F(MainEngineTest, TheFailureDialogNamesTheReasonAndTheProgramEndsOnceItIsClosed)
{
    replaceDialog = false;
    WarningLog log;
    // The start can't be waited for here as start() does, because it goes on only once the box is
    // closed, and this test is what closes it. The lambda is a named variable since its coroutine
    // reads the captures after resuming, so it must live as long as the task.
    auto running = [this](bool &done) -> QCoro::Task<void> {
        const auto run = runMainEngine(*t.engine, &hook,
                                       {.configureDependencies = &failingRegistration,
                                        .exitProgram = [this](int code) { exitCode = code; }});
        co_await run;
        // Reached only when the whole start has returned, which is later than the exit step
        // setting its code.
        done = true;
    };
    bool done = false;
    auto task = running(done);
    QMessageBox *box = nullptr;
    // The box is caught by the condition itself, so the pointer is set as soon as the wait
    // succeeds.
    ASSERT_TRUE(waitUntil([&] { return (box = visibleMessageBox()) != nullptr; }));
    EXPECT_EQ(box->windowTitle(), u"Kestrovale couldn't start"_s);
    EXPECT_EQ(box->button(QMessageBox::Close)->text(), u"Close"_s);
    EXPECT_TRUE(box->text().contains(u"Details: the preferences could not be read"_s));
    EXPECT_TRUE(log.contains(u"[start] start-up failed: "_s));
    // The program stays until the user has read it.
    drainEvents();
    EXPECT_FALSE(exitCode.has_value());
    // Ends the dialog with the Close result, as pressing its button would, and lets the waiting
    // start go on.
    box->done(QMessageBox::Close);
    ASSERT_TRUE(spinWhileWaiting([&] { return done; }, std::chrono::seconds(5)))
        << "exit " << exitCode.value_or(-1);
    EXPECT_EQ(exitCode, 1);
}

TEST_F(MainEngineTest, TheFailureDialogSpeaksTheChosenLanguageItsButtonToo)
{
    // Greek is one of the languages Qt ships no words for.
    replaceDialog = false;
    // failingRegistration adds no DesktopAppState, so the dialog has to take its language from the
    // stored preference. It must therefore be written before the start.
    resultOf(t.engine->preferences().setText(DesktopAppState::localeKey.toString(), u"el"_s));
    auto running = [this]() -> QCoro::Task<void> {
        co_await runMainEngine(*t.engine, &hook,
                               {.configureDependencies = &failingRegistration,
                                .exitProgram = [this](int code) { exitCode = code; }});
    };
    auto task = running();
    QMessageBox *box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (box = visibleMessageBox()) != nullptr; }));
    EXPECT_EQ(box->windowTitle(), u"Το Kestrovale δεν μπόρεσε να ξεκινήσει"_s);
    // With no Greek from Qt, a standard button left alone would keep its English text, so this
    // shows that the program sets the label itself.
    EXPECT_EQ(box->button(QMessageBox::Close)->text(), u"Κλείσιμο"_s);
    box->done(QMessageBox::Close);
    ASSERT_TRUE(spinWhileWaiting([&] { return exitCode.has_value(); }, std::chrono::seconds(5)));
}

TEST_F(MainEngineTest, WithoutASavedPlacementTheWindowOpensCentredAtItsDefaultSize)
{
    start();
    EXPECT_FALSE(exitCode.has_value());
    ASSERT_NE(root(), nullptr);
    const QStringList &calls = t.windowManager.calls;
    ASSERT_TRUE(calls.contains(u"show"_s));
    EXPECT_TRUE(calls.contains(u"center"_s));
    // Placed before it is shown, so the window doesn't appear in one spot and then jump to
    // another. The same goes for the minimum size below.
    EXPECT_TRUE(calls.indexOf(u"center"_s) < calls.indexOf(u"show"_s));
    EXPECT_TRUE(calls.indexOf(u"setMinimumSize"_s) < calls.indexOf(u"show"_s));
    EXPECT_TRUE(calls.indexOf(u"show"_s) < calls.indexOf(u"focus"_s));
    EXPECT_FALSE(calls.contains(u"maximize"_s));
    EXPECT_EQ(t.windowManager.currentBounds.size(), QSizeF(1280, 820));
}

TEST_F(MainEngineTest, ASavedPlacementOnAPresentDisplayIsRestoredAndMaximised)
{
    t.displays.shown = {
        DisplayInfo{.id = u"HDMI-1"_s, .frame = {0, 0, 1920, 1080}, .visible = {0, 0, 1920, 1050}}};
    // The value reads left, top, width, height and an optional "max". Here the window spans 100 to
    // 1500 across and 50 to 950 down, wholly inside the visible 1920 by 1050.
    resultOf(t.engine->preferences().setText(WindowPlacement::preferenceKey.toString(),
                                             u"100,50,1400,900,max"_s));
    start();
    const QStringList &calls = t.windowManager.calls;
    EXPECT_FALSE(calls.contains(u"center"_s));
    EXPECT_EQ(t.windowManager.currentBounds, QRectF(100, 50, 1400, 900));
    ASSERT_TRUE(calls.contains(u"maximize"_s));
    // Maximising comes after showing, with the restored bounds already set, so the window has a
    // normal size to go back to.
    EXPECT_TRUE(calls.indexOf(u"show"_s) < calls.indexOf(u"maximize"_s));
}

TEST_F(MainEngineTest, APlacementOnNoPresentDisplayOpensCentredYetStillMaximised)
{
    t.displays.shown = {
        DisplayInfo{.id = u"eDP-1"_s, .frame = {0, 0, 1280, 800}, .visible = {0, 0, 1280, 800}}};
    // A corner at 5000,3000 lies far outside the only display, 1280 by 800, as after a second
    // monitor was unplugged. The saved place and size are dropped, while "max" still counts.
    resultOf(t.engine->preferences().setText(WindowPlacement::preferenceKey.toString(),
                                             u"5000,3000,1400,900,max"_s));
    start();
    const QStringList &calls = t.windowManager.calls;
    EXPECT_TRUE(calls.contains(u"center"_s));
    EXPECT_EQ(t.windowManager.currentBounds.size(), QSizeF(1280, 820));
    EXPECT_TRUE(calls.contains(u"maximize"_s));
}

TEST_F(MainEngineTest, TheFirstScreenShowsTheLibrarySeededWithTheDemo)
{
    start();
    ASSERT_NE(root(), nullptr);
    auto *screen = root()->firstScreen()->findChild<ShellPageSurface *>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(spinWhileWaiting([&] { return !screen->scripts().isEmpty(); }, std::chrono::seconds(20)));
    // The order of the two waits matters: before the texts have loaded both counts are 0, and this
    // condition would hold at once without a single card.
    ASSERT_TRUE(
        spinWhileWaiting([&] { return screen->library()->pageCards().size() == screen->scripts().size(); },
                         std::chrono::seconds(20)))
        << "the library shows a card per text";
    const QStringList order = t.engine->services().order();
    EXPECT_TRUE(order.contains(u"DesktopAppState"_s));
    EXPECT_TRUE(order.contains(u"ScriptRepository"_s));
    EXPECT_TRUE(QDir(data.filePath(u"scripts"_s)).exists());
}

TEST_F(MainEngineTest, EndingTheEngineTakesItsScreensDownBeforeItsServices)
{
    // This test needs an engine it can end itself, so it uses its own window rather than the
    // fixture's. The window is declared before the running engine and so outlives it, even if an
    // assertion returns early.
    QWidget window;
    FakeWindowManagement windowManager;
    const EngineInit init{.endpoint = t.host.engineEnd(),
                          .plugins = {.windowManager = &windowManager},
                          .window = &window,
                          .preferences = std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                              .file = data.filePath(u"prefs.json"_s)})};
    const QString folder = data.path();
    std::unique_ptr<QObject> running = startMainEngine(init, std::make_shared<EngineScope>(),
                                                       {.configureDependencies = [folder](AppEngine &engine) {
                                                           return firstScreenServices(engine, folder);
                                                       }});
    ShellPageSurface *screen = nullptr;
    // Waits until the screen has read texts from the library, so that the engine ends under a
    // screen that is really using its services.
    ASSERT_TRUE(spinWhileWaiting(
        [&] {
            screen = window.findChild<ShellPageSurface *>();
            return screen && !screen->scripts().isEmpty();
        },
        std::chrono::seconds(20)));
    // Dropping this object ends the engine. The window belongs to the test and stays, but must be
    // left without root or layout.
    running.reset();
    EXPECT_EQ(window.findChild<KestrovaleDesktopApp *>(), nullptr);
    EXPECT_EQ(window.layout(), nullptr);
    drainEvents();
}

/// The local show's hub with a cast coming in.
class CastingHub final : public DesktopConnectivity
{
public:
    // Holds the device id while a cast runs and is empty otherwise.
    std::optional<QString> caster;

    bool isHosting() const override { return true; }
    QCoro::Task<void> startHosting() override { co_return; }
    QCoro::Task<void> stopHosting() override { co_return; }
    void publish(const SessionSnapshot &) override {}
    void setScript(const SessionScriptMessage &) override {}
    void withdrawScript() override {}
    // With hosting on, a port and a secret, the cast screen has all it needs to try to join. The
    // test counts the attempt and needs no answer from the port.
    std::optional<int> hostPort() const override { return 5123; }
    QString hostSecret() const override { return u"local-secret"_s; }
    std::optional<QString> castingDeviceId() const override { return caster; }

    void arrive()
    {
        // Set before the signals, because a listener may ask for castingDeviceId() while handling
        // them. The same order holds in end().
        caster = u"phone-1"_s;
        Q_EMIT changed();
        Q_EMIT castArrived(u"phone-1"_s, u"Mia's phone"_s);
    }
    void end()
    {
        caster.reset();
        Q_EMIT changed();
    }
};

TEST_F(MainEngineTest, ACastThatArrivesShowsOverTheFirstScreenAsAMemberOfTheLocalShow)
{
    const auto hub = std::make_shared<CastingHub>();
    start([this, hub](AppEngine &engine) -> QCoro::Task<void> {
        // The usual services go in first, then the hub, all before the registration ends, so the
        // root finds the hub when it is built.
        const auto filling = firstScreenServices(engine, data.path());
        co_await filling;
        engine.services().addAs<DesktopConnectivity>(hub);
    });
    ASSERT_NE(root(), nullptr);
    const qsizetype screensBefore = t.engine->navigator().pages().size();

    hub->arrive();
    CastScreen *screen = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        screen = qobject_cast<CastScreen *>(t.engine->navigator().top());
        return screen != nullptr;
    }));
    EXPECT_TRUE(root()->isAncestorOf(screen)) << "the screen speaks the root's language and theme";
    EXPECT_EQ(screen->geometry(), root()->rect());
    auto *model = qobject_cast<LoopbackMemberModel *>(screen->model());
    ASSERT_NE(model, nullptr) << "the cast screen joins the local show over loopback";
    EXPECT_GE(model->member().attempts(), 1) << "it dials the local show's port";

    hub->end();
    // The page count is compared rather than the screen pointer, which may already be deleted once
    // the screen has closed.
    EXPECT_TRUE(waitUntil([&] { return t.engine->navigator().pages().size() == screensBefore; }))
        << "the end of the cast closes the screen";
}

TEST_F(MainEngineTest, AReadOfHalfTheScriptAsksTheMeasurementQuestionOverTheFirstScreen)
{
    const auto measurement = std::make_shared<DesktopMeasurement>();
    start([this, measurement](AppEngine &engine) -> QCoro::Task<void> {
        const auto filling = firstScreenServices(engine, data.path());
        co_await filling;
        engine.services().add(measurement);
    });
    ASSERT_NE(root(), nullptr);
    // The window manager is a fake: the window is placed and shown here, as
    // the host asks only over a window on screen.
    t.window->resize(1280, 820);
    t.window->show();

    // Half of the script read, given as a share from 0 to 1, is enough to bring up the question.
    measurement->noteReadEnded(0.5);
    QWidget *card = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        card = t.window->findChild<QWidget *>(u"measurement.ask"_s);
        return card != nullptr;
    }));
    QWidget *layer = card;
    // Climbs from the card to the overlay that holds it. The loop stops at null if there is none,
    // and the assertion below then ends the test before the cast.
    while (layer && !dynamic_cast<DeskModalOverlay *>(layer))
        layer = layer->parentWidget();
    ASSERT_TRUE(layer);
    // Jumps to the end of the opening animation, so the click meets the card in its final place
    // instead of depending on timing.
    static_cast<DeskModalOverlay *>(layer)->transition()->finish();
    QTest::mouseClick(card->findChild<QWidget *>(u"measurement.ask.accept"_s), Qt::LeftButton);
    EXPECT_TRUE(measurement->answered());
    EXPECT_TRUE(measurement->measuring());
}

TEST_F(MainEngineTest, TheRootFollowsTheThemeAndLanguageOfTheAppState)
{
    start();
    ASSERT_NE(root(), nullptr);
    auto state = t.engine->services().find<DesktopAppState>();
    state->setDark(true);
    QVariantAnimation *motion = root()->themeMotion();
    EXPECT_EQ(motion->duration(), 200);
    // Moves the 200 ms animation straight to its end, where the colours are fully dark. The
    // duration is checked first because a longer one would leave them halfway.
    motion->setCurrentTime(200);
    EXPECT_EQ(desk(root()->firstScreen()).brightness, DeskColors::dark().brightness);
    // The window colour depends on the accent as well as on dark mode, so it is compared with the
    // colours made for this state's accent.
    EXPECT_EQ(desk(root()->firstScreen()).window, DeskColors::forWindow(true, state->accent()).window);

    state->setLocaleOverride(u"de"_s);
    auto *screen = root()->firstScreen()->findChild<ShellPageSurface *>();
    EXPECT_EQ(l10n::LocalizationScope::of(screen)->locale().language, u"de"_s);
}

TEST_F(MainEngineTest, TheSettingsWindowOpensOverTheRootAndTheLicencesAreRegistered)
{
    start();
    ASSERT_NE(root(), nullptr);
    QWidget *screen = root()->firstScreen();
    ASSERT_TRUE(showSettingsModal(screen));
    // Searches again on each call, so a second window opened by the later request would show up in
    // the list.
    const auto windows = [this] { return root()->findChildren<SettingsWindow *>(); };
    ASSERT_EQ(windows().size(), 1);
    SettingsWindow *window = windows().first();
    EXPECT_EQ(window->section(), SettingsSection::general);
    // Another screen asking for the voice section moves the same window.
    ASSERT_TRUE(showSettingsModal(screen, SettingsSection::voice));
    EXPECT_EQ(windows(), QList{window});
    EXPECT_EQ(window->section(), SettingsSection::voice);

    // firstScreenServices adds no LicenseRegistry, so finding one shows that it doesn't depend on
    // the registration step.
    const auto licenses = t.engine->services().find<LicenseRegistry>();
    ASSERT_TRUE(licenses);
    QStringList names;
    for (const LicenseEntry &entry : licenses->entries())
        names.append(entry.packages);
    EXPECT_TRUE(names.contains(u"Qt 6"_s));
    EXPECT_TRUE(names.contains(u"Silero VAD"_s));
}

} // namespace
