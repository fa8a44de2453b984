/*
 * Checks that the callbacks made from a service locator look their services up weakly. The
 * services are registered and dropped within an inner scope while the callbacks live on, and then
 * each callback is called once more.
 */
#include "kestrovale/voice_packs/registered_voice_engines_settings.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/diagnostics/desktop_fault_reporter.h"
#include "kestrovale/engine/service_locator.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/voice_settings/desktop_voice_microphones.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class RegisteredVoiceEnginesSettingsTest : public TestFixture
{
protected:
    // Declared before the preferences, whose initializer takes the file path from it.
    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})};
};

TEST_F(RegisteredVoiceEnginesSettingsTest, TheCallbacksKeepNoServiceAliveAndAnswerTheDefaultsOnceItIsGone)
{
    // The stored value for switching models is the opposite of its default. The callback therefore
    // answers false while the service lives and true afterwards, which tells a default from a
    // remembered value.
    ASSERT_TRUE(resultOf(preferences.apply({
        {DesktopVoiceSettings::preferOfflineKey.toString(), PreferenceValue(true)},
        {DesktopVoiceSettings::switchModelsKey.toString(), PreferenceValue(false)},
    })));
    DesktopVoiceEnginesSettings voice;
    std::weak_ptr<DesktopVoiceSettings> settings;
    std::weak_ptr<DesktopVoiceMicrophones> microphones;
    std::weak_ptr<DesktopFaultReporter> faults;
    {
        // The locator and the local shared pointers end with this scope. A callback holding a
        // shared pointer would keep its service alive, and the `expired` checks below would fail.
        ServiceLocator services;
        const auto registeredSettings = std::make_shared<DesktopVoiceSettings>(preferences);
        const auto registeredMicrophones = std::make_shared<DesktopVoiceMicrophones>(preferences);
        const auto registeredFaults = std::make_shared<DesktopFaultReporter>(nullptr, nullptr);
        services.add(registeredSettings);
        services.add(registeredMicrophones);
        services.add(registeredFaults);
        settings = registeredSettings;
        microphones = registeredMicrophones;
        faults = registeredFaults;

        voice = registeredVoiceEnginesSettings(services);
        EXPECT_TRUE(voice.preferOffline);
        ASSERT_TRUE(voice.switchModels && voice.captureEndpoint && voice.reportFault);
        EXPECT_FALSE(voice.switchModels());
    }
    EXPECT_TRUE(settings.expired());
    EXPECT_TRUE(microphones.expired());
    EXPECT_TRUE(faults.expired());
    EXPECT_TRUE(voice.switchModels()) << "switching is allowed by default";
    EXPECT_EQ(voice.captureEndpoint(), std::nullopt) << "the system's default microphone";
    // With no reporter left the call has nothing to reach; it only has to return normally.
    voice.reportFault(EngineFaultObservation{});
    EXPECT_TRUE(voice.preferOffline) << "read once, when the settings were made";
}

} // namespace
