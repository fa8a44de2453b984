#pragma once

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace kestrovale::testing {

/// An engine of its own process (its own scope and preference file) over a
/// fake host and the plug-ins given, keeping its diagnostic lines.
struct TestEngine {
    TestEngine() = default;
    /// Over the host's plug-ins (a fake window manager, say).
    explicit TestEngine(HostPlugins given) : plugins(given) {}

    QTemporaryDir folder;
    FakeHost host;
    HostPlugins plugins;
    QStringList lines;
    std::shared_ptr<EngineScope> scope = std::make_shared<EngineScope>();
    std::shared_ptr<PreferenceBackend> backend = std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(QStringLiteral("preferences.json"))});
    AppEngine engine{EngineInit{.endpoint = host.engineEnd(), .plugins = plugins}, scope, backend,
                     AppEngineSettings{.diagnostics = [this](const QString &line) { lines.append(line); }}};
};

} // namespace kestrovale::testing
