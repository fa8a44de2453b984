#pragma once

#include "kestrovale/voice_settings/desktop_voice_settings.h"
#include "kestrovale/analytics/analytics.h"
#include "kestrovale/desktop_engine/engine_scope.h"
#include "kestrovale/engine/service_locator.h"
#include "kestrovale/speech/model_manifest_gate.h"
#include "kestrovale/speech/pack_store.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/speech_pack_upgrader.h"
#include "kestrovale/speech/speech_model_host.h"
#include "kestrovale/speech/speech_presence.h"
#include "kestrovale/speech/voice_focus_core.h"

#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// The desktop's host of resident recognisers under `policy`: real
/// recogniser workers whose loads pass `standardLoadGuard` first (the file
/// checks, the provider file, and the probe helper beside the program for a
/// pack that is not verified), so a pack that arrives while the program runs
/// cannot take the process down.
std::shared_ptr<SpeechModelHost> desktopSpeechModelHost(HostPolicy policy);

/// What the speech start-up is given. The factories make the services
/// whose types live in other areas; the rest have working defaults.
struct SpeechStartupInputs {
    QString supportFolder;
    /// The folder `bundledModelsRoot` finds, if any.
    std::optional<QString> bundledRoot;
    /// The analytics gate; events are dropped when not given.
    std::shared_ptr<Analytics> analytics;
    /// The process's scope: a current read there holds background upgrades
    /// back, and the model host made here becomes its resident host. With
    /// none, no read is ever open.
    EngineScope *scope = nullptr;

    /// Makes the model host under the desktop policy; `desktopSpeechModelHost`
    /// when not given.
    std::function<std::shared_ptr<SpeechModelHost>(HostPolicy)> createHost;
    /// Nothing is registered for a factory that is not given or gives null.
    std::function<std::shared_ptr<DesktopVoiceSettings>()> createVoiceSettings;
    /// The engine's voice-lock core over the voice settings:
    /// `DesktopVezizAvor::create` with the engine bound. The registration
    /// hands it in, so that this library need not know the voice-lock folder.
    std::function<std::shared_ptr<VoiceFocusCore>(SpeechModelManager &, std::shared_ptr<DesktopVoiceSettings>,
                                                  const QString &supportFolder)>
        createVoiceFocusCore;

    /// The voice-activity model of the support folder when not given.
    std::shared_ptr<SpeechPresenceModel> presenceModel;
    /// A `SpeechModelStore` of the support folder when not given.
    std::function<std::shared_ptr<PackStore>(const QString &supportFolder,
                                             std::optional<QString> bundledRoot)>
        createStore;
    /// The build-number source; `applicationBuildNumber` when not given.
    std::function<QCoro::Task<std::optional<qint64>>()> buildNumber;
    /// The default client when not given.
    std::shared_ptr<ManifestSource> manifestClient;
    /// The verification key, context line and download rules of manifests.
    ManifestTrust manifestTrust = ManifestTrust::standard();
    /// `desktopFreeDiskBytes` of the support folder in a background job when not given.
    std::function<QCoro::Task<std::optional<qint64>>()> freeBytes;
    std::function<QCoro::Task<bool>()> unmetered;
    std::shared_ptr<TimerSource> timers;
    /// The debug log of the gate and the upgrader.
    std::function<void(const QString &)> debugLog;
    /// Registers what stands on the manager and must come before the
    /// upgrader and the gate (the pack watcher, the voice settings and the
    /// voice-lock core of the main engine); called right after the manager
    /// is registered. The two voice factories above are not used with it.
    std::function<void(ServiceLocator &services, const std::shared_ptr<SpeechModelManager> &manager)>
        afterManager;
};

/// The build number of the running program: the part after "+" of the
/// application version ("1.4.0+812"), else its last dotted part; none when
/// that is no integer.
QCoro::Task<std::optional<qint64>> applicationBuildNumber();

/// The speech part of the main engine's service set-up. It first starts
/// writing the voice-activity model file, without waiting for it, then
/// registers in this order: the presence model, the model host (desktop
/// policy, also handed to the scope), the pack store, the pack manager (its start-up clean-up held
/// back), what `afterManager` registers, the pack upgrader and the manifest
/// gate, whose stored manifest is restored before the manager's clean-up
/// runs; then (without `afterManager`) the voice settings and, right after
/// them, the voice-lock core.
QCoro::Task<void> configureSpeechServices(ServiceLocator &services, SpeechStartupInputs inputs);

/// The root state's first start: with a registered foreground cadence, starts
/// the upgrader and the gate on it (each when registered) and then refreshes
/// the manifest at once.
void startSpeechServices(ServiceLocator &services);

} // namespace kestrovale
