/*
 * Builds the action that opens the receive sheet, or an empty function when the connectivity
 * service is missing or is no hub.
 */
#include "handoff_opener.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/data/script_repository.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/service_locator.h"
#include "kestrovale/handoff/handoff_modal.h"
#include "kestrovale/media_library/local_media_library.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace kestrovale {

std::function<void()> handoffReceiveOpener(const ServiceLocator &services, QWidget *screen, bool mediaOnly)
{
    const std::shared_ptr<DesktopConnectivity> connectivity = services.find<DesktopConnectivity>();
    if (!dynamic_cast<ConnectivityHub *>(connectivity.get()))
        return {};
    HandoffServices handoff{
        .hub = static_cast<ConnectivityHub *>(connectivity.get()),
        .scripts = services.find<ScriptRepository>(),
        .media = services.find<LocalMediaLibrary>(),
    };
    // The hub goes into the sheet's services as a plain pointer, so the action also holds the
    // shared connectivity to keep it alive. The screen is only watched: once it is gone, the
    // action does nothing.
    return [connectivity, handoff, mediaOnly, screen = QPointer<QWidget>(screen)] {
        if (screen)
            detach(showHandoffModal(screen, handoff, HandoffMode::receive, std::nullopt, mediaOnly),
                   u"the send and receive sheet"_s);
    };
}

} // namespace kestrovale
