/*
 * Turns the engine preset into what the voice panel shows, and slider steps back into preset
 * values. The functions keep no state: rows, texts and icons follow from the preset's id, and the
 * axis functions convert between values from 0 to 1 and whole steps.
 */
#include "kestrovale/settings_window/voice_panel_choices.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr QStringView customId = u"custom";

} // namespace

// Three fixed rows, plus a custom one only while the current preset is custom. Any other unknown
// id leaves no row selected.
QList<VoicePresetRowChoice> voicePresetRows(const EnginePreset &current)
{
    QList<VoicePresetRowChoice> rows;
    for (const QString &id : {u"standard"_s, u"long"_s, u"short"_s})
        rows.append({.id = id, .selected = current.id == id});
    if (current.id == customId)
        rows.append({.id = customId.toString(), .selected = true});
    return rows;
}

QString voicePresetTitle(const l10n::AppLocalizations &texts, const QString &id)
{
    if (id == customId)
        return texts.voicePresetCustom();
    if (id == u"long")
        return texts.voicePresetLong();
    if (id == u"short")
        return texts.voicePresetShort();
    // Unknown ids fall through to the standard texts; the subtitle and icon do the same.
    return texts.voicePresetStandard();
}

QString voicePresetSubtitle(const l10n::AppLocalizations &texts, const QString &id)
{
    if (id == customId)
        return texts.voicePresetCustomSub();
    if (id == u"long")
        return texts.voicePresetLongSub();
    if (id == u"short")
        return texts.voicePresetShortSub();
    return texts.voicePresetStandardSub();
}

QString voicePresetIcon(const QString &id)
{
    if (id == customId)
        return u"sliders"_s;
    if (id == u"long")
        return u"doc"_s;
    if (id == u"short")
        return u"video"_s;
    return u"waveform"_s;
}

int voiceAxisStep(double value)
{
    // Checked first, because clamp would let NaN through and rounding it gives no usable step.
    if (std::isnan(value))
        return voiceAxisSteps / 2;
    // If there were 10 steps, 0.46 would give step 5, which voiceAxisValue() turns back into 0.5.
    return int(std::lround(std::clamp(value, 0.0, 1.0) * voiceAxisSteps));
}

double voiceAxisValue(int step)
{
    return std::clamp(step, 0, voiceAxisSteps) / double(voiceAxisSteps);
}

double voiceAxisOf(const EnginePreset &preset, VoiceAxis axis)
{
    switch (axis) {
    case VoiceAxis::searchRange:
        return preset.searchRange;
    case VoiceAxis::rewindEagerness:
        return preset.rewindEagerness;
    // Leaves the switch for the return below it, so that every path yields a value.
    case VoiceAxis::offScriptPatience:
        break;
    }
    return preset.offScriptPatience;
}

// Sets only the field of the moved axis; the others keep their defaults.
VoiceAxesChange voiceAxisChange(VoiceAxis axis, int step)
{
    const double value = voiceAxisValue(step);
    switch (axis) {
    case VoiceAxis::searchRange:
        return {.searchRange = value};
    case VoiceAxis::rewindEagerness:
        return {.rewindEagerness = value};
    case VoiceAxis::offScriptPatience:
        break;
    }
    return {.offScriptPatience = value};
}

// Reset is offered only for a custom preset.
VoicePanelParts voicePanelParts(const EnginePreset &current, bool labsVoiceTuning)
{
    return {.sliders = labsVoiceTuning, .reset = current.id == customId};
}

EnginePreset voiceResetPreset()
{
    return EnginePreset::byId(u"standard"_s);
}

} // namespace kestrovale
