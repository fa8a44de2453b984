/*
 * Starts the engine of a single window and puts its app into the view once there is one.
 * startWindowEngine makes the engine, sets runWindowEngine going on it and hands the ownership to
 * a RunningEngine. The engine can therefore end while a coroutine is waiting, so the coroutines
 * watch it through a QPointer and check that before they use it again.
 */
#include "kestrovale/root/window_engine.h"

#include "kestrovale/desktop_crash/desktop_crash_setup.h"
#include "kestrovale/desktop_crash/window_crash_reporting.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/root/running_engine.h"
#include "kestrovale/platform/window_host_channel.h"
#include "kestrovale/display_windows/desktop_window_app.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// Registers the window's own crash reporter once it is installed.
QCoro::Task<void> installCrashReporting(AppEngine &engine, ToolkitErrorHook *errorHook)
{
    QPointer<AppEngine> alive(&engine);
    const auto installing = installWindowCrashReporting(
        WindowCrashSetup{.preferences = engine.preferences(),
                         .errorHook = errorHook,
                         .throttle = engine.scope().crashThrottle(),
                         .release = desktopRelease(),
                         .makeSender = {}});
    const std::shared_ptr<SentryCrashReporter> reporter = co_await installing;
    if (alive && reporter)
        engine.services().addAs<CrashReporter>(reporter);
}

} // namespace

QCoro::Task<void> runWindowEngine(AppEngine &engine, WindowEngineSteps steps)
{
    // Detached, so the window does not wait for its crash reporter to be installed.
    detach(installCrashReporting(engine, steps.errorHook), u"window crash reporting"_s);
    QPointer<AppEngine> alive(&engine);
    const auto view = steps.view ? steps.view : [&engine]() { return engine.window(); };
    std::chrono::milliseconds waited{0};
    // The limit is counted in polls, not by a clock. With a poll of 50 ms and a limit of 200 ms
    // the view is asked for at 0, 50, 100, 150 and 200, and the fifth miss closes the window.
    while (!view()) {
        if (waited >= steps.viewLimit) {
            const QString id = engine.arguments().value(0);
            qWarning().noquote() << u"[window] "_s + id
                    + u": no view after %1 ms, closing the window"_s.arg(waited.count());
            const auto closing = WindowHostChannel::closeSelf(engine.endpoint());
            co_await closing;
            co_return;
        }
        auto pause = delay(engine.timers(), steps.viewPoll);
        co_await pause;
        // Has to come before the next call of view(), whose default reads the engine by reference.
        if (!alive)
            co_return;
        waited += steps.viewPoll;
    }
    new DesktopWindowApp(engine, view());
}

std::unique_ptr<QObject> startWindowEngine(const EngineInit &init, std::shared_ptr<EngineScope> scope,
                                           WindowEngineSteps steps)
{
    auto engine = std::make_unique<AppEngine>(init, std::move(scope), init.preferences);
    // A hook given in the steps wins over the one from the init. It must be settled before the
    // steps are moved into the coroutine.
    if (!steps.errorHook)
        steps.errorHook = init.errorHook;
    detach(runWindowEngine(*engine, std::move(steps)), u"window engine start"_s);
    // Moving the unique_ptr leaves the engine at its address, so the reference held by the
    // coroutine stays good.
    return std::make_unique<RunningEngine>(std::move(engine));
}

} // namespace kestrovale
