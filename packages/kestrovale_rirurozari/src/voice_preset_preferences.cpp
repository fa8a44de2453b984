/*
 * Builds the engine preset from stored values: "custom" uses the three axes, 0.5 where missing;
 * other ids go to byId.
 */
#include "kestrovale/rirurozari/voice_preset_preferences.h"

namespace kestrovale {

EnginePreset VoicePresetPreferences::preset() const
{
    if (presetId == u"custom")
        return EnginePreset::custom({searchRange.value_or(0.5), rewind.value_or(0.5),
                                     patience.value_or(0.5)});
    return EnginePreset::byId(presetId);
}

} // namespace kestrovale
