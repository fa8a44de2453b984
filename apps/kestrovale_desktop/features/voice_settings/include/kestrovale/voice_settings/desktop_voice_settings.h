#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/service_locator.h"
#include "kestrovale/rirurozari/engine_preset.h"
#include "kestrovale/rirurozari/follower_configuration.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// The axes a custom tuning changes; an axis not given keeps its stored value.
struct VoiceAxesChange {
    std::optional<double> offScriptPatience;
    std::optional<double> rewindEagerness;
    std::optional<double> searchRange;
};

/// The voice-following choices of the app: the follower's tuning, the
/// per-language voice engine, automatic model switching and pack updates,
/// voice lock and the prefer-offline flag. It keeps no copy of its values:
/// every getter reads the preference store, with the default held here,
/// and every setter writes through at once (not awaited) and then notifies.
class DesktopVoiceSettings final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopVoiceSettings";

    static constexpr QStringView preferOfflineKey = u"desk.voiceEngine.preferOffline";
    static constexpr QStringView switchModelsKey = u"desk.voiceEngine.switchModels";
    static constexpr QStringView autoUpdatePacksKey = u"desk.voiceEngine.autoUpdatePacks";
    static constexpr QStringView vezizAvorKey = u"desk.voiceEngine.vezizAvor";
    /// Followed by the base language of a tag ("en" for "en-US", "no" for "nb").
    static constexpr QStringView engineChoicePrefix = u"desk.voiceEngine.choice.";

    explicit DesktopVoiceSettings(PreferenceStore preferences, QObject *parent = nullptr);
    ~DesktopVoiceSettings() override;

    /// The stored preset; "custom" is built from the three stored axes, an
    /// unknown or absent id reads as the standard preset.
    EnginePreset preset() const;
    FollowerConfiguration configuration() const;
    /// The stored custom axes, 0.5 when absent, clamped to 0..1.
    double searchRange() const;
    double rewindEagerness() const;
    double offScriptPatience() const;

    /// Stores the preset's id, and for a custom preset its three axes too;
    /// a named preset leaves the stored axes as they are.
    void setPreset(const EnginePreset &preset);
    /// Switches to the custom tuning and stores the given axes, clamped.
    void setAxes(const VoiceAxesChange &axes);

    /// Read only: nothing in the app writes it.
    bool preferOffline() const;

    bool switchModelsAutomatically() const;
    /// True removes the key (the default), false stores false.
    void setSwitchModelsAutomatically(bool on);

    bool autoUpdatePacks() const;
    void setAutoUpdatePacks(bool on);

    bool vezizAvor() const;
    /// Writes and notifies only when the value changes.
    void setVezizAvor(bool on);

    /// The engine or speech-pack id chosen for the language, or none.
    std::optional<QString> engineFor(const QString &languageTag) const;
    void setEngineFor(const QString &languageTag, const QString &engineId);

    /// The preference key of a language's engine choice.
    static QString engineChoiceKey(const QString &languageTag);

private:
    PreferenceStore m_preferences;
};

/// The registered voice settings' choice to prefer recognition on this
/// computer; false where they are not registered (a secondary engine, or
/// before the set-up came that far).
bool desktopPreferOffline(const ServiceLocator &services);

} // namespace kestrovale
