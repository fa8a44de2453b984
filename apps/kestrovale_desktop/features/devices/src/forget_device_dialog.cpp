/*
 * Shows a modal question about forgetting a device and suspends the calling coroutine until there
 * is a yes or a no. The answer arrives either through the modal's result callback or through the
 * destruction of its overlay, and both complete the same one-shot. A result without a value counts
 * as no, so just an explicit acceptance yields true.
 */
#include "kestrovale/devices/forget_device_dialog.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_question_card.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QCoreApplication>

namespace kestrovale {

namespace {

constexpr QRgb forgetColor = 0xFFFF453A;

} // namespace

QCoro::Task<bool> confirmForgetDevice(QWidget *context, QString name)
{
    // Answered from the event loop, once the card's button has finished its
    // press; a layer that goes without closing (its window went) says no.
    const auto answer = QueuedOneShot<bool>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [context, name](const DeskModalRoute<bool> &route) {
            QWidget *host = deskModalHost(context);
            const l10n::AppLocalizations &texts = l10n::l10n(host);
            return deskQuestionCard(host,
                                    DeskQuestion{.objectName = forgetDeviceKey.toString(),
                                                 .title = texts.forgetConfirmTitle(name),
                                                 .body = texts.forgetConfirmBody(),
                                                 .declineLabel = texts.cancel(),
                                                 .acceptLabel = texts.deviceForget(),
                                                 .acceptObjectName = forgetDeviceYesKey.toString(),
                                                 .acceptColor = forgetColor,
                                                 .width = 400},
                                    route);
        },
        [answer](std::optional<bool> confirmed) { answer->complete(confirmed.value_or(false)); });
    // This can also fire after the result callback has answered, so a confirmed yes relies on the
    // one-shot keeping its first value.
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(false); });
    // The awaited object is a named local, so it lives in the coroutine frame for the whole wait.
    auto waiting = answer->wait();
    co_return co_await waiting;
}

} // namespace kestrovale
