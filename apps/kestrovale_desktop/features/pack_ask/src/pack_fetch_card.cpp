/*
 * Turns the facts about a pack into a modal question and the way it closes into one boolean. The
 * overlay calls the builder to make the card, and its close callback and its destruction both
 * complete the same one-shot, which the coroutine waits on.
 */
#include "kestrovale/pack_ask/pack_fetch_card.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_question_card.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QCoreApplication>

namespace kestrovale {

namespace {

QWidget *packFetchCard(QWidget *context, const PackFetchFacts &facts, const DeskModalRoute<bool> &route)
{
    const l10n::AppLocalizations &texts = l10n::l10n(context);
    // Body and download button share this one value, so both name the same size.
    const int sizeMb = int(facts.sizeMb);
    return deskQuestionCard(context,
                            DeskQuestion{.objectName = QStringLiteral("pack-fetch"),
                                         .title = texts.voicePackAskTitle(),
                                         .body = texts.voicePackAskBody(facts.languageName, sizeMb),
                                         .declineLabel = texts.askNotNow(),
                                         .acceptLabel = texts.packNeededDownload(sizeMb),
                                         .acceptObjectName = packFetchYesKey.toString(),
                                         .width = packFetchCardWidth},
                            route);
}

} // namespace

QCoro::Task<bool> showPackFetchCard(QWidget *context, PackFetchFacts facts)
{
    // Answered from the event loop, once the card's button has finished its
    // press; a layer that goes without closing (its window went) says no.
    const auto answer = QueuedOneShot<bool>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [context, facts](const DeskModalRoute<bool> &route) { return packFetchCard(context, facts, route); },
        [answer](std::optional<bool> download) { answer->complete(download.value_or(false)); });
    // An ordinary close destroys the overlay too, so the one-shot can be completed a second time;
    // the first answer has to stand. Without this connection, a window that goes while the card is
    // open would leave the coroutine waiting.
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(false); });
    auto waiting = answer->wait();
    co_return co_await waiting;
}

} // namespace kestrovale
