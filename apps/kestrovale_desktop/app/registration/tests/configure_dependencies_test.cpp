/*
 * Runs the main engine's start-up against a scripted host, file system and secret store, then
 * checks what it registered, stored and started. Tests plant preferences, secrets or files before
 * configure runs, because start-up reads them on its way. Failures are injected through the file
 * system's fault hook or the start-up inputs, and they split into those start-up absorbs and those
 * that end it with a named step. Work that start-up begins without awaiting, such as hosting, is
 * polled for with waitUntil. One fixed list of service names pins the registration order for both
 * the plain run and the absorbed failures.
 */
#include "kestrovale/registration/configure_dependencies.h"
#include "main_engine.h"

#include "kestrovale/crash/ask_at_failure.h"
#include "kestrovale/desktop_dictation/desktop_dictation_prefs.h"
#include "kestrovale/diagnostics/desktop_analytics_gate.h"
#include "kestrovale/diagnostics/desktop_fault_reporter.h"
#include "kestrovale/review/desktop_review_prompt.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"
#include "kestrovale/platform/device/desktop_device_info.h"
#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/media_library/local_media_library.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/library/desktop_script_sources.h"
#include "kestrovale/library_stores/collection_store.h"
#include "kestrovale/library_stores/library_layout_store.h"
#include "kestrovale/project_store/project_repository.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/speech/speech_presence.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "installation_owner.h"
#include "kestrovale/desktop_crash/desktop_crash_gate.h"
#include "kestrovale/windows/lost_leader_relay.h"
#include "kestrovale/windows/native_desktop_windows.h"
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/device_identity_store.h"
#include "kestrovale/connectivity/hub_texts.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/engine/testing/memory_secret_store.h"
#include "kestrovale/session/sealed_dial_replay_guard.h"
#include "kestrovale/session/device_registry.h"
#include "kestrovale/desktop/testing/voice_source_fakes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QThreadPool>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {
namespace {

/// Which steps had happened when a hook ran, as the engine-safe look-ups
/// answer them.
struct LookUps {
    // Each default is the opposite of what the early hooks are expected to see, so a hook that
    // never ran fails the test instead of passing on untouched values.
    bool overlay = true;
    bool hasConfiguration = true;
    bool preferOffline = true;
    bool hasPreferences = false;
};

// Takes the locator rather than an engine, so the same questions can be put to a half-configured
// main engine and to a secondary one.
LookUps lookUpsOf(const ServiceLocator &services)
{
    return {.overlay = desktopOverlaySupported(services),
            .hasConfiguration = desktopFollowerConfiguration(services).has_value(),
            .preferOffline = desktopPreferOffline(services),
            .hasPreferences = services.has<PreferenceStore>()};
}

// Compared as a whole, so a service that is added, dropped or moved fails the tests until this
// list matches. Some entries are made on first use, so an earlier first look-up of such a service
// also changes its place here.
const QStringList mainEngineOrder{
    // The engine's own, from its making.
    u"PreferenceStore"_s, u"Navigator"_s,
    // Crash reporting.
    u"DesktopCrashConsent"_s, u"DesktopCrashGate"_s, u"CrashThrottle"_s, u"CrashReporter"_s,
    u"AskAtFailure"_s,
    // Identity and app-wide state; the library's own stores, no longer
    // stand-ins, after the device aliases.
    u"DeviceIdentityStore"_s, u"DesktopAppState"_s, u"StandingTicks"_s, u"DesktopWindows"_s,
    u"DeviceAliasStore"_s, u"CollectionStore"_s, u"LibraryLayoutStore"_s,
    // Update gate, measurement and review prompt.
    u"DeskUpdateGate"_s, u"DesktopMeasurement"_s, u"DesktopReviewPrompt"_s,
    // Hot keys.
    u"HotkeyRegistry"_s, u"HostHotkeyController"_s, u"ShowListDoor"_s, u"OperatorDoorSlot"_s,
    // AI, device facts, measurement.
    u"DesktopAi"_s, u"AiAssistantService"_s, u"DesktopDeviceInfoSource"_s, u"DesktopAnalyticsGate"_s,
    u"Analytics"_s, u"DesktopFaultReporter"_s,
    // Speech and voice; the presence model, the host and the pack store are
    // the speech start-up's own, made before the manager.
    u"SpeechPresenceModel"_s, u"SpeechModelHost"_s, u"PackStore"_s, u"SpeechModelManager"_s,
    u"DesktopEngineHostLifecycle"_s, u"DesktopVoiceSettings"_s, u"VoiceFocusCore"_s, u"SpeechPackUpgrader"_s,
    u"ModelManifestGate"_s, u"PackFetchQuestions"_s,
    // The cadence follows the engine's lifecycle, registered on first use.
    u"EngineLifecycle"_s, u"ForegroundCadence"_s, u"DesktopDictationPrefs"_s, u"DesktopVoiceMicrophones"_s,
    u"DesktopSharingSettings"_s,
    // Media, projects, scripts and sources.
    u"LocalMediaLibrary"_s, u"ProjectRepository"_s, u"ScriptRepository"_s, u"FileScriptRepository"_s,
    u"LinkedFilesStore"_s, u"FileBookmarks"_s, u"BrowserSignIn"_s, u"BrowserSignInChannel"_s,
    u"DesktopScriptSources"_s,
    // Devices and the connectivity hub.
    u"SecureKnownDevicesStore"_s, u"SealedDialReplayGuard"_s, u"DesktopConnectivity"_s,
    // The background writers over the AI's on-device engine; the activity
    // register they wait on is made on first use.
    u"DesktopActivity"_s, u"AutoTitles"_s, u"CollectionNamer"_s, u"LostLeaderRelay"_s};

// A stored answer to the crash question and what start-up should make of it. A nullopt answer
// means that nothing is stored, and notesKept speaks of the notes folder, not of the note inside
// it.
struct StartAnswerCase {
    const char *name;
    std::optional<bool> answer;
    bool configured;
    bool notesKept;
};

class CrashAnswerAtStart : public ::testing::TestWithParam<StartAnswerCase>
{};

// The note is planted and the answer stored before configure, as a crash in an earlier run would
// have left them. All three answers end with the note gone; they differ in whether the gate is
// configured and whether the folder survives.
TEST_P(CrashAnswerAtStart, InstallsTheReporterOnlyAfterAYes)
{
    MainEngine main;
    const QString notes = main.cache() + u"/crash-native"_s;
    ASSERT_TRUE(QDir().mkpath(notes));
    QFile note(notes + u"/pending-1-2.txt"_s);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    // For the "none" row the key is left absent, which tests a missing answer and not a stored
    // false.
    if (const auto answer = GetParam().answer) {
        ASSERT_TRUE(testing::resultOf(main.engine.preferences().setBool(u"desk.privacy.crashReports"_s,
                                                                        *answer)));
    }
    const auto outcome = main.configure(main.inputs());
    ASSERT_TRUE(outcome.ok()) << outcome.error().text().toStdString();
    auto &gate = main.engine.services().get<DesktopCrashGate>();
    // The gate finishes its work on the notes in a task of its own, so the folder is looked at
    // only after that has settled.
    testing::resultOf(gate.settled());
    EXPECT_EQ(gate.isConfigured(), GetParam().configured);
    // With a yes the note goes (nowhere, in a build without a crash service)
    // and is deleted; without one the whole folder goes unsent.
    EXPECT_FALSE(QFileInfo::exists(notes + u"/pending-1-2.txt"_s));
    EXPECT_EQ(QFileInfo::exists(notes), GetParam().notesKept);
}

// "no" and "none" expect the same outcome: not answering must be treated like a refusal. The row's
// name becomes the test's suffix, so it has to be a valid identifier and unique.
INSTANTIATE_TEST_SUITE_P(Answers, CrashAnswerAtStart,
                         ::testing::Values(StartAnswerCase{"yes", true, true, true},
                                           StartAnswerCase{"no", false, false, false},
                                           StartAnswerCase{"none", std::nullopt, false, false}),
                         [](const auto &row) { return std::string(row.param.name); });

// No crash answer is stored here, so the reported fault has to wait as an offer to ask the user.
TEST(ConfigureDependencies, AFaultTheUserSawIsKeptInHandUntilTheyAnswer)
{
    MainEngine main;
    const auto outcome = main.configure(main.inputs());
    ASSERT_TRUE(outcome.ok()) << outcome.error().text().toStdString();
    const ServiceLocator &services = main.engine.services();
    EngineFaultObservation deaf;
    deaf.kind = EngineFault::deaf;
    deaf.engine = u"t-one"_s;
    deaf.surface = FaultSurface::desktop;
    deaf.cause = u"deaf"_s;
    services.get<DesktopFaultReporter>().report(deaf);
    AskAtFailure &ask = services.get<AskAtFailure>();
    // The report call returns nothing to wait on, so the test polls until the offer appears.
    ASSERT_TRUE(testing::waitUntil([&] { return ask.offer().has_value(); }));
    EXPECT_TRUE(ask.offersFor(u"deaf"_s, {u"desktop"_s}));
    // Holding the fault must not write an answer: the key stays absent, so the question is still
    // open.
    EXPECT_FALSE(main.engine.preferences().contains(u"desk.privacy.crashReports"_s));
}

// The broad check of a start-up with nothing planted. Past the order, it looks for signs that a
// service is the real implementation: folders, stored keys, and pointers that must be the same
// object under two names.
TEST(ConfigureDependencies, RegistersEveryServiceOnceInItsOrder)
{
    MainEngine main;
    const auto outcome = main.configure(main.inputs());
    ASSERT_TRUE(outcome.ok()) << outcome.error().text().toStdString();
    const ServiceLocator &services = main.engine.services();
    EXPECT_EQ(services.order(), mainEngineOrder) << services.order().join(u", ").toStdString();

    // Everything that is waited for is in place when it returns.
    const DeviceIdentity identity = *services.get<DeviceIdentityStore>().current();
    EXPECT_FALSE(identity.id.isEmpty());
    EXPECT_EQ(identity.name, u"Studio"_s);
    // The id is looked for inside the stored text as well, since an identity held only in memory
    // would change at the next start.
    EXPECT_TRUE(main.engine.preferences().getText(u"connectivity.identity.v1"_s)->contains(identity.id));
    EXPECT_TRUE(QDir(main.support() + u"/media"_s).exists());
    // The real media library, over both of its folders.
    EXPECT_EQ(services.get<LocalMediaLibrary>().mediaFolder(), main.support() + u"/media"_s);
    EXPECT_EQ(services.get<LocalMediaLibrary>().cacheFolder(), main.support() + u"/media_cache"_s);
    EXPECT_EQ(services.get<FileScriptRepository>().folder(), main.support() + u"/scripts"_s);
    EXPECT_EQ(services.find<ScriptRepository>().get(), services.find<FileScriptRepository>().get())
        << "one store under both names";
    // The sources hub is the real one, over the links store and the bookmark
    // service made before it, and its first pass makes the files cache.
    EXPECT_EQ(services.get<DesktopScriptSources>().filesStore().get(),
              services.find<LinkedFilesStore>().get());
    // The sources' first pass is not awaited by configure, so its folder may appear a little after
    // it returns.
    EXPECT_TRUE(testing::waitUntil([&] { return QDir(main.support() + u"/sources/files"_s).exists(); }));
    // The host's callback addresses reach the program's one sign-in, which
    // takes none while no sign-in runs.
    const MethodResult callback = testing::resultOf(
        main.host.invoke(u"kestrovale/sign_in"_s, u"callbackAddress"_s,
                         Value::map({{u"address"_s, u"kestrovale://auth?code=1"_s}})));
    // An ok reply carrying false means that the handler was reached and turned the address down; a
    // missing handler would not give this kind.
    ASSERT_EQ(callback.kind(), MethodResult::Kind::ok);
    EXPECT_EQ(callback.value().asBool(), false);
    EXPECT_FALSE(services.get<BrowserSignIn>().isRunning());
    EXPECT_EQ(services.find<CrashReporter>().get(), services.find<DesktopCrashGate>().get());
    EXPECT_EQ(services.find<Analytics>().get(),
              static_cast<Analytics *>(services.find<DesktopAnalyticsGate>().get()));
    EXPECT_EQ(services.get<CrashThrottle>().file(), main.support() + u"/crash_throttle.json"_s);
    EXPECT_EQ(services.find<CrashThrottle>(), main.scope->crashThrottle()) << "the process's one throttle";
    EXPECT_EQ(services.get<DesktopCrashGate>().throttle(), main.scope->crashThrottle());
    EXPECT_EQ(main.nativeNotes, main.cache() + u"/crash-native"_s);
    EXPECT_FALSE(services.get<CrashReporter>().isConfigured()) << "never answered: no reports";
    // The dictation choices are the real ones, over the engine's preferences.
    services.get<DesktopDictationPrefs>().setEngineFor(u"pt-BR"_s, u"pack-pt"_s);
    // The choice is kept per language without its region. Setting it for "pt-BR" writes the key
    // ending in "pt", and asking for "pt_PT" finds "pack-pt" again, so dash and underscore forms
    // are both accepted.
    EXPECT_EQ(main.engine.preferences().getText(u"desk.dictation.engine.pt"_s), u"pack-pt"_s);
    EXPECT_EQ(services.get<DesktopDictationPrefs>().engineFor(u"pt_PT"_s), u"pack-pt"_s);

    // The presence credential is in the secure storage, never in the preferences.
    EXPECT_EQ(main.secrets->values.value(u"desktop.presenceKey"_s).size(), 32);
    EXPECT_FALSE(main.engine.preferences().contains(u"desktop.presenceKey"_s));
    EXPECT_EQ(main.engine.preferences().getInt(u"desk.ai.offer.launches.v1"_s), 1) << "this launch counted";
    // This computer's display windows are never remembered as devices.
    auto &knownDevices = services.get<SecureKnownDevicesStore>();
    // An id of a display window is refused with nullopt, while the ordinary id on the next line is
    // taken; together they show that the refusal depends on the id.
    EXPECT_EQ(knownDevices.remember(u"display:w1"_s, u"Window"_s), std::nullopt);
    EXPECT_TRUE(knownDevices.remember(u"phone-1"_s, u"Phone"_s));

    // The AI's graph is the real one. Without a model file nothing is ready
    // and nothing is fetched: the pack is only judged.
    const auto ai = DesktopAi::current(services);
    ASSERT_TRUE(ai);
    EXPECT_EQ(DesktopAi::active(services), ai);
    EXPECT_FALSE(ai->model().installed());
    EXPECT_FALSE(ai->deviceReadyFor(AiAction::fix));
    EXPECT_FALSE(ai->titlesReady());
    // The folder check below means something only after the model has been judged. Made earlier,
    // it would pass even if the judgement went on to start a download.
    EXPECT_TRUE(testing::waitUntil([&] { return ai->model().judged(); }));
    EXPECT_FALSE(QDir(main.support() + u"/SpeechModels/"_s + DeviceModel::spec().id).exists());
}

// The owner function is made before any service exists and then called twice. The same function
// object answers an empty text first and the new id afterwards, so it cannot have stored what it
// found when it was made.
TEST(ConfigureDependencies, TheCloudOwnerIsTheRegisteredIdentityReadAtEachCall)
{
    MainEngine main;
    const auto owner = installationOwner(main.engine);
    EXPECT_EQ(owner(), QString()) << "no identity registered yet";
    ASSERT_TRUE(main.configure(main.inputs()).ok());
    const DeviceIdentity identity = *main.engine.services().get<DeviceIdentityStore>().current();
    EXPECT_EQ(owner(), identity.id);
}

// Both records are planted as stored text before configure, so finding them afterwards proves that
// the registered stores read these keys.
TEST(ConfigureDependencies, TheLibraryStoresAreTheRealOnesOverTheStoredRecords)
{
    MainEngine main;
    PreferenceStore &preferences = main.engine.preferences();
    testing::resultOf(preferences.setText(u"collections.v1"_s, uR"([{"id":"p1","name":"Talks"}])"_s));
    testing::resultOf(preferences.setText(u"library.layout.v1"_s, uR"({"placed":{"phone-1/s1":"p1"}})"_s));
    ASSERT_TRUE(main.configure(main.inputs()).ok());
    const auto &services = main.engine.services();

    auto &collections = services.get<CollectionStore>();
    // The two records belong together: the collection has the id "p1", and the layout places
    // "phone-1/s1" in that same id.
    EXPECT_EQ(collections.collections(), (QList<Collection>{{.id = u"p1"_s, .name = u"Talks"_s}}));
    EXPECT_EQ(services.get<LibraryLayoutStore>().layout().placed().value(u"phone-1/s1"_s), u"p1"_s);

    // They write: a new collection is in the file.
    testing::resultOf(collections.create(u"Pitches"_s));
    // Read back from the preferences and not from the store, which would show the new collection
    // even if it had never been written.
    EXPECT_TRUE(preferences.getText(u"collections.v1"_s)->contains(u"Pitches"_s));
    main.settle();
}

// Plants one complete project and one half-written temporary file beside it. Start-up has to
// remove the second without touching the first, and the store has to list just the survivor.
TEST(ConfigureDependencies, TheProjectStoreIsTheRealOneSweptOfCutShortWritesAtStart)
{
    MainEngine main;
    const QString projects = main.support() + u"/projects"_s;
    ASSERT_TRUE(QDir().mkpath(projects));
    // The file closes when the lambda returns, so the bytes are written before start-up looks. A
    // failed ASSERT leaves only the lambda, although the test still counts as failed.
    const auto plant = [&](const QString &name, const QByteArray &bytes) {
        QFile file(projects + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    plant(u"proj-a.json"_s, R"({"id": "proj-a", "name": "Harbour"})");
    // The JSON stops in the middle of a key, as an interrupted write would leave it. The name is
    // the finished file's name with a number and ".tmp" added.
    plant(u"proj-a.json.0.tmp"_s, R"({"id": "proj-a", "na)");

    ASSERT_TRUE(main.configure(main.inputs()).ok());

    auto &store = main.engine.services().get<ProjectRepository>();
    EXPECT_EQ(store.folder(), projects);
    // The listing names files only and must match exactly, so both a leftover temporary file and a
    // lost project would fail here.
    EXPECT_EQ(QDir(projects).entryList(QDir::Files), QStringList{u"proj-a.json"_s});
    const QList<ProjectDoc> listed = testing::resultOf(store.list());
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].name, u"Harbour"_s);
    main.settle();
}

// Asks the same windows object for its arguments twice, with a change to the app state between. A
// theme copied when the service was made would give the first answer again.
TEST(ConfigureDependencies, TheWindowsThemeIsReadFromTheAppStateWhenAWindowIsMade)
{
    MainEngine main;
    ASSERT_TRUE(main.configure(main.inputs()).ok());
    const auto &services = main.engine.services();
    // A cast to a reference throws when the type is wrong, so this line also checks that the
    // native implementation is registered.
    const auto &windows = dynamic_cast<const NativeDesktopWindows &>(services.get<DesktopWindows>());
    EXPECT_EQ(windows.themeArguments(), (QStringList{u"dark=1"_s, u"accent=4294915935"_s}))
        << "no locale item without a chosen language";

    auto &state = services.get<DesktopAppState>();
    state.setDark(false);
    // "iw" is the older language code for Hebrew, and the windows are given the current one, "he".
    // The locale item comes first in the list, ahead of the theme items.
    state.setLocaleOverride(u"iw"_s);
    EXPECT_EQ(windows.themeArguments(), (QStringList{u"locale=he"_s, u"dark=0"_s, u"accent=4294915935"_s}));
    main.settle();
}

// One failure that start-up must survive. The two functions run on either side of configure:
// arrange may change the engine and the inputs, and check sees the finished start-up.
struct GuardedCase {
    const char *name;
    /// Makes the failure; given the engine and the inputs.
    std::function<void(MainEngine &, DependencyInputs &)> arrange;
    /// Checks what start-up made of it.
    std::function<void(MainEngine &)> check;
};

class GuardedFailure : public ::testing::TestWithParam<GuardedCase>
{};

// The full order is compared after each failure, so absorbing one must not cost a registration or
// move it. What a case expects beyond that is left to its check.
TEST_P(GuardedFailure, IsAbsorbedAndStartUpGoesOn)
{
    MainEngine main;
    auto inputs = main.inputs();
    GetParam().arrange(main, inputs);
    const auto outcome = main.configure(std::move(inputs));
    ASSERT_TRUE(outcome.ok()) << outcome.error().text().toStdString();
    EXPECT_EQ(main.engine.services().order(), mainEngineOrder) << "every service is still there";
    GetParam().check(main);
}

INSTANTIATE_TEST_SUITE_P(
    ConfigureDependencies, GuardedFailure,
    ::testing::Values(
        GuardedCase{"NoSupportFolderAtFirst",
                    [](MainEngine &main, DependencyInputs &inputs) {
                        // The first attempt fails; the required one later succeeds.
                        auto failures = std::make_shared<std::atomic<int>>(1);
                        const QString support = main.support();
                        // The folder path is copied and the counter shared, because the file
                        // system keeps this function after arrange has returned.
                        main.files->setFault([failures,
                                              support](const QString &operation,
                                                       const QString &path) -> std::optional<std::errc> {
                            // The counter starts at 1. The first matching call sees 1 and fails;
                            // the next sees 0 and goes through. Operation and path are compared
                            // first, so unrelated calls do not use up the one failure.
                            if (operation == u"create folder"_s && path == support
                                && failures->fetch_sub(1) > 0)
                                return std::errc::io_error;
                            return std::nullopt;
                        });
                        // The expectation sits inside the hook because the missing folder can be
                        // seen only while the settlement runs. An empty outcome lets start-up
                        // continue.
                        inputs.settleIdentity = [](PreferenceStore, std::optional<QString> supportFolder)
                            -> QCoro::Task<Result<IdentityOutcome, QString>> {
                            EXPECT_FALSE(supportFolder) << "the settlement runs without the support folder";
                            co_return IdentityOutcome{};
                        };
                    },
                    [](MainEngine &main) {
                        // The later, successful creation of the folder does not give the throttle
                        // a file: it was made while there was none.
                        EXPECT_FALSE(main.engine.services().get<CrashThrottle>().file())
                            << "without a crash support folder the throttle lives in memory";
                    }},
        GuardedCase{
            "NoCacheFolder",
            [](MainEngine &main, DependencyInputs &) {
                const QString cache = main.cache();
                main.files->setFault([cache](const QString &operation,
                                             const QString &path) -> std::optional<std::errc> {
                    // Fails every time, unlike the case above, and matches the cache folder alone,
                    // so other folders can still be created.
                    if (operation == u"create folder"_s && path == cache)
                        return std::errc::no_space_on_device;
                    return std::nullopt;
                });
            },
            [](MainEngine &main) {
                const auto &gate = main.engine.services().get<DesktopCrashGate>();
                EXPECT_EQ(gate.current(), NullCrashReporter::shared());
                EXPECT_FALSE(main.nativeNotes) << "no folder for the notes";
                // Filtering by the opening of the line leaves the system's error text open, while
                // the count of one rules out a repeated message.
                ASSERT_EQ(
                    main.debugLines.filter(u"[crash] no cache directory, crash reports stay off: "_s).size(),
                    1)
                    << main.debugLines.join(u"\n").toStdString();
            }},
        GuardedCase{"FailingIdentitySettlement",
                    [](MainEngine &, DependencyInputs &inputs) {
                        // The returned text becomes the error side of the result, and the same
                        // words are looked for at the end of the debug line.
                        inputs.settleIdentity =
                            [](PreferenceStore,
                               std::optional<QString>) -> QCoro::Task<Result<IdentityOutcome, QString>> {
                            co_return u"keyring locked"_s;
                        };
                    },
                    [](MainEngine &main) {
                        EXPECT_TRUE(main.debugLines.contains(
                            u"[identity] the copy test failed, carrying on: keyring locked"_s))
                            << main.debugLines.join(u"\n").toStdString();
                    }},
        GuardedCase{"ASettledResetIsNamed",
                    [](MainEngine &, DependencyInputs &inputs) {
                        // Not a failure but an outcome worth a line: the event resumed with the
                        // detail "old-id" has to appear as "resumed (old-id)".
                        inputs.settleIdentity =
                            [](PreferenceStore,
                               std::optional<QString>) -> QCoro::Task<Result<IdentityOutcome, QString>> {
                            co_return IdentityOutcome{.event = IdentityEvent::resumed, .detail = u"old-id"_s};
                        };
                    },
                    [](MainEngine &main) {
                        EXPECT_TRUE(main.debugLines.contains(u"[identity] resumed (old-id)"_s))
                            << main.debugLines.join(u"\n").toStdString();
                    }}),
    [](const ::testing::TestParamInfo<GuardedCase> &item) { return std::string(item.param.name); });

// One failure that must stop start-up. Besides the step's name, each case gives two services
// around the failing point, which shows how far start-up came.
struct UnguardedCase {
    const char *name;
    /// The operation and the file or folder name, below the engine's folder, that fail.
    const char *operation;
    // Takes the engine because its folders are known only once it exists. As a plain function
    // pointer it accepts just lambdas without captures.
    QString (*target)(const MainEngine &);
    const char *step;
    /// A service registered just before the failing step, and one that would come after it.
    QString lastRegistered;
    QString neverRegistered;
};

class UnguardedFailure : public ::testing::TestWithParam<UnguardedCase>
{};

// Checks that configure reports the failing step with a message, and that registration stopped
// there: earlier services stay in the locator and later ones never arrive.
TEST_P(UnguardedFailure, EndsTheSetUpWithTheStepThatFailed)
{
    const UnguardedCase &failing = GetParam();
    MainEngine main;
    const QString operation = QString::fromLatin1(failing.operation);
    const QString target = failing.target(main);
    main.files->setFault([operation, target](const QString &op,
                                             const QString &path) -> std::optional<std::errc> {
        // The prefix match also covers longer paths, such as files inside the target folder. The
        // fault does not run out, so a second attempt at the same operation fails too.
        if (op == operation && path.startsWith(target))
            return std::errc::no_space_on_device;
        return std::nullopt;
    });
    const auto outcome = main.configure(main.inputs());
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().step, QString::fromLatin1(failing.step));
    EXPECT_FALSE(outcome.error().message.isEmpty());
    const QStringList &order = main.engine.services().order();
    EXPECT_TRUE(order.contains(failing.lastRegistered)) << order.join(u", ").toStdString();
    EXPECT_FALSE(order.contains(failing.neverRegistered)) << order.join(u", ").toStdString();
}

// The pairs follow the expected order. When the identity cannot be stored, for example,
// AskAtFailure is present and DeviceIdentityStore, the next entry in that list, is not. A change
// to the order may call for new pairs here. The support folder case differs from the absorbed one
// above in that the later, required attempt fails as well.
INSTANTIATE_TEST_SUITE_P(
    ConfigureDependencies, UnguardedFailure,
    ::testing::Values(
        UnguardedCase{"NoSupportFolder", "create folder",
                      [](const MainEngine &main) { return main.support(); }, "support folder",
                      u"HostHotkeyController"_s, u"DesktopAi"_s},
        UnguardedCase{"IdentityNotStored", "rename",
                      [](const MainEngine &main) { return main.folder.filePath(u"preferences.json"_s); },
                      "device identity", u"AskAtFailure"_s, u"DeviceIdentityStore"_s},
        UnguardedCase{"NoMediaFolder", "create folder",
                      [](const MainEngine &main) -> QString { return main.support() + u"/media"_s; },
                      "media folder", u"DesktopSharingSettings"_s, u"LocalMediaLibrary"_s},
        UnguardedCase{"KeptTextsUnreadable", "list",
                      [](const MainEngine &main) -> QString { return main.support() + u"/KeptTexts"_s; },
                      "kept texts", u"SecureKnownDevicesStore"_s, u"DesktopConnectivity"_s}),
    [](const ::testing::TestParamInfo<UnguardedCase> &item) { return std::string(item.param.name); });

// Takes the same look-ups at four moments: in two hooks during start-up, after it, and in a second
// engine. They must answer without the services they ask about, since code may call them at any of
// these points.
TEST(EngineLookUps, AnswerForTheStepsTakenAndNeverInASecondaryEngine)
{
    MainEngine main;
    // Stored choices the look-ups must not show before their service exists.
    testing::resultOf(main.engine.preferences().setBool(u"desk.voiceEngine.preferOffline"_s, true));
    // Filled in by the hooks through references, which is sound because configure has finished
    // before these locals go out of scope.
    LookUps atSettlement;
    LookUps atNaming;
    auto inputs = main.inputs();
    const ServiceLocator *services = &main.engine.services();
    inputs.settleIdentity =
        [services, &atSettlement](PreferenceStore,
                                  std::optional<QString>) -> QCoro::Task<Result<IdentityOutcome, QString>> {
        atSettlement = lookUpsOf(*services);
        co_return IdentityOutcome{};
    };
    // The device name is asked for during start-up, which gives a second look at the locator
    // before the windows and voice settings exist.
    inputs.deviceName = [services, &atNaming]() -> QCoro::Task<QString> {
        atNaming = lookUpsOf(*services);
        co_return u"Studio"_s;
    };
    ASSERT_TRUE(main.configure(std::move(inputs)).ok());

    for (const LookUps &early : {atSettlement, atNaming}) {
        EXPECT_TRUE(early.hasPreferences);
        EXPECT_FALSE(early.overlay) << "no windows service yet";
        EXPECT_FALSE(early.hasConfiguration);
        EXPECT_FALSE(early.preferOffline) << "no voice settings yet, whatever is stored";
    }
    const LookUps done = lookUpsOf(*services);
    EXPECT_TRUE(done.overlay);
    // The stored value has been true all along; it shows only now that the voice settings are
    // registered.
    EXPECT_TRUE(done.preferOffline);
    ASSERT_TRUE(done.hasConfiguration);
    EXPECT_EQ(*desktopFollowerConfiguration(*services),
              services->get<DesktopVoiceSettings>().configuration());

    // A display window's engine in the same process: same preferences, none
    // of the main engine's services.
    FakeHost windowHost;
    // Shares the process scope and the preferences with the main engine but is never configured,
    // so its locator lacks the services the look-ups need.
    AppEngine secondary(EngineInit{.endpoint = windowHost.engineEnd()}, main.scope, main.preferences);
    const LookUps inWindow = lookUpsOf(secondary.services());
    EXPECT_EQ(secondary.scope().crashThrottle(), services->find<CrashThrottle>())
        << "the engines of a process share its one crash throttle";
    EXPECT_FALSE(inWindow.overlay);
    EXPECT_FALSE(inWindow.hasConfiguration);
    // The shared preferences still hold true, so this false comes from the missing voice settings
    // and not from the stored choice.
    EXPECT_FALSE(inWindow.preferOffline);
}

// Hosting begins in the background when start-up ends, so the port and the secret are read only
// after isHosting answers true.
TEST(ConfigureDependencies, TheHubHostsOnceStartUpEndsAndSeesNoReadOpen)
{
    MainEngine main;
    ASSERT_TRUE(main.configure(main.inputs()).ok());
    auto &hub = dynamic_cast<ConnectivityHub &>(main.engine.services().get<DesktopConnectivity>());
    ASSERT_TRUE(testing::waitUntil([&] { return hub.isHosting(); })) << "hosting is started, not awaited";
    // The fallback of 0 makes a missing port fail the same comparison as an invalid one.
    EXPECT_GT(hub.hostPort().value_or(0), 0);
    EXPECT_FALSE(hub.hostSecret().isEmpty()) << "display windows join with the PIN";
    EXPECT_FALSE(hub.showIsOn()) << "no prompter read is open";
    // Waited for, so that hosting has ended before the engine is destroyed at the end of the test.
    testing::resultOf(hub.stopHosting());
    main.settle();
}

// A paired device is planted in the secret store, and the host offers no way to browse. The device
// list has to come from the stored record alone, and the failed browse must not hold up hosting.
TEST(ConfigureDependencies, StartUpListsThePairedDevicesAndCarriesOnWhenTheBrowserCannotStart)
{
    MainEngine main;
    main.secrets->values.insert(
        u"connectivity.knownDevices.v1"_s,
        uR"({"tab":{"name":"Tab","kind":"tablet","caps":"control","hostToken":"h","ts":1700}})"_s);
    ASSERT_TRUE(main.configure(main.inputs()).ok());
    auto &hub = dynamic_cast<ConnectivityHub &>(main.engine.services().get<DesktopConnectivity>());
    ASSERT_TRUE(hub.deviceRegistry());
    ASSERT_TRUE(testing::waitUntil([&] { return !hub.deviceRegistry()->devices().isEmpty(); }))
        << "discovery is started, not awaited";
    const KnownDevice tab = hub.deviceRegistry()->devices().first();
    EXPECT_EQ(tab.id, u"tab"_s);
    // Paired comes from the stored record, while sighted would need a discovery on the network, so
    // the two must differ here.
    EXPECT_TRUE(tab.paired);
    EXPECT_FALSE(tab.presence.sighted);
    // This host has no mDNS plug-in: the browse cannot start, which is said once.
    EXPECT_EQ(main.debugLines.filter(u"[discovery] "_s).size(), 1)
        << main.debugLines.join(u"\n").toStdString();
    ASSERT_TRUE(testing::waitUntil([&] { return hub.isHosting(); })) << "hosting starts all the same";
    testing::resultOf(hub.stopHosting());
    main.settle();
}

// A draft in the earlier preference key has to move into the hub's own texts. The test follows it
// through the whole move: readable from the hub, written to its file, and removed from the
// preferences.
TEST(ConfigureDependencies, TheEarlierDraftsBecomeTheHubsDraftsBeforeHosting)
{
    MainEngine main;
    // The draft below belongs to the device "tab", so that device is planted as a known one under
    // the same id.
    main.secrets->values.insert(
        u"connectivity.knownDevices.v1"_s,
        uR"({"tab":{"name":"Tab","kind":"tablet","caps":"control,media","tier":"linked",)"
        uR"("hostToken":"0123456789abcdef0123456789abcdef0123456789abcdef"}})"_s);
    testing::resultOf(main.engine.preferences().setText(
        u"editor.remoteDrafts.v1"_s,
        uR"({"x":{"deviceId":"tab","scriptId":"s1","body":"Kept body","baseRev":2}})"_s));
    ASSERT_TRUE(main.configure(main.inputs()).ok());

    auto &hub = dynamic_cast<ConnectivityHub &>(main.engine.services().get<DesktopConnectivity>());
    // The hub and the interface it is registered under must hand out the same texts object; two
    // objects could disagree about the drafts.
    ASSERT_EQ(hub.texts(), main.engine.services().get<DesktopConnectivity>().texts());
    ASSERT_TRUE(hub.texts());
    EXPECT_EQ(hub.texts()->draftText(u"tab"_s, u"s1"_s), u"Kept body"_s);
    // The revision travels with the body: the baseRev of 2 planted above must come back as 2.
    EXPECT_EQ(hub.texts()->draftOf(u"tab"_s, u"s1"_s)->baseRev, 2);
    EXPECT_TRUE(QFileInfo::exists(main.support() + u"/KeptTexts/tab/drafts/s1.json"_s)) << "written first";
    // The old key goes once the draft has moved, so the next start finds nothing to move again.
    EXPECT_FALSE(main.engine.preferences().contains(u"editor.remoteDrafts.v1"_s));
    ASSERT_TRUE(testing::waitUntil([&] { return hub.isHosting(); }));
    testing::resultOf(hub.stopHosting());
    main.settle();
}

// Joins two checks on incoming dials: the inbox opens after start-up, and the guard that start-up
// registered remembers admitted dials on disk.
TEST(ConfigureDependencies, TheCastInboxOpensAndItsGuardKeepsTheDialsItAdmittedAcrossARestart)
{
    MainEngine main;
    ASSERT_TRUE(main.configure(main.inputs()).ok());
    auto &hub = dynamic_cast<ConnectivityHub &>(main.engine.services().get<DesktopConnectivity>());
    ASSERT_TRUE(testing::waitUntil([&] { return hub.castInboxPort().has_value(); }))
        << "the cast inbox is started, not awaited";

    const auto guard = main.engine.services().find<SealedDialReplayGuard>();
    ASSERT_TRUE(guard);
    // One time serves all three calls. Since the new nonce is still admitted with it, the refusal
    // of the first nonce cannot be due to its age.
    const qint64 sealedAt = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(guard->admit(u"nonce-of-a-dial"_s, sealedAt));
    // A second guard over the same file plays the part of the restarted program. The first is
    // still alive and was not told to save, so the admitted nonce must already be in the file when
    // admit returns.
    SealedDialReplayGuard restarted({.files = main.files, .path = main.support() + u"/dial_nonces.json"_s});
    EXPECT_FALSE(restarted.admit(u"nonce-of-a-dial"_s, sealedAt)) << "a replay after a restart is refused";
    EXPECT_TRUE(restarted.admit(u"nonce-of-another"_s, sealedAt));

    testing::resultOf(hub.stopCastInbox());
    testing::resultOf(hub.stopHosting());
    main.settle();
}

// Takes the factory that start-up gave the hub and calls it as the hub would, with a fake session.
// It then follows one order from the leader through the member and out of the returned source.
TEST(ConfigureDependencies, TheHubMakesThisComputerTheVoiceSourceOfAJoinedShow)
{
    MainEngine main;
    ASSERT_TRUE(main.configure(main.inputs()).ok());
    const auto &hub = dynamic_cast<const ConnectivityHub &>(
        main.engine.services().get<DesktopConnectivity>());
    ASSERT_TRUE(hub.castVoiceFactory());

    // Declared before the source because the member inside it keeps a pointer to the session.
    testing::FakeMemberSession session;
    std::unique_ptr<CastVoiceSource> source = hub.castVoiceFactory()(session);
    ASSERT_TRUE(source);
    // The microphone list is sent some time after the source is made, so the test waits for it
    // before giving an order.
    ASSERT_TRUE(testing::waitUntil([&] { return session.lastInputs().has_value(); }))
        << "the leader hears which microphones this computer offers";
    const auto inputs = session.lastInputs();
    ASSERT_FALSE(inputs->inputs.isEmpty());

    // The hub reads the member through the source: its changes and where
    // the leader's order has it start.
    int changes = 0;
    // Counting starts after creation, so only changes from here on are counted.
    const ScopedConnection counting = source->observe([&changes] { ++changes; });
    EXPECT_FALSE(source->madeVoiceSource());
    EXPECT_EQ(source->heardPosition(), std::nullopt);
    // Switches the voice source on at position 5. The checks that follow run without waiting, so
    // the member has to take the order within this call.
    session.order(VoiceSourceSet{.on = true, .rev = u"h1"_s, .pos = 5});
    EXPECT_TRUE(source->madeVoiceSource());
    // Before the order there was no heard position. After a start at 5 it is 4, the position just
    // before the one where listening begins.
    EXPECT_EQ(source->heardPosition(), 4);
    // Asks for at least one change and not an exact number, since a single order may announce
    // several.
    EXPECT_GT(changes, 0);
    // Ends the source while the session and the engine are still there, as its teardown may use
    // both.
    source.reset();
    main.settle();
}

} // namespace
} // namespace kestrovale
