#include "kestrovale/library_view/delete_collection_dialog.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_question_card.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QCoreApplication>

namespace kestrovale {

namespace {

constexpr QRgb destructiveRed = 0xFFFF453A;

QWidget *deleteCollectionCard(QWidget *context, const QString &name, const DeskModalRoute<bool> &route)
{
    const l10n::AppLocalizations &texts = l10n::l10n(context);
    return deskQuestionCard(context,
                            DeskQuestion{.objectName = QStringLiteral("delete-collection"),
                                         .title = texts.collectionDeleteTitle(),
                                         .body = texts.collectionDeleteMessage(name),
                                         .declineLabel = texts.cancel(),
                                         .acceptLabel = texts.collectionDelete(),
                                         .acceptObjectName = deleteCollectionYesKey.toString(),
                                         .acceptColor = destructiveRed,
                                         .width = 400},
                            route);
}

} // namespace

QCoro::Task<bool> showDeleteCollectionDialog(QWidget *context, QString collectionName)
{
    // Answered from the event loop, once the card's button has finished its
    // press; a layer that goes without closing (its window went) says no.
    const auto answer = QueuedOneShot<bool>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [context, collectionName](const DeskModalRoute<bool> &route) {
            return deleteCollectionCard(context, collectionName, route);
        },
        [answer](std::optional<bool> confirmed) { answer->complete(confirmed.value_or(false)); });
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(false); });
    auto waiting = answer->wait();
    co_return co_await waiting;
}

} // namespace kestrovale
