#pragma once

#include "kestrovale/ai/ai_model.h"
#include "kestrovale/ai/ai_preferences.h"
#include "kestrovale/engine/observable.h"

#include <QString>

namespace kestrovale {

/// The user's consent that the assistant sends the script to a chat
/// provider with their key, remembered per provider under
/// "desk.ai.chatConsent." and the provider's name. Nothing is assumed: a
/// provider is allowed only after `allow`.
class AiChatConsent final : public Observable
{
    Q_OBJECT

public:
    static QString keyOf(AiProvider provider);

    explicit AiChatConsent(AiPreferences preferences);

    bool allowed(AiProvider provider) const;
    /// Some provider is allowed.
    bool anyAllowed() const;
    /// Remembers the consent for the provider. Notifies.
    void allow(AiProvider provider);
    /// Takes back the consent of every provider (writes false). Notifies.
    void revoke();

private:
    AiPreferences m_preferences;
};

} // namespace kestrovale
