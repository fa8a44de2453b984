/*
 * Maps typed voice settings to keys in a preference store. Defaults and the axis clamp are applied
 * on reading, so a bad stored value is corrected in the result and not rewritten. Setters hand
 * their write to detach() and emit changed() straight away, so a listener that reads back depends
 * on the store giving the new value before the write has finished. The preset id and its axes go
 * out in one batch.
 */
#include "kestrovale/voice_settings/desktop_voice_settings.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/rirurozari/voice_preset_preferences.h"
#include "kestrovale/speech/speech_model_spec.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr QStringView customId = u"custom";

// Absent gives 0.5, 1.7 gives 1.0 and -0.2 gives 0.0.
double clampedAxis(std::optional<double> stored)
{
    return std::clamp(stored.value_or(0.5), 0.0, 1.0);
}

} // namespace

DesktopVoiceSettings::DesktopVoiceSettings(PreferenceStore preferences, QObject *parent)
    : Observable(parent), m_preferences(std::move(preferences))
{
}

DesktopVoiceSettings::~DesktopVoiceSettings() = default;

EnginePreset DesktopVoiceSettings::preset() const
{
    // The axes are passed on raw whatever the preset id is; stored.preset() decides whether they
    // count.
    const VoicePresetPreferences stored{
        .presetId = m_preferences.getText(VoicePresetPreferences::presetKey.toString()),
        .searchRange = m_preferences.getDouble(VoicePresetPreferences::searchRangeKey.toString()),
        .rewind = m_preferences.getDouble(VoicePresetPreferences::rewindKey.toString()),
        .patience = m_preferences.getDouble(VoicePresetPreferences::patienceKey.toString()),
    };
    return stored.preset();
}

FollowerConfiguration DesktopVoiceSettings::configuration() const
{
    return preset().configuration();
}

double DesktopVoiceSettings::searchRange() const
{
    // Reads the stored axis even while a named preset is active, so it can differ from the value
    // in preset().
    return clampedAxis(m_preferences.getDouble(VoicePresetPreferences::searchRangeKey.toString()));
}

double DesktopVoiceSettings::rewindEagerness() const
{
    return clampedAxis(m_preferences.getDouble(VoicePresetPreferences::rewindKey.toString()));
}

double DesktopVoiceSettings::offScriptPatience() const
{
    return clampedAxis(m_preferences.getDouble(VoicePresetPreferences::patienceKey.toString()));
}

void DesktopVoiceSettings::setPreset(const EnginePreset &preset)
{
    PreferenceBatch batch{{VoicePresetPreferences::presetKey.toString(), PreferenceValue(preset.id)}};
    if (preset.id == customId) {
        // A preset put together by hand can hold 4.0 on an axis; going through custom() brings it
        // to 1.0 before it is stored.
        const EnginePreset clamped = EnginePreset::custom(preset.axes());
        batch.append({VoicePresetPreferences::searchRangeKey.toString(),
                      PreferenceValue(clamped.searchRange)});
        batch.append({VoicePresetPreferences::rewindKey.toString(),
                      PreferenceValue(clamped.rewindEagerness)});
        batch.append({VoicePresetPreferences::patienceKey.toString(),
                      PreferenceValue(clamped.offScriptPatience)});
    }
    // There is no comparison with the old value: setting the same preset again writes and notifies
    // again.
    detach(m_preferences.apply(std::move(batch)), u"voice preset"_s);
    Q_EMIT changed();
}

void DesktopVoiceSettings::setAxes(const VoiceAxesChange &axes)
{
    // The id is in the batch even when no axis is given, so an empty change just returns to the
    // custom axes stored earlier.
    PreferenceBatch batch{
        {VoicePresetPreferences::presetKey.toString(), PreferenceValue(customId.toString())}};
    const auto add = [&batch](QStringView key, std::optional<double> axis) {
        // An absent axis has to be skipped here, because clampedAxis() would turn it into 0.5 and
        // overwrite the stored value.
        if (axis)
            batch.append({key.toString(), PreferenceValue(clampedAxis(axis))});
    };
    add(VoicePresetPreferences::searchRangeKey, axes.searchRange);
    add(VoicePresetPreferences::rewindKey, axes.rewindEagerness);
    add(VoicePresetPreferences::patienceKey, axes.offScriptPatience);
    detach(m_preferences.apply(std::move(batch)), u"voice axes"_s);
    Q_EMIT changed();
}

bool DesktopVoiceSettings::preferOffline() const
{
    return m_preferences.getBool(preferOfflineKey.toString()).value_or(false);
}

bool DesktopVoiceSettings::switchModelsAutomatically() const
{
    // Absent must read as true, since the setter removes the key for true; with another default,
    // switching it on would read back as off.
    return m_preferences.getBool(switchModelsKey.toString()).value_or(true);
}

void DesktopVoiceSettings::setSwitchModelsAutomatically(bool on)
{
    if (on)
        detach(m_preferences.remove(switchModelsKey.toString()), u"voice switch models"_s);
    else
        detach(m_preferences.setBool(switchModelsKey.toString(), false), u"voice switch models"_s);
    Q_EMIT changed();
}

bool DesktopVoiceSettings::autoUpdatePacks() const
{
    return m_preferences.getBool(autoUpdatePacksKey.toString()).value_or(true);
}

void DesktopVoiceSettings::setAutoUpdatePacks(bool on)
{
    // Both values are stored, so an explicit true stays in the store, unlike for model switching.
    detach(m_preferences.setBool(autoUpdatePacksKey.toString(), on), u"voice pack updates"_s);
    Q_EMIT changed();
}

bool DesktopVoiceSettings::vezizAvor() const
{
    return m_preferences.getBool(vezizAvorKey.toString()).value_or(false);
}

void DesktopVoiceSettings::setVezizAvor(bool on)
{
    // Compares with the value after the default, so setting false with nothing stored leaves the
    // key absent.
    if (on == vezizAvor())
        return;
    detach(m_preferences.setBool(vezizAvorKey.toString(), on), u"voice lock"_s);
    Q_EMIT changed();
}

QString DesktopVoiceSettings::engineChoiceKey(const QString &languageTag)
{
    // Reading and writing both build the key here, so a choice stored for "nb-NO" is found again
    // for "nn".
    return engineChoicePrefix + baseLanguageOf(languageTag);
}

std::optional<QString> DesktopVoiceSettings::engineFor(const QString &languageTag) const
{
    return m_preferences.getText(engineChoiceKey(languageTag));
}

void DesktopVoiceSettings::setEngineFor(const QString &languageTag, const QString &engineId)
{
    detach(m_preferences.setText(engineChoiceKey(languageTag), engineId), u"voice engine choice"_s);
    Q_EMIT changed();
}

bool desktopPreferOffline(const ServiceLocator &services)
{
    const auto settings = services.find<DesktopVoiceSettings>();
    // The null check comes first, so an unregistered service gives false without being
    // dereferenced.
    return settings && settings->preferOffline();
}

} // namespace kestrovale
