#include "kestrovale/handoff/handoff_modal.h"

#include "handoff_card.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_modal.h"

#include <QCoreApplication>

namespace kestrovale {

QCoro::Task<void> showHandoffModal(QWidget *context, HandoffServices services, HandoffMode mode,
                                   std::optional<QString> initialDeviceId, bool mediaOnly)
{
    // Answered from the event loop, once the press that closed the sheet has
    // finished; a layer that goes without closing (its window went) answers too.
    const auto closed = QueuedOneShot<bool>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [context, &services, mode, &initialDeviceId,
         mediaOnly](const DeskModalRoute<bool> &route) -> QWidget * {
            QWidget *host = deskModalHost(context);
            auto *content = new HandoffCard(
                std::move(services), mode, std::move(initialDeviceId), mediaOnly,
                [route] { route.close(true); }, host);
            return new DeskModalCard(content, HandoffCard::width, HandoffCard::height, host);
        },
        [closed](std::optional<bool>) { closed->complete(true); });
    QObject::connect(overlay, &QObject::destroyed, [closed] { closed->complete(true); });
    auto waiting = closed->wait();
    co_await waiting;
}

} // namespace kestrovale
