// The main engine on its whole registration, started and ended the way the
// program does it. Ending it disposes every service; under the sanitizers
// this is where a service that reaches into one gone before it shows.

#include "kestrovale/ai/ai_assistant_service.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/memory_secret_store.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/platform/device/desktop_device_info.h"
#include "kestrovale/registration/configure_dependencies.h"
#include "kestrovale/root/main_engine.h"
#include "kestrovale/root/process_engine_scope.h"
#include "kestrovale/speech/foreground_cadence.h"
#include "kestrovale/speech/model_manifest_gate.h"
#include "kestrovale/speech/speech_model_host.h"
#include "kestrovale/speech/speech_pack_upgrader.h"
#include "kestrovale/speech/speech_presence.h"
#include "kestrovale/shell_surface/shell_page_surface.h"
#include "kestrovale/update/desk_update_gate.h"
#include "root_test_engine.h"

#include <gtest/gtest.h>

#include <QThreadPool>

#include <stdexcept>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// No manifest server: every fetch fails as it does offline.
struct NoManifest final : ManifestSource {
    QString endpoint() const override { return ModelManifestClient::defaultEndpoint(); }
    QCoro::Task<ManifestFetchResult> fetch(std::optional<QString>) override
    {
        co_return ManifestFetchFailed{};
    }
};

/// Reads nothing of this machine.
struct BareProbe final : DeviceProbe {
    DesktopDeviceFacts read() const override { return {}; }
};

QCoro::Task<QString> named()
{
    co_return u"Studio"_s;
}

/// The registration the program runs, on folders, a keyring and a manifest
/// of the test's own; a failed one ends the start as in the program.
QCoro::Task<void> registerEverything(AppEngine &engine, DependencyInputs inputs)
{
    const auto configuring = configureDependencies(engine, std::move(inputs));
    const Result<void, DependencyError> configured = co_await configuring;
    if (!configured)
        throw std::runtime_error(configured.error().text().toStdString());
}

class FullRegistrationTest : public TestFixture
{
protected:
    DependencyInputs inputs()
    {
        return DependencyInputs{.files = {},
                                .supportFolder = [this] { return data.filePath(u"support"_s); },
                                .cacheFolder = [this] { return data.filePath(u"cache"_s); },
                                // The test process keeps its own signal handlers.
                                .installNativeCapture = [](const QString &,
                                                           const std::optional<QString> &) {},
                                .secrets = std::make_shared<MemorySecretStore>(),
                                .settleIdentity = {},
                                .deviceName = [] { return named(); },
                                .assetsFolder = data.filePath(u"assets"_s),
                                .manifestClient = std::make_shared<NoManifest>(),
                                .createModelHost = {},
                                .createDeviceProbe = [] { return std::make_unique<BareProbe>(); },
                                .debugLog = {}};
    }

    /// Lets what the start left running in the background (the
    /// voice-activity model file, preference writes) end before the folder
    /// goes.
    void settle(AppEngine &engine)
    {
        if (const auto presence = engine.services().find<SpeechPresenceModel>())
            presence->path().waitForFinished();
        resultOf(engine.preferences().apply({}));
        QThreadPool::globalInstance()->waitForDone();
        drainEvents();
    }

    QTemporaryDir data;
    FakeHost host;
    FakeWindowManagement windowManager;
    FakeDisplayList displays;
    QWidget window;
};

TEST_F(FullRegistrationTest, TheMainEngineStartsOnEveryServiceAndEndsWithNothingOfItLeft)
{
    const EngineInit init{.endpoint = host.engineEnd(),
                          .plugins = {.displayList = &displays, .windowManager = &windowManager},
                          .window = &window,
                          .preferences = std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                              .file = data.filePath(u"preferences.json"_s)})};
    // The scope the program's engines share, as the app library hands it.
    std::shared_ptr<EngineScope> scope = processEngineScope();
    const std::weak_ptr<EngineScope> sharedScope = scope;
    std::unique_ptr<QObject> running = startMainEngine(
        init, std::move(scope),
        {.configureDependencies =
             [given = inputs()](AppEngine &engine) { return registerEverything(engine, given); },
         .exitProgram =
             [](int code) { FAIL() << "the start failed and would end the program with " << code; }});

    // Started: the root's first screen lists the library, and the root has
    // started the gates on the cadence.
    ShellPageSurface *screen = nullptr;
    ASSERT_TRUE(spinWhileWaiting(
        [&] {
            screen = window.findChild<ShellPageSurface *>();
            return screen && !screen->scripts().isEmpty();
        },
        std::chrono::seconds(30)));
    AppEngine *engine = AppEngine::of(&window);
    ASSERT_NE(engine, nullptr);
    settle(*engine);

    const ServiceLocator &services = engine->services();
    const std::weak_ptr<ForegroundCadence> cadence = services.find<ForegroundCadence>();
    const std::weak_ptr<DeskUpdateGate> updateGate = services.find<DeskUpdateGate>();
    const std::weak_ptr<ModelManifestGate> manifestGate = services.find<ModelManifestGate>();
    const std::weak_ptr<SpeechPackUpgrader> upgrader = services.find<SpeechPackUpgrader>();
    // The shared scope holds the speech host as well, for voice lock and the
    // pack watcher.
    const std::weak_ptr<SpeechModelHost> speechHost = services.find<SpeechModelHost>();
    ASSERT_FALSE(cadence.expired());
    ASSERT_FALSE(updateGate.expired());
    ASSERT_FALSE(manifestGate.expired());
    ASSERT_FALSE(upgrader.expired());
    ASSERT_FALSE(speechHost.expired());
    // The settings' AI keys panel finds the assistant by type.
    EXPECT_NE(services.find<AiAssistantService>(), nullptr);

    running.reset();
    drainEvents();
    EXPECT_EQ(window.findChild<ShellPageSurface *>(), nullptr) << "the screens went first";
    EXPECT_EQ(AppEngine::of(&window), nullptr) << "the engine ended";
    EXPECT_TRUE(cadence.expired());
    EXPECT_TRUE(updateGate.expired());
    EXPECT_TRUE(manifestGate.expired());
    EXPECT_TRUE(upgrader.expired());
    // Nothing of the engine is kept to the process's end, where it would go
    // after the application and out of the sanitizers' sight.
    EXPECT_TRUE(speechHost.expired()) << "the speech host went with the engine";
    EXPECT_TRUE(sharedScope.expired()) << "the shared scope went with its last engine";
}

} // namespace
