#pragma once

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/error_hooks.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace kestrovale {

/// The steps of the main engine's start that tests replace.
struct MainEngineSteps {
    /// Fills the service locator; the app's own registration when not given.
    std::function<QCoro::Task<void>(AppEngine &engine)> configureDependencies;
    /// Tells the user that start-up failed and completes when they have
    /// read it; an error dialog over the desktop when not given.
    std::function<QCoro::Task<void>(AppEngine &engine, QString reason)> showStartupFailure;
    /// Ends the program with the code; the event loop's exit when not given.
    std::function<void(int code)> exitProgram;
};

/// The main window's engine from start to a running root: the service
/// locator filled, the error hooks installed, the placement restored, the
/// window sequence started and `KestrovaleDesktopApp` in the window.
/// An error that escapes any step is not left to end the start unseen
/// with the window still hidden: it is logged ("[start] start-up failed: "),
/// shown in an error dialog, and the program ends with 1.
QCoro::Task<void> runMainEngine(AppEngine &engine, ToolkitErrorHook *errorHook, MainEngineSteps steps = {});

/// The engine of the main window for the host's `EngineInit`; `runMainEngine`
/// runs on it without being waited for.
std::unique_ptr<QObject> startMainEngine(const EngineInit &init, std::shared_ptr<EngineScope> scope,
                                         MainEngineSteps steps = {});

} // namespace kestrovale
