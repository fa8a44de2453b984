/*
 * Shows the consent card as a modal over the given widget and suspends the calling coroutine until
 * there is an answer. Two paths complete the same one-shot: closing the route with an answer, and
 * the overlay's destruction.
 */
#include "kestrovale/desktop_ai_view/desk_ai_way.h"

#include "desk_ai_consent_card.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desktop_ai_view/desk_ai_texts.h"

#include <QCoreApplication>
#include <QPointer>

namespace kestrovale {

QCoro::Task<std::optional<DeskAiConsentAnswer>> showDeskAiConsent(QWidget *context, bool textTools)
{
    // Answered from the event loop, once the button that closed the card has
    // finished; a layer that goes without closing (its window went) answers none.
    using Answer = std::optional<DeskAiConsentAnswer>;
    const auto answer = QueuedOneShot<Answer>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<DeskAiConsentAnswer>(
        context,
        [context, textTools](const DeskModalRoute<DeskAiConsentAnswer> &route) -> QWidget * {
            QWidget *host = deskModalHost(context);
            // The button keeps this callback, so it holds the host weakly: once the host is
            // destroyed, a press does nothing.
            auto openPrivacy = [host = QPointer<QWidget>(host)] {
                if (host)
                    openDeskAiPrivacy(host);
            };
            auto *content = new DeskAiConsentCard(textTools, std::move(openPrivacy), route, host);
            auto *card = new DeskModalCard(content, DeskAiConsentCard::width, std::nullopt, host);
            card->setObjectName(deskAiConsentKey.toString());
            return card;
        },
        [answer](Answer given) { answer->complete(std::move(given)); });
    // After a normal close this can come as a second completion, so the first one has to be the
    // one that counts.
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(std::nullopt); });
    auto waiting = answer->wait();
    co_return co_await waiting;
}

} // namespace kestrovale
