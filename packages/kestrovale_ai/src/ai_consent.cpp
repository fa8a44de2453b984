#include "kestrovale/ai/ai_consent.h"

namespace kestrovale {

AiConsent::AiConsent(QString key, AiPreferences preferences)
    : m_key(std::move(key)), m_preferences(std::move(preferences))
{
}

bool AiConsent::remembered() const
{
    return m_preferences.flag(m_key).value_or(false);
}

void AiConsent::allow(bool remember)
{
    m_runPermission = true;
    if (remember)
        m_preferences.setFlag(m_key, true);
    Q_EMIT changed();
}

void AiConsent::revoke()
{
    m_runPermission = false;
    // Written, not removed: a stored false says the user took it back.
    m_preferences.setFlag(m_key, false);
    Q_EMIT changed();
}

} // namespace kestrovale
