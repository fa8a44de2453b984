#pragma once

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/display_list.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/engine/testing/fake_window_management.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

namespace kestrovale::testing {

/// Displays of known places.
class FakeDisplayList final : public DisplayList
{
public:
    QList<DisplayInfo> shown;
    QList<DisplayInfo> displays() const override { return shown; }
};

/// Keeps the warnings written while it lives.
class WarningLog
{
public:
    WarningLog();
    ~WarningLog();
    QStringList lines() const;
    bool contains(const QString &part) const;
};

/// Runs the event loop until the condition holds, for at most `limit`
/// (work in background jobs comes back through it); whether it held.
bool spinWhileWaiting(const std::function<bool()> &condition, std::chrono::milliseconds limit);

/// A main or secondary engine over a fake host, its window management, its
/// display list and a virtual clock, in a temporary folder; its diagnostic
/// lines kept.
struct RootTestEngine {
    explicit RootTestEngine(QStringList arguments = {}, bool withWindow = true)
    {
        if (withWindow)
            window = std::make_unique<QWidget>();
        engine = std::make_unique<AppEngine>(
            EngineInit{.arguments = arguments,
                       .endpoint = host.engineEnd(),
                       .plugins = {.displayList = &displays, .windowManager = &windowManager},
                       .window = window.get()},
            std::make_shared<EngineScope>(),
            std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                .file = folder.filePath(QStringLiteral("preferences.json"))}),
            AppEngineSettings{.clock = clock, .timers = clock, .diagnostics = [this](const QString &line) {
                                  lines.append(line);
                              }});
    }
    ~RootTestEngine()
    {
        // Let every preference write of the test land before its folder goes.
        if (engine)
            resultOf(engine->preferences().apply({}));
        // As the running program does: the window's screens go before the engine.
        if (window)
            qDeleteAll(window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        engine.reset();
        window.reset();
    }

    QTemporaryDir folder;
    FakeHost host;
    FakeWindowManagement windowManager;
    FakeDisplayList displays;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    QStringList lines;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<AppEngine> engine;
};

} // namespace kestrovale::testing
