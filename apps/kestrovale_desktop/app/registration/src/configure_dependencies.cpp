#include "kestrovale/registration/configure_dependencies.h"

#include "installation_owner.h"
#include "preference_measurement_store.h"
#include "voice_source_factory.h"

#include "kestrovale/ai/ai_assistant_service.h"
#include "kestrovale/analytics/desktop_measurement.h"
#include "kestrovale/connectivity/device_alias_store.h"
#include "kestrovale/connectivity/device_identity_store.h"
#include "kestrovale/connectivity/hub_texts.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/standing_ticks.h"
#include "kestrovale/connectivity/unlink_notices.h"
#include "kestrovale/clip_studio/ffmpeg_video_pipeline.h"
#include "kestrovale/core/support_folders.h"
#include "kestrovale/crash/crash_throttle.h"
#include "kestrovale/crash/native_crash_capture.h"
#include "kestrovale/desktop_ai/background_ai.h"
#include "kestrovale/desktop_ai/desk_ai_offer_rules.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/desktop_crash/desktop_ask_at_failure.h"
#include "kestrovale/desktop_crash/desktop_crash_gate.h"
#include "kestrovale/desktop_crash/desktop_crash_setup.h"
#include "kestrovale/desktop_dictation/desktop_dictation_prefs.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/data/seed_scripts.h"
#include "kestrovale/desktop_connectivity/desktop_discovery.h"
#include "kestrovale/desktop_connectivity/desktop_hub.h"
#include "kestrovale/desktop_connectivity/prompter_read_open.h"
#include "kestrovale/desktop_connectivity/sharing_hooks.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/desktop_engine/desktop_activity.h"
#include "kestrovale/desktop_engine/desktop_engine_host_lifecycle.h"
#include "kestrovale/desktop_engine/desktop_foreground_cadence.h"
#include "kestrovale/desktop_engine/engine_lifecycle.h"
#include "kestrovale/desktop_engine/read_priority_guard.h"
#include "kestrovale/windows/lost_leader_relay.h"
#include "kestrovale/devices/desktop_sharing_settings.h"
#include "kestrovale/devices/kept_texts_store.h"
#include "kestrovale/desktop_analytics/desktop_measurement_client.h"
#include "kestrovale/diagnostics/desktop_analytics_gate.h"
#include "kestrovale/diagnostics/desktop_fault_reporter.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/hotkeys/host_hotkey_controller.h"
#include "kestrovale/hotkeys/hotkey_registry.h"
#include "kestrovale/core/while_alive.h"
#include "kestrovale/desktop_engine/engine_scope.h"
#include "kestrovale/files/linux_linked_files.h"
#include "kestrovale/library/browser_sign_in_channel.h"
#include "kestrovale/library/desktop_script_sources.h"
#include "kestrovale/library/linux_file_links.h"
#include "kestrovale/library/pdf_text_extractor.h"
#include "kestrovale/library_stores/collection_store.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/library_stores/library_layout_store.h"
#include "kestrovale/l10n/interface_language.h"
#include "kestrovale/l10n/locale_resolution.h"
#include "kestrovale/library_view/library_fault_notices.h"
#include "kestrovale/media_library/local_media_library.h"
#include "kestrovale/platform/desk_identity.h"
#include "kestrovale/platform/desk_presence_key.h"
#include "kestrovale/platform/desktop_windows.h"
#include "kestrovale/platform/device/desktop_device_info.h"
#include "kestrovale/platform/device/device_name.h"
#include "kestrovale/platform/device_channel.h"
#include "kestrovale/platform/keychain_secret_store.h"
#include "kestrovale/project_store/project_repository.h"
#include "kestrovale/review/desktop_review_prompt.h"
#include "kestrovale/session/relay_config.h"
#include "kestrovale/session/sealed_dial_replay_guard.h"
#include "kestrovale/session/crypto/secure_random.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/shell/operator_door.h"
#include "kestrovale/shell/show_list_door.h"
#include "kestrovale/speech/speech_model_store.h"
#include "kestrovale/windows/native_desktop_windows.h"
#include "kestrovale/update/desk_update_client.h"
#include "kestrovale/update/desk_update_gate.h"
#include "kestrovale/voice_lock/desktop_veziz_avor.h"
#include "kestrovale/voice_packs/pack_fetch_question.h"
#include "kestrovale/voice_packs/speech_startup.h"
#include "kestrovale/voice_settings/desktop_voice_microphones.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

namespace {

using Outcome = Result<void, DependencyError>;

/// This device's identity record in the preferences, for the identity store.
class _PrefsKeyStore final : public DeviceIdentityKeyStore
{
public:
    explicit _PrefsKeyStore(PreferenceStore preferences) : m_preferences(std::move(preferences)) {}

    std::optional<QString> read() const override
    {
        return m_preferences.getText(DeviceIdentityStore::recordKey.toString());
    }

    QCoro::Task<Result<void, QString>> write(QString text) override
    {
        const auto writing = m_preferences.setText(DeviceIdentityStore::recordKey.toString(), text);
        const auto written = co_await writing;
        if (!written)
            co_return written.error().message();
        co_return Result<void, QString>{};
    }

private:
    PreferenceStore m_preferences;
};

/// The cast inbox's presence credential, kept in the secure storage (or the
/// private fallback file): the stored one when it is long enough, else a
/// new one. It is a relay credential, so it never goes to the preferences.
QCoro::Task<Result<QString, PresenceKeyError>> _presenceKey(PreferenceStore preferences,
                                                            std::shared_ptr<SecretStore> secrets,
                                                            std::optional<QString> supportFolder,
                                                            std::shared_ptr<FileSystem> files)
{
    const DeskPresenceKey key(std::move(preferences), std::move(secrets), std::move(supportFolder),
                              std::move(files));
    const auto ensuring = key.ensure();
    co_return co_await ensuring;
}

QString defaultCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u"/Kestrovale";
}

/// Why a folder could not be made ready.
struct FolderProblem {
    QString message;
};

/// Creates the folder in a background job: its path, or the error.
QCoro::Task<Result<QString, FolderProblem>> readyFolder(std::shared_ptr<FileSystem> files, QString path)
{
    if (path.isEmpty())
        co_return FolderProblem{u"no folder"_s};
    const auto creating = QtConcurrent::run([files, path] { return files->createFolders(path); });
    const auto created = co_await creating;
    if (!created)
        co_return FolderProblem{created.error().message()};
    co_return path;
}

/// The platform's first locale cut at "_" or "-", Norwegian as "no".
std::optional<QString> seedLanguage()
{
    return systemSeedLanguage();
}

/// The app's asset folder beside the host program, when it exists.
std::optional<QString> bundledModelsRoot(const std::optional<QString> &assetsFolder)
{
    const QString assets = assetsFolder ? *assetsFolder : QCoreApplication::applicationDirPath() + u"/assets";
    const QString models = assets + u"/models";
    if (!QDir(models).exists())
        return std::nullopt;
    return models;
}

DependencyError failure(QString step, QString message)
{
    return DependencyError{.step = std::move(step), .message = std::move(message)};
}

} // namespace

QCoro::Task<Result<void, DependencyError>> configureDependencies(AppEngine &engine, DependencyInputs inputs)
{
    ServiceLocator &services = engine.services();
    ServiceLocator *const locator = &services;
    EngineScope *const scope = &engine.scope();
    const std::shared_ptr<FileSystem> files = inputs.files ? inputs.files : FileSystem::system();
    const std::shared_ptr<SecretStore> secrets = inputs.secrets ? inputs.secrets
                                                                : std::make_shared<KeychainSecretStore>();
    std::function<void(const QString &)> debugLog = inputs.debugLog;
    if (!debugLog) {
#ifndef NDEBUG
        debugLog = [&engine](const QString &line) { engine.diagnostic(line); };
#else
        debugLog = [](const QString &) {};
#endif
    }

    // Stage 1: what every later step reads.
    ReadPriorityGuard::releaseAll(engine);
    PreferenceStore &preferences = engine.preferences();

    const QString supportPath = inputs.supportFolder ? inputs.supportFolder() : applicationSupportFolder();
    std::optional<QString> earlySupport;
    {
        const auto readying = readyFolder(files, supportPath);
        const auto ready = co_await readying;
        if (ready)
            earlySupport = ready.value();
    }

    // Before anything reads the identity, the known devices or the analytics
    // state: a copied installation may reset them here.
    {
        const auto settling = inputs.settleIdentity
            ? inputs.settleIdentity(preferences, earlySupport)
            : settleDeskIdentity(preferences, earlySupport, secrets, files);
        const auto settled = co_await settling;
        if (!settled)
            debugLog(u"[identity] the copy test failed, carrying on: "_s + settled.error());
        else if (settled.value().event != IdentityEvent::none)
            debugLog(u"[identity] "_s + enumName(settled.value().event) + u" ("_s
                     + settled.value().detail.value_or(QString()) + u")"_s);
    }

    // Stage 2: crash reporting.
    const auto crashConsent = std::make_shared<DesktopCrashConsent>(CrashAnswerStore{
        .read = [&preferences] { return preferences.getBool(desktopCrashAnswerKey.toString()); },
        .write =
            [&preferences](std::optional<bool> answer) {
                const QString key = desktopCrashAnswerKey.toString();
                detach(answer ? preferences.setBool(key, *answer) : preferences.remove(key),
                       u"crash answer"_s);
            }});
    services.add(crashConsent);

    std::optional<QString> cacheFolder;
    {
        const auto readying = readyFolder(files,
                                          inputs.cacheFolder ? inputs.cacheFolder() : defaultCacheFolder());
        const auto ready = co_await readying;
        if (ready)
            cacheFolder = ready.value();
        else
            debugLog(u"[crash] no cache directory, crash reports stay off: "_s + ready.error().message);
    }

    // The crash support folder is the support folder when it was reached.
    // The process has one throttle, which every engine shares.
    std::shared_ptr<CrashThrottle> throttle = scope->crashThrottle();
    const std::optional<QString> throttleFile = earlySupport
        ? std::optional(*earlySupport + u'/' + CrashThrottle::fileName.toString())
        : std::nullopt;
    if (!throttle || throttle->file() != throttleFile) {
        throttle = earlySupport
            ? CrashThrottle::overFolder(*earlySupport, CrashThrottleSettings{.files = files})
            : CrashThrottle::inMemory();
        scope->setCrashThrottle(throttle);
    }
    // Native crashes are always noted on this computer; a note leaves only
    // once the user has said yes, and is erased otherwise.
    const std::optional<QString> release = desktopRelease();
    if (cacheFolder) {
        if (inputs.installNativeCapture)
            inputs.installNativeCapture(nativeCrashFolder(*cacheFolder), release);
        else
            installNativeCrashCapture(nativeCrashFolder(*cacheFolder), release);
    }
    const auto crashGate = std::make_shared<DesktopCrashGate>(
        throttle, crashConsent, desktopCrashBuild(cacheFolder, throttle, release, inputs.crashSender),
        desktopCrashWithdrawal(crashConsent, throttle, cacheFolder));
    crashGate->attach();
    services.add(crashGate);
    services.add(throttle);
    services.addAs<CrashReporter>(crashGate);
    // A report sent once may still be on its way when the engine ends.
    const auto crashLog = whileAlive(&engine,
                                     [debugLog](AppEngine &, const QString &line) { debugLog(line); });
    services.add(desktopAskAtFailure(crashConsent, crashGate, throttle,
                                     DesktopReportSending{.makeSender = inputs.crashSender,
                                                          .log = crashLog}));

    // Stage 3: identity and app-wide state.
    const auto identityStore = std::make_shared<DeviceIdentityStore>(
        std::make_shared<_PrefsKeyStore>(preferences));
    QString defaultName;
    {
        // The host's answer may come after the engine went.
        const QPointer<AppEngine> alive(&engine);
        const auto naming = inputs.deviceName ? inputs.deviceName() : DeviceChannel::name(engine);
        defaultName = co_await naming;
        if (!alive)
            co_return failure(u"device name"_s, u"the engine ended"_s);
    }
    DeviceIdentity identity;
    {
        const auto loading = identityStore->load(defaultName,
                                                 {QSysInfo::machineHostName(), hostnameDeviceName()});
        const auto loaded = co_await loading;
        if (!loaded)
            co_return failure(u"device identity"_s, loaded.error());
        identity = loaded.value();
    }
    services.add(identityStore);
    // The preference store itself is the engine's first service, registered
    // when the engine was made.

    const auto appState = std::make_shared<DesktopAppState>(preferences);
    services.add(appState);
    services.add(std::make_shared<StandingTicks>(preferences));

    const auto themeArguments = [locator] {
        const auto state = locator->find<DesktopAppState>();
        if (!state)
            return QStringList{};
        std::optional<QString> language;
        if (const auto chosen = state->localeOverride())
            language = DeskUpdateGate::interfaceLanguage(locator->get<PreferenceStore>());
        return WindowBootstrap::encodeTheme(state->accent(), state->dark(), language);
    };
    services.addAs<DesktopWindows>(std::make_shared<NativeDesktopWindows>(engine, themeArguments));

    services.add(std::make_shared<DeviceAliasStore>(preferences));
    // Both read their records here, from the loaded preferences; a write
    // that fails is told on the main window.
    services.add(std::make_shared<CollectionStore>(
        preferences, CollectionStoreSettings{.wallClock = {}, .report = libraryFaultNotices(engine)}));
    services.add(std::make_shared<LibraryLayoutStore>(
        preferences, LibraryLayoutStoreSettings{.report = libraryFaultNotices(engine)}));

    // Stage 4: update gate, measurement and review prompt.
    const auto updateClient = std::make_shared<DeskUpdateClient>(
        DeskUpdateClientSettings{.address = RelayConfig::fromEnvironment().updateBase(),
                                 .timers = engine.sharedTimers(),
                                 .diagnostics = {}});
    const auto updateGate = std::make_shared<DeskUpdateGate>(
        updateClient, preferences,
        DeskUpdateGateSettings{.language =
                                   [&preferences] { return DeskUpdateGate::interfaceLanguage(preferences); },
                               .build = {},
                               .channel = [&engine] { return DeskUpdateGate::channelFromPlatform(engine); },
                               .wallClock = {},
                               .clock = {}});
    services.add(updateGate);
    detach(updateGate->restore(), u"update restore"_s);

    const auto measurement = std::make_shared<DesktopMeasurement>(
        DesktopMeasurementSettings{.store = std::make_shared<PreferenceMeasurementStore>(preferences),
                                   // Any installation may make the key that counts its user's devices as one.
                                   .mayMakeKey = {},
                                   .secureRandom = [](int count) -> std::optional<QByteArray> {
                                       const auto bytes = crypto::secureRandomBytes(count);
                                       return bytes ? std::optional(bytes.value()) : std::nullopt;
                                   }});
    services.add(measurement);

    const auto review = std::make_shared<DesktopReviewPrompt>(DesktopSalesChannel::direct, preferences,
                                                              DesktopReviewPrompt::deviceSettings(engine));
    services.add(review);
    detach(review->restore(), u"review restore"_s);

    // Stage 5: hot keys and the show list's door.
    const auto overlaySupported = [locator] { return desktopOverlaySupported(*locator); };
    const auto hotkeys = std::make_shared<HotkeyRegistry>(HotkeyRegistrySettings{
        .channel = engine.channel(u"kestrovale/hotkeys"_s),
        .preferences = &preferences,
        .isAvailable = hotkeyAvailability(overlaySupported,
                                          [locator] {
                                              const auto state = locator->find<DesktopAppState>();
                                              return state && state->labsMontage();
                                          }),
        .gate = appState.get()});
    {
        const auto loading = hotkeys->load();
        co_await loading;
    }
    services.add(hotkeys);
    // The controller is a child of the registry, which owns it: its entry
    // shares the registry's lifetime instead of deleting it a second time.
    auto *const controller = new HostHotkeyController(engine, *hotkeys, overlaySupported);
    services.add(std::shared_ptr<HostHotkeyController>(hotkeys, controller));
    // The studio's page binds its show list and its operator door here
    // while it lives.
    services.add(std::make_shared<ShowListDoor>());
    services.add(std::make_shared<OperatorDoorSlot>());

    // Stage 6: AI, device facts, measurement. From here on the support
    // folder is required.
    QString supportFolder;
    {
        const auto readying = readyFolder(files, supportPath);
        const auto ready = co_await readying;
        if (!ready)
            co_return failure(u"support folder"_s, ready.error().message);
        supportFolder = ready.value();
    }

    // No assist service address is set in this build: every cloud request
    // is refused before anything is sent. Nothing is downloaded here; the
    // model pack is only judged.
    DesktopAiSettings ai;
    ai.owner = installationOwner(engine);
    ai.timers = engine.sharedTimers();
    DesktopAi::registerIn(services, preferences, supportFolder, std::move(ai));
    // The user's own AI keys, for the settings: kept only in the keyring,
    // which the assistant reads again at every call.
    services.add(std::make_shared<AiAssistantService>(AiAssistantSettings{.secrets = secrets}));
    const auto deviceFacts = std::make_shared<DesktopDeviceInfoSource>(
        inputs.createDeviceProbe ? inputs.createDeviceProbe() : DesktopDeviceInfoSource::platformProbe());
    services.add(deviceFacts);

    // Nothing is measured until the user agrees; the gate makes the client then.
    const auto analytics = std::make_shared<DesktopAnalyticsGate>(
        desktopMeasurementClientFactory(DesktopMeasurementClientInputs{
            .supportFolder = supportFolder,
            .measurement = measurement,
            .deviceFacts = deviceFacts,
            .interfaceLanguage =
                [preferences] { return deskInterfaceLanguage(preferences, l10n::systemPreferredLocales()); },
            .collector = inputs.analyticsCollector,
            .timers = engine.sharedTimers(),
            .wallClock = {},
            .monotonicClock = {}}),
        desktopMeasurementErase(supportFolder), measurement);
    analytics->attach();
    services.add(analytics);
    services.addAs<Analytics>(analytics);
    const auto faults = std::make_shared<DesktopFaultReporter>(analytics, services.find<AskAtFailure>());
    services.add(faults);

    // Stage 7: speech and voice.
    {
        SpeechStartupInputs speech{.supportFolder = supportFolder,
                                   .bundledRoot = bundledModelsRoot(inputs.assetsFolder),
                                   .analytics = analytics,
                                   .scope = scope,
                                   .createHost = inputs.createModelHost,
                                   .manifestClient = inputs.manifestClient,
                                   .timers = engine.sharedTimers(),
                                   .debugLog = debugLog};
        speech.afterManager = [&engine, supportFolder](ServiceLocator &into,
                                                       const std::shared_ptr<SpeechModelManager> &manager) {
            into.add(std::make_shared<DesktopEngineHostLifecycle>(manager, engine.scope()));
            const auto voice = std::make_shared<DesktopVoiceSettings>(engine.preferences());
            into.add(voice);
            if (auto focus = DesktopVezizAvor::create(engine, *manager, voice, supportFolder))
                into.add(std::move(focus));
        };
        const auto configuring = configureSpeechServices(services, std::move(speech));
        co_await configuring;
        // The question before a pack's download, shared by every read of
        // this engine; the main window's root gives it its card.
        services.add(std::make_shared<PackFetchQuestions>());
    }

    const auto cadence = std::make_shared<DesktopForegroundCadence>(engine.sharedTimers());
    cadence->follow(EngineLifecycle::of(engine));
    services.add(cadence);

    services.add(std::make_shared<DesktopDictationPrefs>(preferences));
    services.add(std::make_shared<DesktopVoiceMicrophones>(preferences));
    const auto sharing = std::make_shared<DesktopSharingSettings>(preferences);
    services.add(sharing);

    // Stage 8: media, projects, scripts and sources.
    // The library's own pipeline, so that its one-at-a-time reads never
    // wait behind an export; a read that hangs a tool is killed after a
    // minute.
    const auto media = std::make_shared<LocalMediaLibrary>(
        supportFolder + u"/media", supportFolder + u"/media_cache",
        std::shared_ptr<VideoPipeline>(createDesktopVideoPipeline(std::chrono::minutes(1))),
        LocalMediaLibrarySettings{.files = files, .timers = engine.sharedTimers()});
    {
        const auto readying = media->ensureReady();
        const auto ready = co_await readying;
        if (!ready)
            co_return failure(u"media folder"_s, ready.error().message());
    }
    detach(media->prunePlayCache(), u"play cache"_s);
    services.add(media);

    // Before any write: a project write that a crash cut short left a
    // temporary beside its file.
    const auto projects = std::make_shared<ProjectRepository>(supportFolder + u"/projects",
                                                              ProjectRepositorySettings{.files = files});
    {
        const auto sweeping = projects->sweep();
        co_await sweeping;
    }
    services.add(projects);

    const auto stamp = [identity]() -> std::optional<ScriptStamp> {
        return ScriptStamp::forDevice(identity.id, identity.name);
    };
    const auto scripts = std::make_shared<FileScriptRepository>(
        supportFolder + u"/scripts",
        FileScriptRepositorySettings{.seedDemoContent = true,
                                     .seedForComputer = true,
                                     .seedLanguageCode = seedLanguage,
                                     .stamp = stamp,
                                     .wallClock = {},
                                     .files = files});
    services.addAs<ScriptRepository>(scripts);
    services.add(scripts);

    // The linked files' store and the bookmark service stand on their own,
    // so that whatever reads links finds them before the hub that uses them.
    const auto linkedFiles = std::make_shared<LinkedFilesStore>(preferences);
    services.add(linkedFiles);
    const auto bookmarks = std::make_shared<LinuxFileBookmarks>(
        engine.endpoint(),
        std::make_shared<LinuxLinkedFilePlatform>(LinuxLinkedFilePlatformSettings{.files = files}));
    services.addAs<FileBookmarks>(bookmarks);
    // The browser sign-in of the cloud sources, one for the program: the
    // host's callback addresses reach it over "kestrovale/sign_in".
    const auto browserSignIn = std::make_shared<BrowserSignIn>(engine.plugins().urlLauncher, nullptr);
    services.add(browserSignIn);
    services.add(std::make_shared<BrowserSignInChannel>(
        engine.channel(BrowserSignInChannel::channelName.toString()), browserSignIn));
    const ChangeFeed observeReads = [scope](std::function<void()> listener) {
        return ScopedConnection(QObject::connect(scope, &EngineScope::readsChanged, scope,
                                                 std::move(listener)));
    };
    const auto sources = std::make_shared<DesktopScriptSources>(DesktopScriptSourcesInputs{
        .bookmarks = bookmarks,
        .filesStore = linkedFiles,
        .library = scripts,
        .sourcesFolder = supportFolder + u"/sources",
        .defaultLanguage = [] { return seedLanguage().value_or(u"en"_s); },
        .stamp = stamp,
        .notionEnabled = whileAlive(appState, false,
                                    [](const DesktopAppState &state) { return state.labsNotion(); }),
        .appState = appState.get(),
        .isBeingRead
        = [&engine](const QString &scriptId) { return PrompterSession::isScriptBeingRead(engine, scriptId); },
        .observeReads = observeReads,
        .pdf = extractPdfText,
        .files = files,
        .timers = {},
        .wallClock = {},
        .preferences = std::make_shared<PreferenceStore>(preferences),
        .secrets = secrets,
        .gdocsConfig = std::nullopt,
        .browser = [browserSignIn](QUrl address,
                                   QString scheme) { return browserSignIn->signIn(address, scheme); },
        // Not on screen in this system.
        .gdocsEnabled = [] { return false; }});
    services.add(sources);

    // Stage 9: devices and the connectivity hub.
    // This computer's own display windows join as members, never as devices to remember.
    const auto knownDevices = std::make_shared<SecureKnownDevicesStore>(
        secrets, [](const QString &deviceId) { return deviceId.startsWith(u"display:"); },
        SecureKnownDevicesStoreSettings{.wallClock = {}, .random = {}, .debugLog = debugLog});
    services.add(knownDevices);

    // Every sealed dial this engine opens, from the LAN inbox and the relay
    // alike, passes the one guard; its file keeps a replay refused after a
    // restart.
    const auto dialGuard = std::make_shared<SealedDialReplayGuard>(
        SealedDialReplayGuard::Settings{.files = files, .path = supportFolder + u"/dial_nonces.json"_s});
    services.add(dialGuard);

    // Not registered: the hub owns it.
    const auto keptTexts = std::make_shared<KeptTextsStore>(
        supportFolder + u"/KeptTexts",
        [debugLog](const QString &error) { debugLog(u"[texts] write failed: "_s + error); },
        KeptTextsStoreSettings{.files = files, .wallClock = {}, .debugLog = debugLog});
    {
        const auto loading = keptTexts->load();
        const auto loaded = co_await loading;
        if (!loaded)
            co_return failure(u"kept texts"_s, loaded.error().message());
    }

    QString presenceKey;
    {
        const auto ensuring = _presenceKey(preferences, secrets, supportFolder, files);
        const auto ensured = co_await ensuring;
        // Without a key the cast inbox stays off the relay's presence list;
        // the computer still starts.
        if (ensured)
            presenceKey = ensured.value();
        else
            debugLog(u"[presence] no presence key: "_s + ensured.error().message);
    }

    const SharingHooks sharingReads = sharingHooks([locator] {
        return locator->find<DesktopSharingSettings>();
    });
    const auto hub = makeDesktopHub(DesktopHubInputs{
        .identity = identity,
        .mdns = engine.plugins().mdns,
        .knownDevices = knownDevices,
        .keptTexts = keptTexts,
        .scripts = scripts,
        .unlinkNotices = std::make_shared<UnlinkNotices>(preferences),
        .presenceKey = presenceKey,
        .dialGuard = dialGuard,
        .relay = RelayConfig::fromEnvironment(),
        .proxyCache = supportFolder + u"/proxy_cache"_s,
        .lanOnly = sharingReads.lanOnly,
        .networkFolders = sharingReads.networkFolders,
        .adoptObjection =
            [measurement = std::weak_ptr<DesktopMeasurement>(measurement)](qint64 issuedAtMs) {
                if (const auto alive = measurement.lock())
                    alive->adoptObjection(issuedAtMs);
            },
        .bindLan = inputs.bindLan});
    services.addAs<DesktopConnectivity>(hub);
    hub->setReadOpen(prompterReadOpen(*scope));

    detach(DeskAiOfferRules::noteLaunch(preferences), u"ai offer"_s);
    {
        DesktopActivity &activity = DesktopActivity::of(engine);
        const std::weak_ptr<ConnectivityHub> hubLater = hub;
        registerBackgroundAi(
            services,
            BackgroundAiInputs{
                .preferences = preferences,
                .scripts = scripts,
                .collections = services.find<CollectionStore>(),
                .layout = services.find<LibraryLayoutStore>(),
                .activityBusy = [&activity] { return activity.busy(); },
                .activityChanges = changeFeedOf(activity),
                .readRunning = prompterReadOpen(*scope),
                .readChanges = observeReads,
                .remoteEditorOf = [hubLater](const QString &scriptId) -> std::optional<QString> {
                    const auto held = hubLater.lock();
                    return held ? held->remoteEditorOf(scriptId) : std::nullopt;
                },
                .noteLocalEdit =
                    [hubLater](const QString &scriptId, const QString &by) {
                        if (const auto held = hubLater.lock())
                            held->noteLocalEdit(scriptId, by);
                    },
                .endLocalEdit =
                    [hubLater](const QString &scriptId, const QString &by) {
                        if (const auto held = hubLater.lock())
                            held->endLocalEdit(scriptId, by);
                    },
                .lifecycle = changeFeedOf(EngineLifecycle::of(engine)),
                .appLanguage =
                    [preferences] {
                        return deskInterfaceLanguage(preferences, l10n::systemPreferredLocales());
                    },
                .timers = engine.sharedTimers()});
    }

    hub->setCastVoiceFactory(desktopVoiceSourceFactory(engine));

    // Only the hub's loopback display members count as this computer's
    // windows: a device on the network may claim any "display:" id.
    services.add(std::make_shared<LostLeaderRelay>(
        LostLeaderRelay::Inputs{.endpoint = engine.endpoint(),
                                .lostCastDeadline = [hub] { return hub->castLostDeadline(); },
                                .castSourceName = [hub]() -> std::optional<QString> {
                                    const QString name = hub->castSourceName();
                                    return name.isEmpty() ? std::nullopt : std::optional(name);
                                },
                                .displayWindowIds = [hub] { return hub->localDisplayWindowIds(); }},
        hub.get()));

    // Before hosting: drafts of the earlier format become the hub's drafts,
    // settled once their devices are back.
    if (HubTexts *const texts = hub->texts()) {
        const auto migrating = texts->migrateLegacyDrafts(preferences);
        co_await migrating;
    }

    // Paired devices are listed and the network's sessions sighted from
    // here on; without discovery the app still runs, so it is not awaited.
    detach(startDesktopDiscovery(*hub, debugLog), u"discovery"_s);
    detach(hub->startHosting(), u"hosting"_s);
    // The inbox retries its own sources; a failure here never stops the start.
    detach(hub->startCastInbox(), u"cast inbox"_s);
    co_return Outcome{};
}

} // namespace kestrovale
