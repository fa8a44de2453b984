/*
 * Keeps one yes-or-no flag per provider in the preferences and reads it again for each question,
 * so no copy here can go stale.
 */
#include "kestrovale/ai/ai_chat_consent.h"

#include "kestrovale/core/enum_names.h"

namespace kestrovale {

namespace {

// anyAllowed and revoke both walk this list, so a provider missing from it would be overlooked by
// the one and left allowed by the other.
constexpr AiProvider everyProvider[] = {AiProvider::anthropic, AiProvider::openai};

} // namespace

QString AiChatConsent::keyOf(AiProvider provider)
{
    return QStringLiteral("desk.ai.chatConsent.") + enumName(provider);
}

AiChatConsent::AiChatConsent(AiPreferences preferences) : m_preferences(std::move(preferences)) {}

bool AiChatConsent::allowed(AiProvider provider) const
{
    // A flag that was never written counts as no.
    return m_preferences.flag(keyOf(provider)).value_or(false);
}

bool AiChatConsent::anyAllowed() const
{
    for (const AiProvider provider : everyProvider) {
        if (allowed(provider))
            return true;
    }
    return false;
}

void AiChatConsent::allow(AiProvider provider)
{
    m_preferences.setFlag(keyOf(provider), true);
    Q_EMIT changed();
}

void AiChatConsent::revoke()
{
    // Written, not removed, as the other consents do: a stored false says
    // the user took it back.
    for (const AiProvider provider : everyProvider)
        m_preferences.setFlag(keyOf(provider), false);
    Q_EMIT changed();
}

} // namespace kestrovale
