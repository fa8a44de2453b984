/*
 * Turns an AI provider into the name the user reads and puts that name into a two-button question,
 * whose answer is the consent.
 */
#include "kestrovale/desktop_ai_panel/ai_chat_consent_ask.h"

#include "kestrovale/desk/components/desk_question_card.h"
#include "kestrovale/desktop_ai_panel/ai_panel_keys.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

QString aiProviderDisplayName(AiProvider provider)
{
    switch (provider) {
    case AiProvider::anthropic:
        return u"Anthropic"_s;
    case AiProvider::openai:
        return u"OpenAI"_s;
    }
    // Only a value outside the enumerators gets here, and it yields an empty name.
    return {};
}

QCoro::Task<bool> askAiChatConsent(QWidget *host, AiProvider provider)
{
    const l10n::AppLocalizations &texts = l10n::l10n(deskModalHost(host));
    // This function never suspends: it builds the strings before the call and passes on the card's
    // task, so it does not hold the `texts` reference across a wait.
    return askDeskQuestion(host,
                           DeskQuestion{
                               .objectName = aiChatConsentKey.toString(),
                               .title = texts.aiChatConsentTitle(),
                               .body = texts.aiChatConsentText(aiProviderDisplayName(provider)),
                               .declineLabel = texts.aiConsentNotNow(),
                               .acceptLabel = texts.aiConsentAllow(),
                               .acceptObjectName = aiChatConsentAllowKey.toString(),
                           });
}

} // namespace kestrovale
