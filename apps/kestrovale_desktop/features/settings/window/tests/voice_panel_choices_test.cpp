/*
 * Checks the functions that turn a voice preset into what the panel shows (preset rows, visible
 * parts, slider steps), together with the settings object that stores the preset. Each test works
 * on a real DesktopVoiceSettings over a real PreferenceStore, so a case can go through the setters
 * or write raw keys beneath them. The table cases run their steps first, then read the preset once
 * and compare everything derived from it. The later tests call the step conversions directly or
 * look at what stays in the store.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/settings_window/voice_panel_choices.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <functional>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// The voice settings over preferences in a folder of their own.
class VoicePanelChoicesTest : public TestFixture
{
protected:
    // This body runs while the store and the folder both still exist; the members are destroyed
    // only after it returns.
    ~VoicePanelChoicesTest() override
    {
        // The store's writes land before the folder goes.
        QCoro::waitFor(preferences.setBool(u"test.settled"_s, true));
    }

    // The order of these three members matters: the store's path comes from the folder and the
    // settings refer to the store, and destruction runs the other way round.
    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})};
    DesktopVoiceSettings settings{preferences};
};

// The steps and the labs flag are inputs, the rest are expectations. The flag reaches
// voicePanelParts alone, so the slider steps are compared even in cases where the sliders are not
// shown.
struct PanelCase {
    const char *name;
    std::function<void(DesktopVoiceSettings &, PreferenceStore &)> steps;
    bool labs;
    QList<VoicePresetRowChoice> rows;
    VoicePanelParts parts;
    /// The steps the three sliders show: where it looks, jumping back, off-script.
    std::array<int, 3> sliders;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const PanelCase &c, std::ostream *out)
{
    *out << c.name;
}

// These lists must stay above panelCases, which copies them during the file's in-order
// initialization. The custom row is listed only while the custom preset is the chosen one.
const QList<VoicePresetRowChoice> standardChosen{{u"standard"_s, true},
                                                 {u"long"_s, false},
                                                 {u"short"_s, false}};
const QList<VoicePresetRowChoice> longChosen{{u"standard"_s, false}, {u"long"_s, true}, {u"short"_s, false}};
const QList<VoicePresetRowChoice> customChosen{{u"standard"_s, false},
                                               {u"long"_s, false},
                                               {u"short"_s, false},
                                               {u"custom"_s, true}};

const PanelCase panelCases[] = {
    {"AFreshPanelChoosesStandard",
     [](DesktopVoiceSettings &, PreferenceStore &) {},
     true,
     standardChosen,
     {.sliders = true, .reset = false},
     {5, 5, 5}},
    {"LongScriptShowsItsAxes",
     [](DesktopVoiceSettings &s, PreferenceStore &) { s.setPreset(EnginePreset::byId(u"long"_s)); },
     true,
     longChosen,
     {.sliders = true, .reset = false},
     {2, 4, 8}},
    {"ASliderMovedFromLongScriptTurnsCustomOverTheStoredAxes",
     [](DesktopVoiceSettings &s, PreferenceStore &) {
         s.setPreset(EnginePreset::byId(u"long"_s));
         // Only the moved axis takes a new value. The other two come from the stored custom axes,
         // unset here and so 0.5, not from the long preset's 2 and 8: the result is 5, 7, 5.
         s.setAxes(voiceAxisChange(VoiceAxis::rewindEagerness, 7));
     },
     true,
     customChosen,
     {.sliders = true, .reset = true},
     {5, 7, 5}},
    {"ResetChoosesStandard",
     [](DesktopVoiceSettings &s, PreferenceStore &) {
         s.setAxes(voiceAxisChange(VoiceAxis::searchRange, 9));
         // Reset switches the preset only; the 0.9 just stored no longer shows because the sliders
         // now read the standard preset.
         s.setPreset(voiceResetPreset());
     },
     true,
     standardChosen,
     {.sliders = true, .reset = false},
     {5, 5, 5}},
    {"AMoveAfterResetBringsTheStoredCustomAxesBack",
     [](DesktopVoiceSettings &s, PreferenceStore &) {
         s.setAxes(voiceAxisChange(VoiceAxis::searchRange, 9));
         s.setAxes(voiceAxisChange(VoiceAxis::offScriptPatience, 1));
         s.setPreset(voiceResetPreset());
         // The move switches back to custom, where 0.9 and 0.1 are still stored, so moving the
         // middle axis to 3 gives 9, 3, 1.
         s.setAxes(voiceAxisChange(VoiceAxis::rewindEagerness, 3));
     },
     true,
     customChosen,
     {.sliders = true, .reset = true},
     {9, 3, 1}},
    {"StoredAxesOutsideTheRangeShowAtTheNearestEnd",
     [](DesktopVoiceSettings &s, PreferenceStore &p) {
         // An empty change selects the custom preset without setting an axis, so the raw values
         // written next are the ones read back. The axis left unwritten shows 5.
         s.setAxes({});
         (void)QCoro::waitFor(p.setDouble(u"desk.voiceEngine.searchRange"_s, 1.7));
         (void)QCoro::waitFor(p.setDouble(u"desk.voiceEngine.rewind"_s, -0.4));
     },
     true,
     customChosen,
     {.sliders = true, .reset = true},
     {10, 0, 5}},
    {"StoredAxesSnapToTenths",
     [](DesktopVoiceSettings &s, PreferenceStore &p) {
         s.setAxes({});
         (void)QCoro::waitFor(p.setDouble(u"desk.voiceEngine.searchRange"_s, 0.34));
         (void)QCoro::waitFor(p.setDouble(u"desk.voiceEngine.patience"_s, 0.66));
     },
     true,
     customChosen,
     {.sliders = true, .reset = true},
     {3, 5, 7}},
    {"LabsOffKeepsACustomPresetChosenWithItsReset",
     [](DesktopVoiceSettings &s, PreferenceStore &) {
         // With the labs off the slider part is hidden, but reset stays on offer because the
         // preset is still custom.
         s.setAxes(voiceAxisChange(VoiceAxis::searchRange, 2));
     },
     false,
     customChosen,
     {.sliders = false, .reset = true},
     {2, 5, 5}},
    {"AnUnknownStoredIdReadsAsStandard",
     [](DesktopVoiceSettings &, PreferenceStore &p) {
         (void)QCoro::waitFor(p.setText(u"desk.voiceEngine.preset"_s, u"studio"_s));
     },
     false,
     standardChosen,
     {.sliders = false, .reset = false},
     {5, 5, 5}},
};

class VoicePanelCases : public VoicePanelChoicesTest, public ::testing::WithParamInterface<PanelCase>
{};

TEST_P(VoicePanelCases, ShowsTheStoresPreset)
{
    const PanelCase &c = GetParam();
    // The steps have to run before the preset is read, since the copy below does not follow later
    // changes.
    c.steps(settings, preferences);
    const EnginePreset current = settings.preset();
    EXPECT_EQ(voicePresetRows(current), c.rows);
    EXPECT_EQ(voicePanelParts(current, c.labs), c.parts);
    // The index is printed on failure to tell which axis differs; the order is search range,
    // rewind, patience.
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(voiceAxisStep(voiceAxisOf(current, voiceAxes[index])), c.sliders[index]) << index;
}

// The case names become test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Panel, VoicePanelCases, ::testing::ValuesIn(panelCases),
                         [](const auto &param) { return std::string(param.param.name); });

TEST_F(VoicePanelChoicesTest, ResetKeepsTheStoredCustomAxes)
{
    settings.setAxes(voiceAxisChange(VoiceAxis::rewindEagerness, 8));
    settings.setPreset(voiceResetPreset());
    EXPECT_EQ(settings.preset().id, u"standard"_s);
    // This getter reads the stored custom axis even while the standard preset, whose own value is
    // 0.5, is chosen.
    EXPECT_DOUBLE_EQ(settings.rewindEagerness(), 0.8);
}

TEST_F(VoicePanelChoicesTest, TurningSwitchModelsOffAndOnLeavesNoStoredKey)
{
    const QString key = DesktopVoiceSettings::switchModelsKey.toString();
    settings.setSwitchModelsAutomatically(false);
    EXPECT_EQ(preferences.getBool(key), false);
    EXPECT_FALSE(settings.switchModelsAutomatically());
    settings.setSwitchModelsAutomatically(true);
    // True is the default and is kept as an absent key, so switching back on removes the stored
    // false instead of writing true.
    EXPECT_FALSE(preferences.getBool(key).has_value());
    EXPECT_TRUE(settings.switchModelsAutomatically());
}

struct StepCase {
    double value;
    int step;
};

TEST_F(VoicePanelChoicesTest, AxisStepClampsAndSnapsToTenths)
{
    // Halves go up (0.05 gives 1, 0.55 gives 6), 0.449 falls to 4, values beyond the range stop at
    // 0 or 10, and NaN lands on the middle step.
    const StepCase cases[] = {{0.0, 0},  {1.0, 10}, {0.04, 0}, {0.05, 1},        {0.449, 4},
                              {0.55, 6}, {-3, 0},   {42, 10},  {std::nan(""), 5}};
    for (const StepCase &c : cases)
        EXPECT_EQ(voiceAxisStep(c.value), c.step) << c.value;
}

TEST_F(VoicePanelChoicesTest, AxisValueIsTheStepInTenthsWithinTheRange)
{
    const std::pair<int, double> cases[] = {{0, 0.0}, {3, 0.3}, {10, 1.0}, {-1, 0.0}, {11, 1.0}};
    for (const auto &[step, value] : cases)
        EXPECT_DOUBLE_EQ(voiceAxisValue(step), value) << step;
}

TEST_F(VoicePanelChoicesTest, AxisChangeChangesTheOneMovedAxis)
{
    const VoiceAxesChange range = voiceAxisChange(VoiceAxis::searchRange, 3);
    EXPECT_EQ(range.searchRange, 0.3);
    // Axes a change leaves alone test as false, which lets setAxes keep their stored values.
    EXPECT_FALSE(range.rewindEagerness || range.offScriptPatience);
    const VoiceAxesChange rewind = voiceAxisChange(VoiceAxis::rewindEagerness, 12);
    // Step 12 is past the last step, so it is held at 10 before it becomes 1.0.
    EXPECT_EQ(rewind.rewindEagerness, 1.0);
    EXPECT_FALSE(rewind.searchRange || rewind.offScriptPatience);
    const VoiceAxesChange patience = voiceAxisChange(VoiceAxis::offScriptPatience, 0);
    EXPECT_EQ(patience.offScriptPatience, 0.0);
    EXPECT_FALSE(patience.searchRange || patience.rewindEagerness);
}

} // namespace
