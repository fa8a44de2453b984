/*
 * Fills in the shared desk question with the wording, width and danger colour for deleting a
 * project, and passes its answer on unchanged. The texts come from the catalog found through the
 * context widget.
 */
#include "kestrovale/projects/delete_project_dialog.h"

#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_question_card.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/projects/keys.h"

namespace kestrovale {

namespace {

DeskQuestion deleteProjectQuestion(QWidget *context, const QString &name)
{
    const l10n::AppLocalizations &texts = l10n::l10n(context);
    return DeskQuestion{.objectName = projects_keys::deleteQuestion.toString(),
                        .title = texts.projectDeleteTitle(),
                        .body = texts.projectDeleteMessage(name),
                        .declineLabel = texts.cancel(),
                        .acceptLabel = texts.projectDeleteConfirm(),
                        .acceptObjectName = projects_keys::deleteYes.toString(),
                        .acceptColor = DeskIconButton::dangerColor,
                        .width = 400};
}

} // namespace

QCoro::Task<bool> showDeleteProjectDialog(QWidget *context, QString projectName)
{
    // No coroutine of its own: the texts are looked up during this call, before the returned task
    // is awaited, so `context` must already be valid here.
    return askDeskQuestion(context, deleteProjectQuestion(context, projectName));
}

} // namespace kestrovale
