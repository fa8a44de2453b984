/*
 * Sets up crash reporting for a secondary window engine in a fixed order: check the stored answer,
 * start a reporter, then chain it onto the error slot. The reporter outlives this call and asks
 * the shared preferences again for itself.
 */
#include "kestrovale/desktop_crash/window_crash_reporting.h"

#include "kestrovale/desktop_crash/desktop_crash_setup.h"
#include "kestrovale/engine/exception_type.h"

#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace kestrovale {

QCoro::Task<std::shared_ptr<SentryCrashReporter>> installWindowCrashReporting(WindowCrashSetup setup)
{
    if (!setup.preferences || !setup.throttle)
        co_return std::shared_ptr<SentryCrashReporter>();
    const QString key = desktopCrashAnswerKey.toString();
    // A missing answer differs from true just as a no does, so both install nothing.
    if (setup.preferences->getBool(key) != true)
        co_return std::shared_ptr<SentryCrashReporter>();
    // Copied because the reporter's `stillAllowed` keeps it after `setup` is gone.
    const PreferenceStore preferences = *setup.preferences;
    auto reporter = std::make_shared<SentryCrashReporter>(SentryCrashSettings{
        .release = setup.release,
        .tags = {{u"app"_s, u"desktop"_s}, {u"engine"_s, u"window"_s}},
        .throttle = setup.throttle,
        .cacheDirectories = {},
        .nativeDatabasePath = std::nullopt,
        .ownModules = {},
        .device = linuxCrashDevice(QSysInfo::productVersion()),
        // The main engine may have turned reports off since this window
        // started: its answer is in the shared preferences.
        .stillAllowed = [preferences, key] { return preferences.getBool(key).value_or(false); },
        .uncaughtCap = UncaughtGuard::secondaryEngineCap,
        .makeSender = std::move(setup.makeSender)});
    // Started before the hook changes, so no uncaught error reaches a reporter that is not ready.
    const auto starting = reporter->start();
    co_await starting;
    if (setup.errorHook) {
        // The slot may outlive the reporter, so the handler holds it weakly and must not keep it
        // alive.
        const std::weak_ptr<SentryCrashReporter> weak = reporter;
        ToolkitErrorHook *const hook = setup.errorHook;
        // The inner exchange runs first: it empties the slot and hands back the old handler, which
        // the new one then stores. The outer exchange puts the new handler in.
        hook->exchange([weak, previous = hook->exchange({})](const ToolkitError &error) {
            if (previous)
                previous(error);
            // Checked after the earlier handler has run, so that one still sees silent errors and
            // only the report is skipped.
            if (error.silent)
                return;
            if (const auto alive = weak.lock())
                alive->reportUncaught(ReportedExceptionType::current(), u"window"_s);
        });
    }
    co_return reporter;
}

} // namespace kestrovale
