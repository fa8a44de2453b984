#pragma once

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace kestrovale::testing {

/// A secondary window's engine over a fake host, with its view, its start
/// arguments and either the system's timers or a virtual clock.
struct WindowAppTestEngine {
    explicit WindowAppTestEngine(QStringList arguments, bool virtualTime = false)
    {
        AppEngineSettings settings;
        if (virtualTime) {
            settings.clock = clock;
            settings.timers = clock;
        }
        engine = std::make_unique<AppEngine>(
            EngineInit{.arguments = std::move(arguments),
                       .endpoint = host.engineEnd(),
                       .window = window.get()},
            std::make_shared<EngineScope>(),
            std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                .file = folder.filePath(QStringLiteral("preferences.json"))}),
            settings);
    }

    QTemporaryDir folder;
    FakeHost host;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::unique_ptr<AppEngine> engine;
};

} // namespace kestrovale::testing
