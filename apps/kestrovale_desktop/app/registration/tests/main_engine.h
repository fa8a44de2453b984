#pragma once

#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/engine/testing/memory_secret_store.h"
#include "kestrovale/platform/device/desktop_device_info.h"
#include "kestrovale/registration/configure_dependencies.h"
#include "kestrovale/review/desktop_review_prompt.h"
#include "kestrovale/speech/speech_presence.h"

#include <QHostAddress>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace kestrovale {

using namespace Qt::Literals::StringLiterals;
using testing::FakeHost;
using testing::MemorySecretStore;
using testing::ScriptedFileSystem;
using testing::VirtualClock;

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

inline QCoro::Task<QString> named()
{
    co_return QStringLiteral("Studio");
}

/// A main engine over a fake host and folders of its own; every file
/// goes through the scripted layer.
struct MainEngine {
    /// `virtualTime` drives the engine's clock and timers; the process's
    /// when none.
    explicit MainEngine(std::shared_ptr<VirtualClock> virtualTime = nullptr) : clock(std::move(virtualTime))
    {
    }

    std::shared_ptr<VirtualClock> clock;
    QTemporaryDir folder;
    FakeHost host;
    QStringList diagnostics;
    QStringList debugLines;
    std::shared_ptr<ScriptedFileSystem> files = std::make_shared<ScriptedFileSystem>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<EngineScope> scope = std::make_shared<EngineScope>();
    std::shared_ptr<PreferenceBackend> preferences = std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(u"preferences.json"_s), .files = files});
    AppEngine engine{
        EngineInit{.endpoint = host.engineEnd()}, scope, preferences,
        AppEngineSettings{.clock = clock, .timers = clock, .diagnostics = [this](const QString &line) {
                              diagnostics.append(line);
                          }}};

    QString support() const { return folder.filePath(u"support"_s); }
    QString cache() const { return folder.filePath(u"cache"_s); }
    /// Where native crashes would be noted: the test process keeps its own
    /// signal handlers.
    std::optional<QString> nativeNotes;

    DependencyInputs inputs()
    {
        return DependencyInputs{
            .files = files,
            .supportFolder = [this] { return support(); },
            .cacheFolder = [this] { return cache(); },
            .installNativeCapture = [this](const QString &notes,
                                           const std::optional<QString> &) { nativeNotes = notes; },
            .secrets = secrets,
            .settleIdentity = {},
            .deviceName = [] { return named(); },
            .assetsFolder = folder.filePath(u"assets"_s),
            .manifestClient = std::make_shared<NoManifest>(),
            // No worker starts: nothing asks for a lease.
            .createModelHost =
                [](HostPolicy policy) {
                    return std::make_shared<SpeechModelHost>(SpeechModelHostSettings{.policy = policy});
                },
            .createDeviceProbe = [] { return std::make_unique<BareProbe>(); },
            .debugLog = [this](const QString &line) { debugLines.append(line); },
            .bindLan = webSocketLanHost(QHostAddress::LocalHost)};
    }

    Result<void, DependencyError> configure(DependencyInputs given)
    {
        auto configuring = configureDependencies(engine, std::move(given));
        const auto outcome = testing::resultOf(std::move(configuring));
        settle();
        return outcome;
    }

    /// Lets what start-up left running (the review restore, the
    /// voice-activity model file, preference writes) finish before the
    /// engine and its folder go. The update gate's restore has ended with
    /// the start-up: a test binary's version carries no build number, so
    /// it has nothing to read.
    void settle()
    {
        const auto &services = engine.services();
        EXPECT_TRUE(testing::waitUntil([&] {
            const auto review = services.find<DesktopReviewPrompt>();
            return !review || review->restored();
        })) << "the review restore never finished";
        if (const auto presence = services.find<SpeechPresenceModel>())
            presence->path().waitForFinished();
        // Writes land in order: once this one is on disk, so are the others.
        files->setFault({});
        testing::resultOf(engine.preferences().setBool(u"test.settled"_s, true));
        QThreadPool::globalInstance()->waitForDone();
        testing::drainEvents();
    }
};

} // namespace kestrovale
