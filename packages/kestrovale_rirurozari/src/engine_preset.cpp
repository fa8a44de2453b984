/*
 * Builds presets from three axes and derives the follower's configuration from them by linear
 * formulas, with thresholds for two of the word counts. Axes are clamped to 0..1 when a custom
 * preset is made and again in fromAxes, so the formulas keep their ranges for direct callers too.
 */
#include "kestrovale/rirurozari/engine_preset.h"

#include <algorithm>
#include <cmath>

namespace kestrovale {
namespace {

// A stored axis that is not a number reads as the middle of its range
// rather than reaching the integer conversions below.
double clampAxis(double value)
{
    if (std::isnan(value))
        return 0.5;
    return std::clamp(value, 0.0, 1.0);
}

PresetAxes clamped(const PresetAxes &axes)
{
    return {clampAxis(axes.searchRange), clampAxis(axes.rewindEagerness), clampAxis(axes.offScriptPatience)};
}

// std::round rounds halves away from zero.
int rounded(double value)
{
    return int(std::round(value));
}

} // namespace

EnginePreset EnginePreset::byId(const std::optional<QString> &id)
{
    if (id == u"long")
        return {QStringLiteral("long"), 0.2, 0.35, 0.8};
    if (id == u"short")
        return {QStringLiteral("short"), 0.35, 0.85, 0.2};
    // No id and unknown ids, "custom" among them, end here.
    return {QStringLiteral("standard"), 0.5, 0.5, 0.5};
}

EnginePreset EnginePreset::custom(const PresetAxes &axes)
{
    const PresetAxes within = clamped(axes);
    return {QStringLiteral("custom"), within.searchRange, within.rewindEagerness, within.offScriptPatience};
}

FollowerConfiguration EnginePreset::fromAxes(const PresetAxes &axes)
{
    const PresetAxes within = clamped(axes);
    const double s = within.searchRange;
    const double r = within.rewindEagerness;
    const double p = within.offScriptPatience;
    FollowerConfiguration configuration;
    // The middle axis value 0.5 gives 48, 30 and a farJump of 25; the full ranges are 20 to 76, 10
    // to 50 and 12 to 38.
    configuration.lookAhead = rounded(56 * s + 20);
    configuration.lookBack = rounded(40 * s + 10);
    configuration.recentWords = 10;
    configuration.maxGap = rounded(4 * p + 3);
    configuration.farJump = rounded(26 * s + 12);
    configuration.farJumpMinWords = rounded(7 - 4 * r);
    configuration.missesBeforeLost = rounded(2 * p + 2);
    configuration.forwardPenalty = 0.1 + (0.02 - 0.1) * s;
    configuration.backwardPenalty = 0.035 + (0.005 - 0.035) * s;
    configuration.minScore = 8 - 4 * r;
    // Steps, not slopes: an axis of 0.85, as in the short preset, gives 2 for both counts, while
    // 0.5 gives 2 here and 3 for minWordsBack.
    configuration.minWords = r >= 0.5 ? 2 : 3;
    configuration.minWordsBack = r >= 0.85 ? 2 : 3;
    configuration.ambiguityFactor = 1.4;
    return configuration;
}

} // namespace kestrovale
