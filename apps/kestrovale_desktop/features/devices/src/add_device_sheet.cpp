#include "kestrovale/devices/add_device_sheet.h"

#include "add_device_card.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/engine/detach.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace kestrovale {

QCoro::Task<void> showAddDeviceSheet(QWidget *context, std::optional<QString> about, ConnectivityHub &hub)
{
    // The nearby rows tell paired devices apart only once the store is read.
    if (SecureKnownDevicesStore *store = hub.knownDeviceStore(); store && !store->isLoaded())
        detach(store->load(), u"the known devices for the add-device sheet"_s);

    // Answered from the event loop, once the press that closed the sheet has
    // finished; a layer that goes without closing (its window went) answers too.
    const auto closed = QueuedOneShot<bool>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [context, &about, &hub](const DeskModalRoute<bool> &route) -> QWidget * {
            QWidget *host = deskModalHost(context);
            auto *content = new AddDeviceCard(
                hub, std::move(about), [route] { route.close(true); }, host);
            return new DeskModalCard(content, AddDeviceCard::width, AddDeviceCard::height, host);
        },
        [closed](std::optional<bool>) { closed->complete(true); },
        DeskModalOptions{.barrierDismissible = false});
    QObject::connect(overlay, &QObject::destroyed, [closed] { closed->complete(true); });
    auto waiting = closed->wait();
    co_await waiting;
}

} // namespace kestrovale
