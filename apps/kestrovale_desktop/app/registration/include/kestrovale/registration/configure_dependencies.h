#pragma once

#include "kestrovale/connectivity/lan_host_leg.h"

#include "kestrovale/connectivity/identity_settle.h"
#include "kestrovale/core/file_system.h"
#include "kestrovale/core/result.h"
#include "kestrovale/crash/minimal_crash_sender.h"
#include "kestrovale/desktop_analytics/desktop_measurement_client.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/secret_store.h"
#include "kestrovale/engine/service_locator.h"
#include "kestrovale/platform/device/desktop_device_info.h"
#include "kestrovale/rirurozari/follower_configuration.h"
#include "kestrovale/speech/model_manifest_gate.h"
#include "kestrovale/speech/speech_model_host.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class AppEngine;

/// Why the main engine's services could not be set up: the step that
/// failed ("support folder", "hot keys", ...) and what went wrong. Start-up
/// cannot go on without them.
struct DependencyError {
    QString step;
    QString message;

    /// "support folder: create folder /x: No space left on device"
    QString text() const { return step + QStringLiteral(": ") + message; }
    friend bool operator==(const DependencyError &, const DependencyError &) = default;
};

/// What the set-up of the main engine is given. Everything has a working
/// default; tests hand in folders of their own, a scripted file layer and
/// doubles of the keyring and the network.
struct DependencyInputs {
    /// The machine's file system when not given.
    std::shared_ptr<FileSystem> files;
    /// The support folder's path (`applicationSupportFolder` when not
    /// given); the folder is created when it is waited for.
    std::function<QString()> supportFolder;
    /// The cache folder's path ("Kestrovale" in $XDG_CACHE_HOME, by default
    /// ~/.cache, when not given); created when it is waited for.
    std::function<QString()> cacheFolder;
    /// Catches this process's native crashes into a notes folder of the
    /// cache folder, with the release; `installNativeCrashCapture` when not
    /// given. Tests hand in one that leaves the process's signals alone.
    std::function<void(const QString &notesFolder, const std::optional<QString> &release)>
        installNativeCapture;
    /// The login keyring (`KeychainSecretStore`) when not given.
    std::shared_ptr<SecretStore> secrets;
    /// Settles a copied installation's identity; `settleDeskIdentity` over
    /// the secrets and the file layer when not given.
    std::function<QCoro::Task<Result<IdentityOutcome, QString>>(PreferenceStore preferences,
                                                                std::optional<QString> supportFolder)>
        settleIdentity;
    /// The name this device goes by when the user has given none; the host's
    /// answer on the device channel, else the host name, when not given.
    std::function<QCoro::Task<QString>()> deviceName;
    /// The app's asset folder beside the host program (its "models" holds
    /// the speech packs shipped with it); "assets" beside the program when
    /// not given.
    std::optional<QString> assetsFolder;
    /// Where the speech manifest comes from; the default client when not given.
    std::shared_ptr<ManifestSource> manifestClient;
    /// The host of resident recognisers; `desktopSpeechModelHost` when not given.
    std::function<std::shared_ptr<SpeechModelHost>(HostPolicy)> createModelHost;
    /// Makes the device facts' probe; this machine's when not given.
    std::function<std::unique_ptr<DeviceProbe>()> createDeviceProbe;
    /// Start-up diagnostics ("[identity] ...", "[crash] ..."); the engine's
    /// diagnostics in debug builds, nothing in release builds, when not given.
    std::function<void(const QString &line)> debugLog;
    /// Opens the hub's LAN leg at each hosting run; the WebSocket server on
    /// every IPv4 address when not given (tests keep it on loopback).
    LanHostBinder bindLan;
    /// Where usage data goes once the user agrees; the build's collector
    /// when not given (tests keep it on loopback).
    std::optional<AnalyticsCollector> analyticsCollector;
    /// Makes the sender of crash reports for a release; the build's DSN
    /// when not given (tests keep it on loopback).
    std::function<std::unique_ptr<MinimalCrashSender>(const std::optional<QString> &release)> crashSender;
};

/// Fills the main engine's service locator, once, in the fixed order later
/// services depend on, from ending the read activities an earlier run left
/// with the host to starting the connectivity hub's hosting. A missing support folder at first, a missing cache folder
/// (crash reports stay off) and a failing identity settlement are absorbed;
/// any other failure ends the set-up with the step that failed, and the
/// caller must not start the app.
QCoro::Task<Result<void, DependencyError>> configureDependencies(AppEngine &engine,
                                                                 DependencyInputs inputs = {});

/// The follower configuration of the registered voice settings; none where
/// they are not registered (a secondary engine, or before the set-up came
/// that far).
std::optional<FollowerConfiguration> desktopFollowerConfiguration(const ServiceLocator &services);
/// True exactly when the engine has the desktop windows service: the main
/// engine once its windows are registered, never a secondary engine.
bool desktopOverlaySupported(const ServiceLocator &services);

} // namespace kestrovale
