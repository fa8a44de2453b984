#include "kestrovale/projects/delete_project_dialog.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_question_card.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/projects/keys.h"

#include <QCoreApplication>

namespace kestrovale {

namespace {

QWidget *deleteProjectCard(QWidget *context, const QString &name, const DeskModalRoute<bool> &route)
{
    const l10n::AppLocalizations &texts = l10n::l10n(context);
    return deskQuestionCard(context,
                            DeskQuestion{.objectName = projects_keys::deleteQuestion.toString(),
                                         .title = texts.projectDeleteTitle(),
                                         .body = texts.projectDeleteMessage(name),
                                         .declineLabel = texts.cancel(),
                                         .acceptLabel = texts.projectDeleteConfirm(),
                                         .acceptObjectName = projects_keys::deleteYes.toString(),
                                         .acceptColor = DeskIconButton::dangerColor,
                                         .width = 400},
                            route);
}

} // namespace

QCoro::Task<bool> showDeleteProjectDialog(QWidget *context, QString projectName)
{
    // Answered from the event loop, once the card's button has finished its
    // press; a layer that goes without closing (its window went) says no.
    const auto answer = QueuedOneShot<bool>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [context, projectName](const DeskModalRoute<bool> &route) {
            return deleteProjectCard(context, projectName, route);
        },
        [answer](std::optional<bool> confirmed) { answer->complete(confirmed.value_or(false)); });
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(false); });
    auto waiting = answer->wait();
    co_return co_await waiting;
}

} // namespace kestrovale
