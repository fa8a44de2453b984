#pragma once

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/rirurozari/engine_preset.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"

#include <QList>
#include <QString>

#include <cstddef>

namespace kestrovale {

/// One row of the preset picker: which preset it stands for and whether it
/// shows as chosen. The custom row appears only while the custom tuning is
/// in use; it is always chosen and its tap does nothing.
struct VoicePresetRowChoice {
    QString id;
    bool selected = false;
    friend bool operator==(const VoicePresetRowChoice &, const VoicePresetRowChoice &) = default;
};

/// The built-in presets in the picker's order, then the custom row while
/// `current` is custom; a built-in row is chosen when `current` has its id.
QList<VoicePresetRowChoice> voicePresetRows(const EnginePreset &current);

/// A preset's title, subtitle and desk icon; an id that is none of
/// "custom", "long" and "short" reads as the standard preset.
QString voicePresetTitle(const l10n::AppLocalizations &texts, const QString &id);
QString voicePresetSubtitle(const l10n::AppLocalizations &texts, const QString &id);
QString voicePresetIcon(const QString &id);

/// The three tuning axes, in the order their sliders show.
enum class VoiceAxis { searchRange, rewindEagerness, offScriptPatience };
inline constexpr std::size_t voiceAxisCount = 3;
inline constexpr VoiceAxis voiceAxes[voiceAxisCount] = {VoiceAxis::searchRange, VoiceAxis::rewindEagerness,
                                                        VoiceAxis::offScriptPatience};

/// The sliders run from 0 to 1 in ten steps.
inline constexpr int voiceAxisSteps = 10;
/// The step a slider shows for a value: clamped to 0..1, at the nearest
/// tenth (the middle for a value that is not a number).
int voiceAxisStep(double value);
/// The value of a slider's step, the step clamped to the slider's range.
double voiceAxisValue(int step);
/// The axis of a preset.
double voiceAxisOf(const EnginePreset &preset, VoiceAxis axis);
/// The change a slider moved to `step` asks of the store: that one axis.
VoiceAxesChange voiceAxisChange(VoiceAxis axis, int step);

/// What the voice panel shows besides the preset rows.
struct VoicePanelParts {
    /// The fine-tuning sliders: only with the voice-tuning labs on.
    bool sliders = false;
    /// "Reset to Standard": only while the custom tuning is in use.
    bool reset = false;
    friend bool operator==(const VoicePanelParts &, const VoicePanelParts &) = default;
};
VoicePanelParts voicePanelParts(const EnginePreset &current, bool labsVoiceTuning);

/// What the reset button stores: the standard preset, by its id alone, so
/// the custom axes stay stored for the next move of a slider.
EnginePreset voiceResetPreset();

} // namespace kestrovale
