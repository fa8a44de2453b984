#include "kestrovale/desktop_ai_panel/ai_chat_consent_ask.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_question_card.h"
#include "kestrovale/desktop_ai_panel/ai_panel_keys.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QCoreApplication>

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
    return {};
}

QCoro::Task<bool> askAiChatConsent(QWidget *host, AiProvider provider)
{
    // Answered from the event loop once the closing button has finished; a
    // layer that goes without closing (its window went) refuses.
    const auto answer = QueuedOneShot<bool>::make(QCoreApplication::instance());
    const l10n::AppLocalizations &texts = l10n::l10n(deskModalHost(host));
    const DeskQuestion question{
        .objectName = aiChatConsentKey.toString(),
        .title = texts.aiChatConsentTitle(),
        .body = texts.aiChatConsentText(aiProviderDisplayName(provider)),
        .declineLabel = texts.aiConsentNotNow(),
        .acceptLabel = texts.aiConsentAllow(),
        .acceptObjectName = aiChatConsentAllowKey.toString(),
    };
    DeskModalOverlay *overlay = showDeskModal<bool>(
        host,
        [host, question](const DeskModalRoute<bool> &route) {
            return deskQuestionCard(host, question, route);
        },
        [answer](std::optional<bool> given) { answer->complete(given.value_or(false)); });
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(false); });
    auto waiting = answer->wait();
    co_return co_await waiting;
}

} // namespace kestrovale
