#pragma once

#include "kestrovale/rirurozari/engine_preset.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// The stored choice of the follower's tuning, as the voice settings keep it
/// in the preference store: the values found under the four keys (none for
/// a key that is absent or does not hold a value of its type).
struct VoicePresetPreferences {
    static constexpr QStringView presetKey = u"desk.voiceEngine.preset";
    static constexpr QStringView searchRangeKey = u"desk.voiceEngine.searchRange";
    static constexpr QStringView rewindKey = u"desk.voiceEngine.rewind";
    static constexpr QStringView patienceKey = u"desk.voiceEngine.patience";

    std::optional<QString> presetId;
    std::optional<double> searchRange;
    std::optional<double> rewind;
    std::optional<double> patience;

    /// "custom" builds a custom preset from the three axes (0.5 each when
    /// absent); any other id is looked up among the built-in presets.
    EnginePreset preset() const;
    FollowerConfiguration configuration() const { return preset().configuration(); }
};

} // namespace kestrovale
