#pragma once

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/error_hooks.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

namespace kestrovale {

struct WindowEngineSteps {
    /// The engine's view; the window of its `EngineInit` when not given.
    std::function<QWidget *()> view;
    /// How long a missing view is waited for, and how often it is looked for.
    std::chrono::milliseconds viewLimit{5000};
    std::chrono::milliseconds viewPoll{50};
    /// The process's toolkit error slot, whose uncaught errors the window's
    /// crash reporting hears (none: it hears none).
    ToolkitErrorHook *errorHook = nullptr;
};

/// A secondary window's engine: its crash reporting is installed first,
/// without waiting for it (only while crash reports are on); once its view
/// exists, its root fills it.
/// The view comes with the engine; should it ever be missing, it is looked
/// for until `viewLimit` has passed, then the failure is logged
/// ("[window] ") and the host is asked to close the window. Completes
/// once the root runs or the window was given up.
QCoro::Task<void> runWindowEngine(AppEngine &engine, WindowEngineSteps steps = {});

std::unique_ptr<QObject> startWindowEngine(const EngineInit &init, std::shared_ptr<EngineScope> scope,
                                           WindowEngineSteps steps = {});

} // namespace kestrovale
