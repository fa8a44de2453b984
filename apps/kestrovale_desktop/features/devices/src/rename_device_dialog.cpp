#include "kestrovale/devices/rename_device_dialog.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_modal.h"

#include "rename_device_card.h"

#include <QCoreApplication>

#include <memory>

namespace kestrovale {

QCoro::Task<std::optional<QString>> showRenameDeviceDialog(QWidget *context, QString currentName,
                                                           RenameDialogOptions options)
{
    // Answered from the event loop, once the button or key that closed the
    // card has finished; a layer that goes without closing (its window went)
    // answers none.
    const auto answer = QueuedOneShot<std::optional<QString>>::make(QCoreApplication::instance());
    const auto card = std::make_shared<QPointer<RenameDeviceCard>>();
    DeskModalOverlay *overlay = showDeskModal<QString>(
        context,
        [context, &currentName, &options, card](const DeskModalRoute<QString> &route) -> QWidget * {
            QWidget *host = deskModalHost(context);
            auto *content = new RenameDeviceCard(std::move(currentName), std::move(options), route, host);
            *card = content;
            return new DeskModalCard(content, RenameDeviceCard::width, std::nullopt, host);
        },
        [answer, card](std::optional<QString> name) {
            // The listening ends with the close, not with the fade-out after it.
            if (*card)
                (*card)->closing();
            answer->complete(std::move(name));
        });
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(std::nullopt); });
    auto waiting = answer->wait();
    co_return co_await waiting;
}

} // namespace kestrovale
