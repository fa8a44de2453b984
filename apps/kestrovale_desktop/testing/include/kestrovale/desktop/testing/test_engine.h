#pragma once

#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace kestrovale::testing {

/// An engine of its own process (its own scope and preference file, whose
/// writes a test can make fail) over a fake host and the plug-ins given,
/// keeping its diagnostic lines.
struct TestEngine {
    TestEngine() = default;
    /// Over the host's plug-ins (a fake window manager, say).
    explicit TestEngine(HostPlugins given) : plugins(given) {}

    QTemporaryDir folder;
    FakeHost host;
    HostPlugins plugins;
    QStringList lines;
    std::shared_ptr<EngineScope> scope = std::make_shared<EngineScope>();
    /// The preference file's file layer: the disk's, until a test sets a fault.
    std::shared_ptr<ScriptedFileSystem> files = std::make_shared<ScriptedFileSystem>();
    std::shared_ptr<PreferenceBackend> backend = std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(QStringLiteral("preferences.json")),
                                  .files = files});
    AppEngine engine{EngineInit{.endpoint = host.engineEnd(), .plugins = plugins}, scope, backend,
                     AppEngineSettings{.diagnostics = [this](const QString &line) { lines.append(line); }}};
};

} // namespace kestrovale::testing
