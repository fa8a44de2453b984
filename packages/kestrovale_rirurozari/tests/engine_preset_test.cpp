/*
 * Checks how preset ids and three axis values become a FollowerConfiguration, and how stored
 * preferences become a preset. Axes are written in the order search range, rewind, patience. The
 * built-in presets are pinned number by number, while the axis tests probe rounding, clamping,
 * thresholds and values that are not numbers. The 0.5 middle of the axes, the standard preset and
 * a default FollowerConfiguration are expected to agree.
 */
#include "kestrovale/rirurozari/engine_preset.h"
#include "kestrovale/rirurozari/voice_preset_preferences.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

// Whole numbers must match exactly; the fractions may differ by 1e-12, as floating-point
// arithmetic on the axes can change the last digits. A field added to FollowerConfiguration goes
// unchecked until it gets a line here.
void expectConfiguration(const FollowerConfiguration &actual, const FollowerConfiguration &expected,
                         const std::string &name)
{
    SCOPED_TRACE(name);
    EXPECT_EQ(actual.lookAhead, expected.lookAhead);
    EXPECT_EQ(actual.lookBack, expected.lookBack);
    EXPECT_EQ(actual.recentWords, expected.recentWords);
    EXPECT_EQ(actual.maxGap, expected.maxGap);
    EXPECT_EQ(actual.farJump, expected.farJump);
    EXPECT_EQ(actual.farJumpMinWords, expected.farJumpMinWords);
    EXPECT_EQ(actual.missesBeforeLost, expected.missesBeforeLost);
    EXPECT_NEAR(actual.forwardPenalty, expected.forwardPenalty, 1e-12);
    EXPECT_NEAR(actual.backwardPenalty, expected.backwardPenalty, 1e-12);
    EXPECT_NEAR(actual.minScore, expected.minScore, 1e-12);
    EXPECT_EQ(actual.minWords, expected.minWords);
    EXPECT_EQ(actual.minWordsBack, expected.minWordsBack);
    EXPECT_NEAR(actual.ambiguityFactor, expected.ambiguityFactor, 1e-12);
}

TEST(EnginePresetTest, BuiltInPresetsGiveTheirConfigurations)
{
    // The configurations are filled by position, so moving a field of FollowerConfiguration shifts
    // these numbers.
    const struct {
        const char16_t *id;
        FollowerConfiguration expected;
    } cases[] = {
        {u"standard", {48, 30, 10, 5, 25, 5, 3, 0.06, 0.02, 6.0, 2, 3, 1.4}},
        {u"long", {31, 18, 10, 6, 17, 6, 4, 0.084, 0.029, 6.6, 3, 3, 1.4}},
        {u"short", {40, 24, 10, 4, 21, 4, 2, 0.072, 0.0245, 4.6, 2, 2, 1.4}},
    };
    for (const auto &testCase : cases) {
        const EnginePreset preset = EnginePreset::byId(QString::fromUtf16(testCase.id));
        EXPECT_EQ(preset.id, QString::fromUtf16(testCase.id));
        expectConfiguration(preset.configuration(), testCase.expected,
                            QString::fromUtf16(testCase.id).toStdString());
    }
    // The follower's default is the standard preset.
    expectConfiguration(EnginePreset::byId(u"standard"_s).configuration(), FollowerConfiguration{},
                        "default");
}

TEST(EnginePresetTest, UnknownIdsGiveTheStandardPreset)
{
    // "custom" counts as unknown here because an id alone brings no axes.
    // VoicePresetPreferences::preset() therefore has to test for it before calling byId.
    for (const std::optional<QString> &id :
         {std::optional<QString>(), std::optional(u""_s), std::optional(u"Standard"_s),
          std::optional(u"custom"_s), std::optional(u"medium"_s)})
        EXPECT_EQ(EnginePreset::byId(id), (EnginePreset{u"standard"_s, 0.5, 0.5, 0.5}));
}

TEST(EnginePresetTest, AxesAreClampedAndRoundedHalfAwayFromZero)
{
    // Search range 0.75: lookAhead 62, farJump round(31.5) = 32, lookBack 40.
    const FollowerConfiguration wide = EnginePreset::fromAxes({0.75, 0.5, 0.5});
    // The values lie on a straight line between those expected at 0 and 1 below: 20 + 0.75 * 56 =
    // 62 and 10 + 0.75 * 40 = 40, while farJump meets the half case with 12 + 0.75 * 26 = 31.5.
    EXPECT_EQ(wide.lookAhead, 62);
    EXPECT_EQ(wide.farJump, 32);
    EXPECT_EQ(wide.lookBack, 40);

    // Patience 0.625: maxGap round(5.5) = 6, misses round(3.25) = 3.
    const FollowerConfiguration patient = EnginePreset::fromAxes({0.5, 0.5, 0.625});
    // 3 + 0.625 * 4 = 5.5 goes up, 2 + 0.625 * 2 = 3.25 goes down.
    EXPECT_EQ(patient.maxGap, 6);
    EXPECT_EQ(patient.missesBeforeLost, 3);

    // Outside the range behaves as the nearest end.
    expectConfiguration(EnginePreset::fromAxes({-1, -1, -1}), EnginePreset::fromAxes({0, 0, 0}), "below");
    expectConfiguration(EnginePreset::fromAxes({2, 2, 2}), EnginePreset::fromAxes({1, 1, 1}), "above");
    // From 0 to 1 the windows widen while the demands fall: lookAhead grows from 20 to 76,
    // minScore drops from 8 to 4.
    expectConfiguration(EnginePreset::fromAxes({0, 0, 0}),
                        {20, 10, 10, 3, 12, 7, 2, 0.1, 0.035, 8, 3, 3, 1.4}, "at 0");
    expectConfiguration(EnginePreset::fromAxes({1, 1, 1}),
                        {76, 50, 10, 7, 38, 3, 4, 0.02, 0.005, 4, 2, 2, 1.4}, "at 1");
}

TEST(EnginePresetTest, RewindThresholdsAreInclusive)
{
    // The second axis moves here. minWords drops from 3 to 2 at 0.5 and minWordsBack at 0.85, with
    // the threshold itself on the lower side; the values 0.01 below keep 3.
    EXPECT_EQ(EnginePreset::fromAxes({0.5, 0.5, 0.5}).minWords, 2);
    EXPECT_EQ(EnginePreset::fromAxes({0.5, 0.49, 0.5}).minWords, 3);
    EXPECT_EQ(EnginePreset::fromAxes({0.5, 0.85, 0.5}).minWordsBack, 2);
    EXPECT_EQ(EnginePreset::fromAxes({0.5, 0.84, 0.5}).minWordsBack, 3);
}

TEST(EnginePresetTest, CustomPresetClampsItsAxes)
{
    EXPECT_EQ(EnginePreset::custom({-1, 0.3, 2}), (EnginePreset{u"custom"_s, 0, 0.3, 1}));
    // Comparisons with a quiet NaN are false, so an ordinary clamp would let it through; the
    // middle, 0.5, is expected in its place.
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(EnginePreset::custom({notANumber, 0.3, 0.2}), (EnginePreset{u"custom"_s, 0.5, 0.3, 0.2}));
    expectConfiguration(EnginePreset::fromAxes({notANumber, notANumber, notANumber}), FollowerConfiguration{},
                        "not a number");
}

TEST(VoicePresetPreferencesTest, ReadsThePresetFromStoredValues)
{
    EXPECT_EQ(VoicePresetPreferences{}.preset().id, u"standard"_s);
    EXPECT_EQ((VoicePresetPreferences{u"long"_s}).preset(), EnginePreset::byId(u"long"_s));
    // Axes stored beside an unknown id are ignored.
    EXPECT_EQ((VoicePresetPreferences{u"bogus"_s, 0.1, 0.1, 0.1}).preset().id, u"standard"_s);
    EXPECT_EQ((VoicePresetPreferences{u"custom"_s}).preset(), (EnginePreset{u"custom"_s, 0.5, 0.5, 0.5}));
    // The missing rewind reads as 0.5, and the patience of 7 is clamped to 1.
    EXPECT_EQ((VoicePresetPreferences{u"custom"_s, 0.75, std::nullopt, 7}).preset(),
              (EnginePreset{u"custom"_s, 0.75, 0.5, 1}));
    EXPECT_EQ((VoicePresetPreferences{u"custom"_s, 0.75, 0.2, 0.3}).configuration().lookAhead, 62);
    // The keys are spelled out because values already stored under them would not be found after a
    // change.
    EXPECT_EQ(VoicePresetPreferences::presetKey, u"desk.voiceEngine.preset");
    EXPECT_EQ(VoicePresetPreferences::searchRangeKey, u"desk.voiceEngine.searchRange");
    EXPECT_EQ(VoicePresetPreferences::rewindKey, u"desk.voiceEngine.rewind");
    EXPECT_EQ(VoicePresetPreferences::patienceKey, u"desk.voiceEngine.patience");
}

} // namespace
} // namespace kestrovale
