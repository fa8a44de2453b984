/*
 * Checks DesktopVoiceSettings from both sides of its preference store: values put in by key are
 * read through the getters, and values set through the setters are checked by key. This separates
 * the correction done on reading from the correction done on writing. The tests also count
 * notifications, since some setters notify on each call and setVezizAvor() does so on a change
 * alone. The last test opens the same file through a second backend to see what was written.
 */
#include "kestrovale/voice_settings/desktop_voice_settings.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/rirurozari/voice_preset_preferences.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class DesktopVoiceSettingsTest : public TestFixture
{
protected:
    // The setters' writes run on by themselves: let them land before the
    // preferences go, so that none is left waiting.
    void TearDown() override
    {
        // An empty batch stores nothing; waiting for it lets the setters' earlier writes finish
        // first.
        resultOf(preferences.apply({}));
        TestFixture::TearDown();
    }

    // Builds a new backend over the same file at each call, so a test can load what was written
    // instead of asking the store that wrote it.
    std::shared_ptr<PreferenceBackend> openBackend()
    {
        return std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
            .file = folder.filePath(u"preferences.json"_s)});
    }

    // Has to come before the backend, whose initialiser already asks this folder for its path.
    QTemporaryDir folder;
    std::shared_ptr<PreferenceBackend> backend = openBackend();
    PreferenceStore preferences{backend};
    DesktopVoiceSettings settings{preferences};
    int notified = 0;
    ScopedConnection counting = settings.observe([this] { ++notified; });
};

TEST_F(DesktopVoiceSettingsTest, NothingStoredGivesTheStandardTuning)
{
    EXPECT_EQ(settings.preset(), EnginePreset::byId(u"standard"_s));
    EXPECT_EQ(settings.configuration(), EnginePreset::byId(u"standard"_s).configuration());
    // The axes have a default of their own and are checked apart from the preset.
    EXPECT_EQ(settings.searchRange(), 0.5);
    EXPECT_EQ(settings.rewindEagerness(), 0.5);
    EXPECT_EQ(settings.offScriptPatience(), 0.5);
    EXPECT_FALSE(settings.preferOffline());
    EXPECT_TRUE(settings.switchModelsAutomatically());
    EXPECT_TRUE(settings.autoUpdatePacks());
    EXPECT_FALSE(settings.vezizAvor());
    EXPECT_EQ(settings.engineFor(u"en-US"_s), std::nullopt);
}

TEST_F(DesktopVoiceSettingsTest, StoredValuesAreReadThroughTheirRules)
{
    struct Row {
        const char *name;
        PreferenceBatch stored;
        EnginePreset preset;
    };
    // A number under the preset key reads like an absent id. In the custom row 1.7 becomes 1.0,
    // -0.2 becomes 0.0 and the axis that is not stored becomes 0.5.
    const Row rows[] = {
        {"named preset",
         {{u"desk.voiceEngine.preset"_s, PreferenceValue(u"short"_s)}},
         EnginePreset::byId(u"short"_s)},
        {"unknown id",
         {{u"desk.voiceEngine.preset"_s, PreferenceValue(u"bogus"_s)}},
         EnginePreset::byId(u"standard"_s)},
        {"wrong type",
         {{u"desk.voiceEngine.preset"_s, PreferenceValue(qint64(3))}},
         EnginePreset::byId(u"standard"_s)},
        {"custom, axes out of range",
         {{u"desk.voiceEngine.preset"_s, PreferenceValue(u"custom"_s)},
          {u"desk.voiceEngine.searchRange"_s, PreferenceValue(1.7)},
          {u"desk.voiceEngine.rewind"_s, PreferenceValue(-0.2)}},
         EnginePreset{u"custom"_s, 1.0, 0.0, 0.5}},
    };
    for (const Row &row : rows) {
        QTemporaryDir own;
        PreferenceStore store(std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
            .file = own.filePath(u"preferences.json"_s)}));
        // Written straight to the store, past the setters, so any clamping seen below happens on
        // reading.
        resultOf(store.apply(row.stored));
        const DesktopVoiceSettings read(store);
        EXPECT_EQ(read.preset(), row.preset) << row.name;
        EXPECT_EQ(read.configuration(), row.preset.configuration()) << row.name;
    }
}

TEST_F(DesktopVoiceSettingsTest, SettingOneAxisMakesTheTuningCustomAndKeepsTheOthers)
{
    settings.setAxes({.searchRange = 1.7});
    EXPECT_EQ(preferences.getText(u"desk.voiceEngine.preset"_s), u"custom"_s);
    EXPECT_EQ(preferences.getDouble(u"desk.voiceEngine.searchRange"_s), 1.0);
    // An axis that was not given is not written; the 0.5 in the preset below is the default for an
    // absent key.
    EXPECT_FALSE(preferences.contains(u"desk.voiceEngine.rewind"_s));
    EXPECT_EQ(settings.preset(), (EnginePreset{u"custom"_s, 1.0, 0.5, 0.5}));
    EXPECT_EQ(notified, 1);

    settings.setAxes({.offScriptPatience = 0.25});
    // The 1.0 was stored by the first call; the second adds 0.25 and leaves it alone.
    EXPECT_EQ(settings.preset(), (EnginePreset{u"custom"_s, 1.0, 0.5, 0.25}));
    EXPECT_EQ(notified, 2);
}

TEST_F(DesktopVoiceSettingsTest, ANamedPresetKeepsTheCustomAxesStored)
{
    settings.setPreset(
        EnginePreset::custom({.searchRange = 0.9, .rewindEagerness = 0.1, .offScriptPatience = 0.7}));
    EXPECT_EQ(settings.preset(), (EnginePreset{u"custom"_s, 0.9, 0.1, 0.7}));

    settings.setPreset(EnginePreset::byId(u"long"_s));
    EXPECT_EQ(settings.preset(), EnginePreset::byId(u"long"_s));
    // "long" is active, yet the axis getters still give the stored custom values.
    EXPECT_EQ(settings.searchRange(), 0.9);
    EXPECT_EQ(settings.rewindEagerness(), 0.1);
    EXPECT_EQ(settings.offScriptPatience(), 0.7);
    EXPECT_EQ(notified, 2);

    // Back to custom: the tuning the user made is still there.
    settings.setAxes({});
    EXPECT_EQ(settings.preset(), (EnginePreset{u"custom"_s, 0.9, 0.1, 0.7}));
}

TEST_F(DesktopVoiceSettingsTest, ACustomPresetIsStoredClamped)
{
    // Built as a plain aggregate, so nothing has clamped it before setPreset() does.
    settings.setPreset(EnginePreset{u"custom"_s, 4.0, -1.0, 0.3});
    // The stored numbers are checked instead of preset(), which clamps on reading as well and
    // would hide an unclamped write.
    EXPECT_EQ(preferences.getDouble(u"desk.voiceEngine.searchRange"_s), 1.0);
    EXPECT_EQ(preferences.getDouble(u"desk.voiceEngine.rewind"_s), 0.0);
    EXPECT_EQ(preferences.getDouble(u"desk.voiceEngine.patience"_s), 0.3);
}

TEST_F(DesktopVoiceSettingsTest, EngineChoicesAreKeptPerBaseLanguage)
{
    settings.setEngineFor(u"nb-NO"_s, u"pack-no"_s);
    EXPECT_EQ(preferences.getText(u"desk.voiceEngine.choice.no"_s), u"pack-no"_s);
    // "nb-NO", "nn" and "no" share the key that ends in "no", so one choice serves all three.
    EXPECT_EQ(settings.engineFor(u"nn"_s), u"pack-no"_s);
    EXPECT_EQ(settings.engineFor(u"no"_s), u"pack-no"_s);

    settings.setEngineFor(u"en_GB"_s, u"pack-en"_s);
    // A tag written with an underscore leads to the same key as one with a hyphen.
    EXPECT_EQ(settings.engineFor(u"en-US"_s), u"pack-en"_s);
    EXPECT_EQ(settings.engineFor(u"de"_s), std::nullopt);
    EXPECT_EQ(notified, 2);
}

TEST_F(DesktopVoiceSettingsTest, SwitchingModelsIsStoredOnlyWhenOff)
{
    settings.setSwitchModelsAutomatically(false);
    EXPECT_EQ(preferences.getBool(u"desk.voiceEngine.switchModels"_s), false);
    EXPECT_FALSE(settings.switchModelsAutomatically());
    settings.setSwitchModelsAutomatically(true);
    // True is the default and is kept as an absent key, so the false stored before has to be gone.
    EXPECT_FALSE(preferences.contains(u"desk.voiceEngine.switchModels"_s));
    EXPECT_TRUE(settings.switchModelsAutomatically());
    EXPECT_EQ(notified, 2);
}

TEST_F(DesktopVoiceSettingsTest, VoiceLockNotifiesOnlyOnAChange)
{
    settings.setVezizAvor(false);
    EXPECT_EQ(notified, 0);
    // False equals the default that is read, so the setter returns before it writes.
    EXPECT_FALSE(preferences.contains(u"desk.voiceEngine.vezizAvor"_s));
    settings.setVezizAvor(true);
    settings.setVezizAvor(true);
    EXPECT_TRUE(settings.vezizAvor());
    // The second true finds the value already set and adds nothing.
    EXPECT_EQ(notified, 1);

    settings.setAutoUpdatePacks(false);
    EXPECT_FALSE(settings.autoUpdatePacks());
    // The pack setter notifies without comparing, which takes the count from 1 to 2.
    EXPECT_EQ(notified, 2);
}

TEST_F(DesktopVoiceSettingsTest, ChoicesReachTheFile)
{
    settings.setAxes({.rewindEagerness = 0.8});
    settings.setEngineFor(u"fr-CA"_s, u"pack-fr"_s);
    settings.setVezizAvor(true);
    // Writes land in order: once a later change is on disk, so are these.
    ASSERT_TRUE(resultOf(preferences.setText(u"probe"_s, u"last"_s)));
    const PreferenceStore reloaded(openBackend());
    const DesktopVoiceSettings again(reloaded);
    // The file holds the custom id and one axis of 0.8; the other two are absent and read as 0.5.
    EXPECT_EQ(again.preset(), (EnginePreset{u"custom"_s, 0.5, 0.8, 0.5}));
    // Stored for "fr-CA" and found for "fr", so the base language key survives the reload.
    EXPECT_EQ(again.engineFor(u"fr"_s), u"pack-fr"_s);
}

} // namespace
