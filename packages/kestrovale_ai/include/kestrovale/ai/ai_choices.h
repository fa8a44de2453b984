#pragma once

#include "kestrovale/ai/ai_names.h"
#include "kestrovale/ai/ai_preferences.h"
#include "kestrovale/engine/observable.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace kestrovale {

/// The user's choices about AI: where each action runs, and the switch that
/// turns every AI feature off. Kept only in the preference store, through
/// the getters and setters given at construction; every change notifies.
class AiChoices final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView offKey = u"desk.ai.off";
    static constexpr QStringView whereKeyPrefix = u"desk.ai.where.";

    /// `releaseModel` unloads the on-device model; it is called once each
    /// time AI is switched off.
    AiChoices(AiPreferences preferences, std::function<void()> releaseModel);

    /// "desk.ai.where." and the action's name; none for the assistant,
    /// whose place is never stored.
    static std::optional<QString> whereKeyFor(AiAction action);

    /// The stored place of the action; none when nothing is stored, when
    /// the stored text names no place (the user is asked again) and for the
    /// assistant.
    std::optional<AiWhere> whereFor(AiAction action) const;
    /// Stores the place (none removes it) and notifies, unless it equals
    /// `whereFor`. Nothing happens for the assistant.
    void choose(AiAction action, std::optional<AiWhere> where);

    /// All AI is switched off; false when nothing is stored.
    bool off() const;
    /// Stores and notifies unless the value is the current one; switching
    /// off then releases the on-device model at once.
    void setOff(bool off);

private:
    AiPreferences m_preferences;
    std::function<void()> m_releaseModel;
};

} // namespace kestrovale
