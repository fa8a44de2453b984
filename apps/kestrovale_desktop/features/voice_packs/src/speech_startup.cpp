/*
 * Builds and registers the desktop speech services in dependency order, then starts their periodic
 * work in a separate step. configureSpeechServices makes the presence model, host, store, manager,
 * upgrader and manifest gate, restores the saved overlay, and only then runs the clean-up and
 * creates the voice settings. Hooks in the inputs can replace the built-in factories.
 * startSpeechServices is meant for afterwards, since it finds the upgrader and the gate through
 * the locator.
 */
#include "kestrovale/voice_packs/speech_startup.h"

#include "kestrovale/core/support_folders.h"
#include "kestrovale/core/while_alive.h"
#include "kestrovale/speech/audio_conditioning.h"
#include "kestrovale/speech/recognizer_backend.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_store.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

namespace {

std::optional<qint64> buildNumberOf(const QString &version)
{
    const qsizetype plus = version.lastIndexOf(u'+');
    const QString part = plus >= 0 ? version.mid(plus + 1) : version.section(u'.', -1);
    bool ok = false;
    const qint64 number = part.toLongLong(&ok);
    if (!ok || number < 0)
        return std::nullopt;
    return number;
}

QCoro::Task<std::optional<qint64>> freeBytesOf(QString folder)
{
    // Measured on a pool thread because a disk query can block; the folder is copied into the job.
    const auto measuring = QtConcurrent::run([folder] { return desktopFreeDiskBytes(folder); });
    co_return co_await measuring;
}

/// A factory that made nothing registers nothing: consumers treat the
/// service as not offered.
template <typename T>
void addWhenMade(ServiceLocator &services, std::shared_ptr<T> service)
{
    if (service)
        services.add(std::move(service));
}

} // namespace

QCoro::Task<std::optional<qint64>> applicationBuildNumber()
{
    // Nothing is awaited; the task form matches the buildNumber hook. The application version has
    // to be set before this is called.
    co_return buildNumberOf(QCoreApplication::applicationVersion());
}

std::shared_ptr<SpeechModelHost> desktopSpeechModelHost(HostPolicy policy)
{
    ToneWorkerEnvironment environment;
    // The probe program is looked for beside the application's executable, so a QCoreApplication
    // must exist by now.
    environment.guard = standardLoadGuard({.provider = systemWorkerProviderEnvironment(),
                                           .probeProgram = QCoreApplication::applicationDirPath()
                                               + u"/kestrovale_speech_probe"_s});
    return std::make_shared<SpeechModelHost>(
        SpeechModelHostSettings{.policy = policy, .entry = recogniserWorkerEntry(std::move(environment))});
}

// The locator is taken by reference and must outlive both this coroutine and the upgrader, whose
// enabled check searches it later.
QCoro::Task<void> configureSpeechServices(ServiceLocator &services, SpeechStartupInputs inputs)
{
    // The voice-activity model file is usually written before the first
    // recognition session asks for it.
    std::shared_ptr<SpeechPresenceModel> presence = inputs.presenceModel
        ? inputs.presenceModel
        : std::make_shared<SpeechPresenceModel>(SpeechPresenceModelSettings{
            .supportFolder = inputs.supportFolder});
    [[maybe_unused]] const auto materializing = presence->path(); // the model keeps the job
    services.add(presence);

    const auto host = inputs.createHost ? inputs.createHost(HostPolicy::desktop())
                                        : desktopSpeechModelHost(HostPolicy::desktop());
    addWhenMade(services, host);
    // Voice lock and the pack watcher reach the host through the scope.
    if (host && inputs.scope)
        inputs.scope->setResidentModelHost(host);

    std::shared_ptr<PackStore> store = inputs.createStore
        ? inputs.createStore(inputs.supportFolder, inputs.bundledRoot)
        : std::make_shared<SpeechModelStore>(inputs.supportFolder,
                                             SpeechModelStoreSettings{.bundledRoot = inputs.bundledRoot});
    services.add(store);

    // Start-up clean-up is switched off here and run by hand below, after the overlay is restored.
    auto manager = std::make_shared<SpeechModelManager>(
        SpeechModelCatalog::desktopCatalog(), store,
        SpeechModelManagerSettings{.analytics = inputs.analytics, .runStartupCleanup = false});
    services.add(manager);
    if (inputs.afterManager)
        inputs.afterManager(services, manager);

    const QString supportFolder = inputs.supportFolder;
    auto upgrader = std::make_shared<SpeechPackUpgrader>(
        *manager,
        SpeechPackUpgraderSettings{
            .enabled =
                [&services] {
                    // Looked up at each check, because the voice settings are registered further
                    // down, after the upgrader. Until then, or without them, upgrading is off.
                    const auto settings = services.find<DesktopVoiceSettings>();
                    return settings && settings->autoUpdatePacks();
                },
            .freeBytes = inputs.freeBytes ? inputs.freeBytes
                                          : [supportFolder] { return freeBytesOf(supportFolder); },
            .busy = whileAlive(inputs.scope, false,
                               [](const EngineScope &scope) { return scope.currentRead() != nullptr; }),
            .unmetered = inputs.unmetered,
            .log = inputs.debugLog,
            .timers = inputs.timers});
    services.add(upgrader);

    // The gate calls into the manager and the upgrader, so both are made before it.
    auto gate = std::make_shared<ModelManifestGate>(ModelManifestGateSettings{
        .supportFolder = inputs.supportFolder,
        .client = inputs.manifestClient,
        .buildNumber = inputs.buildNumber ? inputs.buildNumber : [] { return applicationBuildNumber(); },
        .applyOverlay = whileAlive(manager, &SpeechModelManager::applyOverlay),
        .overlayChanged = whileAlive(upgrader, &SpeechPackUpgrader::overlayChanged),
        .trust = inputs.manifestTrust,
        .log = inputs.debugLog});
    services.add(gate);
    // The overlay must be in place before the clean-up judges what is superseded.
    const auto restoring = gate->restore();
    // Everything up to the gate is registered before this first suspension; the voice settings
    // follow after it, so callers needing them must await the task.
    co_await restoring;
    manager->runStartupCleanup();

    // With an afterManager hook this step is skipped, even if a settings factory was given.
    if (inputs.createVoiceSettings && !inputs.afterManager) {
        const auto settings = inputs.createVoiceSettings();
        addWhenMade(services, settings);
        // The focus core is built on the settings, so without settings none is made.
        if (inputs.createVoiceFocusCore && settings)
            addWhenMade(services, inputs.createVoiceFocusCore(*manager, settings, inputs.supportFolder));
    }
}

void startSpeechServices(ServiceLocator &services)
{
    const auto cadence = services.find<ForegroundCadence>();
    // Without a cadence nothing is started, not even the manifest refresh.
    if (!cadence)
        return;
    if (const auto upgrader = services.find<SpeechPackUpgrader>())
        upgrader->start(cadence);
    if (const auto gate = services.find<ModelManifestGate>()) {
        gate->start(cadence);
        [[maybe_unused]] const auto refreshing = gate->refresh(true); // runs on by itself
    }
}

} // namespace kestrovale
