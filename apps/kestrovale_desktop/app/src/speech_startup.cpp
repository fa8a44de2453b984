#include "kestrovale/desk/app/speech_startup.h"

#include "kestrovale/core/support_folders.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_store.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale::desk {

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
    const auto measuring = QtConcurrent::run([folder] { return desktopFreeDiskBytes(folder); });
    co_return co_await measuring;
}

} // namespace

QCoro::Task<std::optional<qint64>> applicationBuildNumber()
{
    co_return buildNumberOf(QCoreApplication::applicationVersion());
}

QCoro::Task<void> configureSpeechServices(ServiceLocator &services, SpeechStartupInputs inputs)
{
    // The voice-activity model file is usually written before the first
    // recognition session asks for it.
    if (inputs.startPresenceModel)
        inputs.startPresenceModel();

    if (inputs.createHost)
        services.registerService<ModelHostService>(inputs.createHost(HostPolicy{.maxResidents = 2}));

    std::shared_ptr<PackStore> store = inputs.createStore
        ? inputs.createStore(inputs.supportFolder, inputs.bundledRoot)
        : std::make_shared<SpeechModelStore>(inputs.supportFolder,
                                             SpeechModelStoreSettings{.bundledRoot = inputs.bundledRoot});
    services.registerService<PackStore>(store);

    auto manager = std::make_shared<SpeechModelManager>(
        SpeechModelCatalog::desktopCatalog(), store,
        SpeechModelManagerSettings{.analytics = inputs.analytics, .runStartupCleanup = false});
    services.registerService<SpeechModelManager>(manager);

    const QString supportFolder = inputs.supportFolder;
    auto upgrader = std::make_shared<SpeechPackUpgrader>(
        *manager,
        SpeechPackUpgraderSettings{.enabled =
                                       [&services] {
                                           const auto settings = services.find<VoiceSettingsService>();
                                           return settings && settings->autoUpdatePacks();
                                       },
                                   .freeBytes = inputs.freeBytes
                                       ? inputs.freeBytes
                                       : [supportFolder] { return freeBytesOf(supportFolder); },
                                   .busy =
                                       [&services] {
                                           const auto prompter = services.find<PrompterSessionState>();
                                           return prompter && prompter->hasCurrentSession();
                                       },
                                   .unmetered = inputs.unmetered,
                                   .log = inputs.debugLog,
                                   .timers = inputs.timers});
    services.registerService<SpeechPackUpgrader>(upgrader);

    auto gate = std::make_shared<ModelManifestGate>(ModelManifestGateSettings{
        .supportFolder = inputs.supportFolder,
        .client = inputs.manifestClient,
        .buildNumber = inputs.buildNumber ? inputs.buildNumber : [] { return applicationBuildNumber(); },
        .applyOverlay =
            [weak = std::weak_ptr(manager)](QMap<QString, SpeechModelSpec> overlay) {
                if (const auto alive = weak.lock())
                    alive->applyOverlay(std::move(overlay));
            },
        .overlayChanged =
            [weak = std::weak_ptr(upgrader)] {
                if (const auto alive = weak.lock())
                    alive->overlayChanged();
            },
        .trust = inputs.manifestTrust,
        .log = inputs.debugLog});
    services.registerService<ModelManifestGate>(gate);
    // The overlay must be in place before the clean-up judges what is superseded.
    const auto restoring = gate->restore();
    co_await restoring;
    manager->runStartupCleanup();

    if (inputs.createVoiceSettings) {
        const auto settings = inputs.createVoiceSettings();
        services.registerService<VoiceSettingsService>(settings);
        if (inputs.createVoiceFocusCore && settings)
            services.registerService<VoiceFocusCoreService>(
                inputs.createVoiceFocusCore(*manager, *settings, inputs.supportFolder));
    }
}

void startSpeechServices(ServiceLocator &services)
{
    const auto cadence = services.find<ForegroundCadence>();
    if (!cadence)
        return;
    if (const auto upgrader = services.find<SpeechPackUpgrader>())
        upgrader->start(cadence);
    if (const auto gate = services.find<ModelManifestGate>()) {
        gate->start(cadence);
        [[maybe_unused]] const auto refreshing = gate->refresh(true); // runs on by itself
    }
}

} // namespace kestrovale::desk
