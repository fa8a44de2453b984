#pragma once

#include "kestrovale/crash/crash_throttle.h"
#include "kestrovale/crash/minimal_crash_sender.h"
#include "kestrovale/crash/sentry_crash_reporter.h"
#include "kestrovale/engine/error_hooks.h"
#include "kestrovale/engine/preference_store.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// What a window engine's crash reporting stands on.
struct WindowCrashSetup {
    /// The process's preferences, shared with the main engine.
    std::optional<PreferenceStore> preferences;
    /// The toolkit error slot the uncaught errors come through (none: no
    /// uncaught errors are reported).
    ToolkitErrorHook *errorHook = nullptr;
    /// The process's one throttle; none installs nothing.
    std::shared_ptr<CrashThrottle> throttle;
    std::optional<QString> release;
    /// A sender per report (the built-in DSN when not given).
    std::function<std::unique_ptr<MinimalCrashSender>(const std::optional<QString> &release)> makeSender;
};

/// The crash reporting of a secondary window engine, installed at its
/// start. Only when the answer is yes at that moment: a reporter tagged
/// {"app": "desktop", "engine": "window"}, at most 5 uncaught errors a run,
/// no native capture and no folders of its own, which reads the answer
/// again before every send, so that a no given in the main engine later
/// stops it. It chains itself onto the error slot, after the handler that
/// was there, and reports each uncaught error by its type alone. Gives the
/// started reporter, or none when nothing was installed (no hook changed).
QCoro::Task<std::shared_ptr<SentryCrashReporter>> installWindowCrashReporting(WindowCrashSetup setup);

} // namespace kestrovale
