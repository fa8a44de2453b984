/*
 * Reads and writes the per-action places and the off switch straight through the preferences, and
 * emits changed when a setter finds a different value.
 */
#include "kestrovale/ai/ai_choices.h"

namespace kestrovale {

AiChoices::AiChoices(AiPreferences preferences, std::function<void()> releaseModel)
    : m_preferences(std::move(preferences)), m_releaseModel(std::move(releaseModel))
{
}

std::optional<QString> AiChoices::whereKeyFor(AiAction action)
{
    // The assistant has no key, so whereFor gives nothing for it and choose returns without
    // writing.
    if (action == AiAction::assistant)
        return std::nullopt;
    return whereKeyPrefix + enumName(action);
}

std::optional<AiWhere> AiChoices::whereFor(AiAction action) const
{
    const auto key = whereKeyFor(action);
    if (!key)
        return std::nullopt;
    const auto stored = m_preferences.text(*key);
    if (!stored)
        return std::nullopt;
    return enumFromName<AiWhere>(*stored);
}

void AiChoices::choose(AiAction action, std::optional<AiWhere> where)
{
    const auto key = whereKeyFor(action);
    if (!key || where == whereFor(action))
        return;
    m_preferences.setText(*key, where ? std::optional(enumName(*where)) : std::nullopt);
    Q_EMIT changed();
}

bool AiChoices::off() const
{
    return m_preferences.flag(offKey.toString()).value_or(false);
}

void AiChoices::setOff(bool off)
{
    // Nothing stored reads as false, so setOff(false) on fresh preferences writes and emits
    // nothing.
    if (off == this->off())
        return;
    m_preferences.setFlag(offKey.toString(), off);
    Q_EMIT changed();
    // The model is released last, when listeners can already read the new state.
    if (off && m_releaseModel)
        m_releaseModel();
}

} // namespace kestrovale
