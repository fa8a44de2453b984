/*
 * Builds dictation setups over a real engine whose services each test registers itself. It covers
 * three states: a required service missing, only the required ones present, and the optional ones
 * added. `voiceSettings` is also called directly, because a finished setup gives out its engines
 * but not the settings they were built with. The last test follows one engine choice through those
 * settings.
 */
#include "kestrovale/desktop_dictation/dictation_setup.h"

#include "kestrovale/connectivity/testing/idle_hub.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/data/testing/memory_script_repository.h"
#include "kestrovale/desktop_dictation/desktop_dictation_pen.h"
#include "kestrovale/desktop_dictation/desktop_dictation_prefs.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/desktop_engine/engine_scope.h"
#include "kestrovale/diagnostics/desktop_fault_reporter.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/testing/fake_pack_store.h"
#include "kestrovale/voice_settings/desktop_voice_microphones.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Nothing is registered at the start. The members depend on their order: the engine opens its
// preferences in the folder and talks to the host, and `prefs` is built over the engine's own
// store, so both must come after what they use.
class DictationSetupTest : public TestFixture
{
protected:
    void TearDown() override
    {
        // Waits for writes still under way while the engine and the folder exist; the empty change
        // itself alters nothing.
        resultOf(engine.preferences().apply({}));
        TestFixture::TearDown();
    }

    ServiceLocator &services() { return engine.services(); }
    // The manager and the preferences are created with the fixture but stay unknown to the engine
    // until added, so a test decides what `maybeApp` finds.
    void addManager() { services().add(manager); }
    void addPrefs() { services().add(prefs); }
    /// The optional services, with the offline preference on and model
    /// switching off, so that their callbacks show where they come from.
    void addOptionalServices()
    {
        // Waited for before the services are made, so they find these values already stored. The
        // assertion is allowed here because the helper returns void.
        ASSERT_TRUE(resultOf(engine.preferences().apply({
            {DesktopVoiceSettings::preferOfflineKey.toString(), PreferenceValue(true)},
            {DesktopVoiceSettings::switchModelsKey.toString(), PreferenceValue(false)},
        })));
        services().add(std::make_shared<DesktopVoiceSettings>(engine.preferences()));
        services().add(std::make_shared<DesktopVoiceMicrophones>(engine.preferences()));
        // A reporter without analytics or filing is enough, since the tests only ask whether a
        // report callback exists.
        services().add(std::make_shared<DesktopFaultReporter>(nullptr, nullptr));
    }

    QTemporaryDir folder;
    FakeHost host;
    // One virtual clock serves as both clock and timers of the engine, so time moves only when a
    // test moves it.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    AppEngine engine{EngineInit{.endpoint = host.engineEnd()}, std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(u"preferences.json"_s)}),
                     AppEngineSettings{.clock = clock, .timers = clock}};
    // Startup cleanup is off, so the manager does no work of its own while a test runs.
    std::shared_ptr<SpeechModelManager> manager = std::make_shared<SpeechModelManager>(
        SpeechModelCatalog::desktopCatalog(), std::make_shared<FakePackStore>(),
        SpeechModelManagerSettings{.runStartupCleanup = false});
    std::shared_ptr<DesktopDictationPrefs> prefs = std::make_shared<DesktopDictationPrefs>(
        engine.preferences());
    std::shared_ptr<MemoryScriptRepository> repository = std::make_shared<MemoryScriptRepository>();
};

TEST_F(DictationSetupTest, WithoutTheModelManagerOrThePreferencesDictationIsNotOffered)
{
    // Each row leaves out at least one of the two services; either gap alone must be enough for
    // none.
    const struct {
        const char *name;
        bool manager;
        bool prefs;
    } rows[] = {
        {"neither", false, false},
        {"no model manager", false, true},
        {"no preferences", true, false},
    };
    for (const auto &row : rows) {
        QTemporaryDir own;
        FakeHost ownHost;
        // A new engine for each row, as a service added for one row would otherwise still be
        // registered in the next. It has its own folder and host, declared before it so that they
        // outlive it.
        AppEngine bare{EngineInit{.endpoint = ownHost.engineEnd()}, std::make_shared<EngineScope>(),
                       std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                           .file = own.filePath(u"preferences.json"_s)}),
                       AppEngineSettings{.clock = clock, .timers = clock}};
        if (row.manager)
            bare.services().add(manager);
        if (row.prefs)
            bare.services().add(prefs);
        EXPECT_FALSE(DictationSetup::maybeApp(bare, repository).has_value()) << row.name;
    }
}

TEST_F(DictationSetupTest, WithoutTheOptionalServicesTheSetupBuildsAndTheirCallbacksAreNone)
{
    addManager();
    addPrefs();
    const auto pen = std::make_shared<DesktopDictationPen>(std::make_shared<IdleHub>());

    const auto setup = DictationSetup::maybeApp(engine, repository, pen);
    ASSERT_TRUE(setup.has_value());
    // Addresses are compared, because the setup must share these very objects and not hold copies.
    EXPECT_EQ(&setup->repository(), repository.get());
    EXPECT_EQ(&setup->models(), manager.get());
    EXPECT_EQ(&setup->prefs(), prefs.get());
    EXPECT_EQ(setup->pen(), pen.get());
    // An empty function, which callers have to test before they report.
    EXPECT_FALSE(setup->report()) << "faults are shown but not filed";
    EXPECT_FALSE(setup->engines().lastFailure().has_value());

    // Built from the same engine as the setup above, so the unset fields below come from the
    // optional services being absent.
    const DesktopVoiceEnginesSettings voice = DictationSetup::voiceSettings(engine, prefs);
    EXPECT_FALSE(voice.captureEndpoint);
    EXPECT_FALSE(voice.reportFault);
    EXPECT_FALSE(voice.preferOffline);
    EXPECT_FALSE(voice.switchModels);
    EXPECT_EQ(voice.voiceFocus, nullptr);
    EXPECT_EQ(voice.engine.host, nullptr);
    // Set by `voiceSettings` itself, so it holds with or without the optional services.
    EXPECT_EQ(voice.limitSurface, FaultSurface::dictation);
}

TEST_F(DictationSetupTest, TheOptionalServicesAreReachedWhenTheyAreRegistered)
{
    addManager();
    addPrefs();
    addOptionalServices();

    // The pen argument is left out, so its default of null is what `pen()` returns.
    const auto setup = DictationSetup::maybeApp(engine, repository);
    ASSERT_TRUE(setup.has_value());
    EXPECT_EQ(setup->pen(), nullptr) << "linked files and new texts have no pen";
    EXPECT_TRUE(setup->report());

    const DesktopVoiceEnginesSettings voice = DictationSetup::voiceSettings(engine, prefs);
    // Stops the test if the callback is empty, since calling an empty `std::function` throws.
    ASSERT_TRUE(voice.captureEndpoint);
    EXPECT_EQ(voice.captureEndpoint(), std::nullopt) << "no microphone chosen: the system's default";
    EXPECT_TRUE(voice.reportFault);
    EXPECT_TRUE(voice.preferOffline);
    ASSERT_TRUE(voice.switchModels);
    // The callback is there and answers false, the value stored by `addOptionalServices`. That
    // differs from the test above, where there is no callback to ask.
    EXPECT_FALSE(voice.switchModels());
    EXPECT_EQ(voice.limitSurface, FaultSurface::dictation);
}

TEST_F(DictationSetupTest, TheEnginesChooseByTheDictationPreferencesAsTheyAreNow)
{
    addManager();
    addPrefs();
    // Taken once and kept for the whole test, so each later answer shows what the callback looks
    // up at that moment.
    const DesktopVoiceEnginesSettings voice = DictationSetup::voiceSettings(engine, prefs);
    ASSERT_TRUE(voice.chosen);
    EXPECT_EQ(voice.chosen(u"pt-BR"_s), std::nullopt);

    prefs->setEngineFor(u"pt_PT"_s, u"parakeet-tdt-0.6b-v3"_s);
    // Stored as "pt_PT" and asked as "pt-BR": both lead to the key for "pt", so the choice made
    // after the settings were built is found.
    EXPECT_EQ(voice.chosen(u"pt-BR"_s), u"parakeet-tdt-0.6b-v3"_s);
    // The voice settings' own choice for reads is not dictation's.
    services().add(std::make_shared<DesktopVoiceSettings>(engine.preferences()));
    // Both services now hold a choice for "pt", and the callback must still answer with
    // dictation's.
    services().get<DesktopVoiceSettings>().setEngineFor(u"pt"_s, u"other"_s);
    EXPECT_EQ(voice.chosen(u"pt"_s), u"parakeet-tdt-0.6b-v3"_s);
}

} // namespace
