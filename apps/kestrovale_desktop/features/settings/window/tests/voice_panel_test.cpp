/*
 * Drives the voice section of a real settings window: a test opens it, taps or presses keys, then
 * reads back both the widgets and the stored settings. The base fixture here owns an engine and,
 * once makeCore has run, a voice lock core; the derived one registers voice settings with the
 * engine's services before a panel can open. The panel finds both through those services, so
 * makeCore has to come before the window is opened. Tests without it see the voice lock row
 * hidden.
 */
#include "settings_window_fixture.h"

#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desk/tokens/upper_case.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/desktop/testing/lifecycle_fakes.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/settings_window/settings_window.h"
#include "kestrovale/settings_window/voice_preset_picker.h"
#include "kestrovale/settings_window/voice_settings_panel.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_lock/desktop_veziz_avor.h"
#include "kestrovale/voice_lock/veziz_avor_row.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <QThreadPool>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// The settings window over the window of an engine, with or without voice lock.
class VoicePanelTest : public SettingsWindowFixture
{
protected:
    // The widgets hang on root, which belongs to the base fixture and so outlives the members
    // declared here. They are deleted by hand first, while the engine, the manager and the core
    // they may use still exist.
    ~VoicePanelTest() override
    {
        // Pool jobs are finished first, so that the drain below also delivers the events they
        // posted.
        QThreadPool::globalInstance()->waitForDone();
        drainEvents();
        qDeleteAll(root.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        drainEvents();
        // The core is null in tests that never called makeCore. It is disposed explicitly because
        // the engine's services were handed the same shared object, so dropping this pointer alone
        // need not end it.
        if (core)
            core->dispose();
        core.reset();
        if (manager)
            store->finish(u"tessmere"_s, {});
    }

    // Builds the voice lock core over a fake pack store and registers it with the engine. The pack
    // is entered before the manager is made over the store, and the core takes the manager by
    // reference, so the manager has to stay alive as long as the core.
    void makeCore()
    {
        store->packs[u"tessmere"_s] = LifecyclePackStore::Pack{true, u"2026-10-26"_s};
        manager = std::make_unique<SpeechModelManager>(SpeechModelCatalog::desktopCatalog(), store,
                                                       SpeechModelManagerSettings{
                                                           .runStartupCleanup = false});
        core = DesktopVezizAvor::create(engine, *manager, std::make_shared<DesktopVoiceSettings>(preferences),
                                        folder.path(), [](const std::optional<VoiceFocusSetup> &) {});
        engine.services().add(core);
    }

    // The window can be null, so callers assert on it before going on.
    SettingsWindow *openVoice()
    {
        presenter.open(&root, SettingsSection::voice);
        return presenter.window();
    }

    // Members are destroyed from the bottom up: the presenter goes first, then the core before the
    // manager it refers to, and the engine before the host whose endpoint it uses.
    FakeHost host;
    AppEngine engine{EngineInit{.endpoint = host.engineEnd(), .window = &root},
                     std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(u"engine.json"_s)})};
    std::shared_ptr<LifecyclePackStore> store = std::make_shared<LifecyclePackStore>();
    std::unique_ptr<SpeechModelManager> manager;
    std::shared_ptr<VoiceFocusCore> core;
    SettingsWindowPresenter presenter{state, SettingsWindowInputs{}};
};

TEST_F(VoicePanelTest, TheVoiceSectionShowsVoiceLocksRow)
{
    makeCore();
    SettingsWindow *window = openVoice();
    ASSERT_TRUE(window);
    auto *row = window->panel()->findChild<VezizAvorRow *>(u"voice-lock-row"_s);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->core(), core.get());
    EXPECT_FALSE(row->isHidden());
    EXPECT_EQ(row->shownStatus(), VoiceFocusStatus::off);
    auto *toggle = qobject_cast<DeskToggle *>(row->part(u"voice-lock-toggle"_s));
    ASSERT_TRUE(toggle);
    // The core is switched on directly, without a tap, so the toggle and the status can only
    // change because the row follows its core.
    core->setEnabled(true);
    EXPECT_TRUE(toggle->value());
    // Only leaving the off state is checked, since the status that follows depends on how far the
    // core has got.
    EXPECT_NE(row->shownStatus(), VoiceFocusStatus::off);
}

TEST_F(VoicePanelTest, WithoutVoiceLockTheSectionShowsItsHeadingAlone)
{
    SettingsWindow *window = openVoice();
    ASSERT_TRUE(window);
    auto *row = window->panel()->findChild<VezizAvorRow *>(u"voice-lock-row"_s);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isHidden());
    // The row exists even without a core; an empty size hint together with being hidden keeps it
    // from leaving a gap in the layout.
    EXPECT_EQ(row->sizeHint(), QSize(0, 0));
}

/// The voice section over the voice settings of the engine.
class VoiceSettingsPanelTest : public VoicePanelTest
{
protected:
    // The member is already initialized when this body runs, although it is declared at the end of
    // the class.
    VoiceSettingsPanelTest() { engine.services().add(voice); }

    // The labs flag is set before the window opens, so the panel is built with it from the start.
    // Null means that there is no window or that its panel is of another type.
    VoiceSettingsPanel *openPanel(bool labs)
    {
        state->setLabsVoiceTuning(labs);
        SettingsWindow *window = openVoice();
        return window ? dynamic_cast<VoiceSettingsPanel *>(window->panel()) : nullptr;
    }

    /// The ids of the preset rows on show, the chosen ones marked with "*".
    QStringList shownRows(QWidget *panel) const
    {
        QStringList ids;
        auto *picker = panel->findChild<VoicePresetPicker *>(u"voice-preset-picker"_s);
        // Without a picker the list is empty, so the caller's comparison fails instead of the test
        // crashing.
        if (!picker)
            return ids;
        // The first 13 characters are the prefix "voice-preset-": a selected row named
        // "voice-preset-short" becomes "short*".
        for (VoicePresetRow *row : picker->rows())
            ids.append(row->objectName().mid(13) + (row->selected() ? u"*"_s : QString()));
        return ids;
    }

    static std::array<int, 3> shownSteps(VoiceSettingsPanel *panel)
    {
        // A slider that is not there stays at -1, which no real step can be, as steps run from 0
        // to 10.
        std::array<int, 3> steps{-1, -1, -1};
        for (std::size_t index = 0; index < voiceAxisCount; ++index)
            if (QSlider *slider = panel->slider(voiceAxes[index]))
                steps[index] = slider->value();
        return steps;
    }

    // Null when the panel offers no reset. It is looked up on each call because the button comes
    // and goes with the chosen preset.
    static QWidget *resetButton(QWidget *panel) { return panel->findChild<DeskButton *>(u"voice-reset"_s); }

    std::shared_ptr<DesktopVoiceSettings> voice = std::make_shared<DesktopVoiceSettings>(preferences);
};

TEST_F(VoiceSettingsPanelTest, AFreshPanelChoosesStandardWithoutCustomOrReset)
{
    VoiceSettingsPanel *panel = openPanel(true);
    ASSERT_TRUE(panel);
    EXPECT_EQ(shownRows(panel), (QStringList{u"standard*"_s, u"long"_s, u"short"_s}));
    EXPECT_FALSE(resetButton(panel));
    EXPECT_EQ(shownSteps(panel), (std::array<int, 3>{5, 5, 5}));
}

TEST_F(VoiceSettingsPanelTest, ASliderMovedFromLongScriptSwitchesToCustomOverTheStoredAxes)
{
    voice->setPreset(EnginePreset::byId(u"long"_s));
    VoiceSettingsPanel *panel = openPanel(true);
    ASSERT_TRUE(panel);
    EXPECT_EQ(shownRows(panel), (QStringList{u"standard"_s, u"long*"_s, u"short"_s}));
    EXPECT_EQ(shownSteps(panel), (std::array<int, 3>{2, 4, 8}));
    QSlider *rewind = panel->slider(VoiceAxis::rewindEagerness);
    ASSERT_TRUE(rewind);
    rewind->setFocus();
    // One press moves the middle slider from the long preset's 4 to 5. The other two jump from 2
    // and 8 to the unset custom axes' 5, so all three show 5 although the preset is now custom and
    // not standard.
    QTest::keyClick(rewind, Qt::Key_Right);
    EXPECT_EQ(voice->preset().id, u"custom"_s);
    EXPECT_EQ(shownRows(panel), (QStringList{u"standard"_s, u"long"_s, u"short"_s, u"custom*"_s}));
    EXPECT_TRUE(resetButton(panel));
    EXPECT_EQ(shownSteps(panel), (std::array<int, 3>{5, 5, 5}));
    // The same slider stays, so a drag goes on through the rebuilds.
    EXPECT_EQ(panel->slider(VoiceAxis::rewindEagerness), rewind);
    // The second press goes on from 5 to 6 on the same widget, which is stored as 0.6.
    QTest::keyClick(rewind, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(voice->rewindEagerness(), 0.6);
}

TEST_F(VoiceSettingsPanelTest, ResetChoosesStandardAndKeepsTheCustomAxesForTheNextMove)
{
    // The initializers follow the field order of the struct, not that of the sliders: 0.1, the
    // unset 0.5 and 0.9 show as 1, 5, 9.
    voice->setAxes({.offScriptPatience = 0.9, .searchRange = 0.1});
    VoiceSettingsPanel *panel = openPanel(true);
    ASSERT_TRUE(panel);
    EXPECT_EQ(shownSteps(panel), (std::array<int, 3>{1, 5, 9}));
    tap(resetButton(panel));
    EXPECT_EQ(shownRows(panel), (QStringList{u"standard*"_s, u"long"_s, u"short"_s}));
    EXPECT_FALSE(resetButton(panel));
    EXPECT_EQ(shownSteps(panel), (std::array<int, 3>{5, 5, 5}));
    QSlider *rewind = panel->slider(VoiceAxis::rewindEagerness);
    rewind->setFocus();
    // Left takes the middle slider from the standard 5 to 4, and the switch to custom brings the
    // stored 0.1 and 0.9 back, giving 1, 4, 9.
    QTest::keyClick(rewind, Qt::Key_Left);
    EXPECT_EQ(shownSteps(panel), (std::array<int, 3>{1, 4, 9}));
}

TEST_F(VoiceSettingsPanelTest, TappingAPresetRowStoresItsIdAlone)
{
    voice->setAxes({.searchRange = 0.3});
    VoiceSettingsPanel *panel = openPanel(true);
    ASSERT_TRUE(panel);
    tap(panel->findChild<VoicePresetRow *>(u"voice-preset-short"_s));
    EXPECT_EQ(shownRows(panel), (QStringList{u"standard"_s, u"long"_s, u"short*"_s}));
    EXPECT_EQ(shownSteps(panel), (std::array<int, 3>{4, 9, 2}));
    // The sliders show the short preset's 4, 9, 2, while the custom axis underneath keeps its 0.3.
    EXPECT_DOUBLE_EQ(voice->searchRange(), 0.3);
}

TEST_F(VoiceSettingsPanelTest, WithTheLabsOffACustomPresetStaysChosenWithItsResetAndNoSliders)
{
    voice->setAxes({.rewindEagerness = 0.7});
    VoiceSettingsPanel *panel = openPanel(false);
    ASSERT_TRUE(panel);
    EXPECT_EQ(shownRows(panel), (QStringList{u"standard"_s, u"long"_s, u"short"_s, u"custom*"_s}));
    EXPECT_TRUE(resetButton(panel));
    EXPECT_EQ(shownSteps(panel), (std::array<int, 3>{-1, -1, -1}));
    // The sliders are not merely hidden: with the labs off none exists under the panel.
    EXPECT_FALSE(panel->findChild<QSlider *>());
}

TEST_F(VoiceSettingsPanelTest, SwitchingModelsOffAndOnLeavesNoStoredKey)
{
    VoiceSettingsPanel *panel = openPanel(false);
    ASSERT_TRUE(panel);
    const QString key = DesktopVoiceSettings::switchModelsKey.toString();
    // The toggle is searched for anew each time, so the checks hold even if a tap makes the panel
    // replace it.
    const auto toggle = [panel] { return panel->findChild<DeskToggle *>(u"voice-switch-models-toggle"_s); };
    ASSERT_TRUE(toggle());
    EXPECT_TRUE(toggle()->value());
    tap(toggle());
    EXPECT_EQ(preferences.getBool(key), false);
    EXPECT_FALSE(toggle()->value());
    tap(toggle());
    // Back at the default the key is removed, so the store ends as it began.
    EXPECT_FALSE(preferences.getBool(key).has_value());
    EXPECT_TRUE(toggle()->value());
}

TEST_F(VoiceSettingsPanelTest, TheAutoUpdateSwitchShowsAndStoresItsFlag)
{
    VoiceSettingsPanel *panel = openPanel(false);
    ASSERT_TRUE(panel);
    auto *toggle = panel->findChild<DeskToggle *>(u"voice-auto-update-toggle"_s);
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->value());
    tap(toggle);
    EXPECT_FALSE(voice->autoUpdatePacks());
    // The toggle is fetched again here, as the earlier pointer need not survive the change it
    // caused.
    EXPECT_FALSE(panel->findChild<DeskToggle *>(u"voice-auto-update-toggle"_s)->value());
}

TEST_F(VoiceSettingsPanelTest, AChangeMadeElsewhereShowsAtOnce)
{
    VoiceSettingsPanel *panel = openPanel(true);
    ASSERT_TRUE(panel);
    // The change goes straight to the settings and no events are drained before the checks, so the
    // panel has to update within this call.
    voice->setPreset(EnginePreset::byId(u"long"_s));
    EXPECT_EQ(shownRows(panel), (QStringList{u"standard"_s, u"long*"_s, u"short"_s}));
    EXPECT_EQ(shownSteps(panel), (std::array<int, 3>{2, 4, 8}));
}

TEST_F(VoiceSettingsPanelTest, WithoutVoiceLockItsRowTakesNoRoom)
{
    VoiceSettingsPanel *panel = openPanel(false);
    ASSERT_TRUE(panel);
    auto *row = panel->findChild<VezizAvorRow *>(u"voice-lock-row"_s);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isHidden());
    EXPECT_EQ(row->sizeHint(), QSize(0, 0));
}

TEST_F(VoiceSettingsPanelTest, WithVoiceLockItsRowOffersDeletingTheVoice)
{
    // The core must be registered before the panel opens for the row to get it.
    makeCore();
    VoiceSettingsPanel *panel = openPanel(false);
    ASSERT_TRUE(panel);
    auto *row = panel->findChild<VezizAvorRow *>(u"voice-lock-row"_s);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->core(), core.get());
    EXPECT_FALSE(row->isHidden());
    EXPECT_TRUE(row->part(u"voice-lock-delete"_s));
    // A rebuild keeps the row where it is.
    voice->setPreset(EnginePreset::byId(u"short"_s));
    EXPECT_EQ(panel->findChild<VezizAvorRow *>(u"voice-lock-row"_s), row);
}

} // namespace

namespace {

TEST_F(VoiceSettingsPanelTest, TheSectionHeadingsTakeTheWindowsCapitals)
{
    // The locale is installed on the root before the panel is made, so its headings are built with
    // Turkish in force.
    l10n::LocalizationScope::install(&root, l10n::DeskLocale::parse(u"tr"));
    VoiceSettingsPanel *panel = openPanel(true);
    ASSERT_TRUE(panel);
    const QString given = l10n::l10n(panel).voiceScenarioHeader();
    // Turkish keeps the dot of a small i in capitals, which a plain upper-casing loses.
    ASSERT_TRUE(given.contains(u'i'));
    // The text of every label is collected, so the heading is found without an object name, and a
    // failure prints all that was shown.
    QStringList shown;
    for (const QLabel *label : panel->findChildren<QLabel *>())
        shown.append(label->text());
    EXPECT_TRUE(shown.contains(upperCaseFor(given, u"tr"))) << shown.join(u" | ").toStdString();
}

} // namespace
