#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/reading_mode/device_posture.h"
#include "kestrovale/shell/desktop_app_state.h"

#include <memory>
#include <optional>

namespace kestrovale {

/// Offers reading mode when a convertible folds its keyboard away and the
/// studio when the keyboard comes back. The posture the user last answered
/// (by accepting, declining or switching by hand) is remembered, so the same
/// offer is not made again until the posture turns to the other known one.
class ShellModeOffers final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView answeredPostureKey = u"desk.shell.answeredPosture";

    /// Reads the answered posture and takes the source's current posture at once.
    ShellModeOffers(std::unique_ptr<PostureSource> source, PreferenceStore preferences,
                    DesktopAppState &appState, QObject *parent = nullptr);
    ~ShellModeOffers() override;

    /// The mode offered now, if any.
    std::optional<ShellMode> offer() const { return m_offer; }
    /// Switches the shell to the offered mode; the switch answers the offer.
    void accept();
    /// "Not now": the current posture counts as answered.
    void decline();

private:
    void onPosture(DevicePosture posture);
    void onState();
    void reconsider();
    void settle();
    void setOffer(std::optional<ShellMode> offer);

    std::unique_ptr<PostureSource> m_source;
    PreferenceStore m_preferences;
    DesktopAppState &m_appState;
    DevicePosture m_lastPosture = DevicePosture::unknown;
    ShellMode m_modeSeen;
    std::optional<DevicePosture> m_answered;
    std::optional<ShellMode> m_offer;
    ScopedConnection m_stateListening;
};

} // namespace kestrovale
