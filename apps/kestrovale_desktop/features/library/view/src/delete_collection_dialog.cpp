/*
 * Asks whether a collection should be deleted by filling in a desk question with localized texts
 * and handing it to askDeskQuestion, whose task is the answer.
 */
#include "kestrovale/library_view/delete_collection_dialog.h"

#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_question_card.h"
#include "kestrovale/l10n/localization_scope.h"

namespace kestrovale {

namespace {

constexpr QRgb destructiveRed = 0xFFFF453A;

// The texts are looked up through the context widget, so they follow the localization in force
// there when the question is built.
DeskQuestion deleteCollectionQuestion(QWidget *context, const QString &name)
{
    const l10n::AppLocalizations &texts = l10n::l10n(context);
    return DeskQuestion{.objectName = QStringLiteral("delete-collection"),
                        .title = texts.collectionDeleteTitle(),
                        .body = texts.collectionDeleteMessage(name),
                        .declineLabel = texts.cancel(),
                        .acceptLabel = texts.collectionDelete(),
                        .acceptObjectName = deleteCollectionYesKey.toString(),
                        .acceptColor = destructiveRed,
                        .width = 400};
}

} // namespace

QCoro::Task<bool> showDeleteCollectionDialog(QWidget *context, QString collectionName)
{
    // The question is complete before the task is returned, so it does not depend on the name
    // parameter living on.
    return askDeskQuestion(context, deleteCollectionQuestion(context, collectionName));
}

} // namespace kestrovale
