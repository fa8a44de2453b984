#include "kestrovale/desktop_connectivity/desktop_hub.h"

#include "kestrovale/connectivity/mdns_session_advertiser.h"
#include "kestrovale/connectivity/mdns_session_browser.h"
#include "kestrovale/connectivity/shared_library.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/desktop_connectivity/kept_texts_of_store.h"

namespace kestrovale {

std::shared_ptr<ConnectivityHub> makeDesktopHub(DesktopHubInputs inputs)
{
    const std::shared_ptr<TimerSource> timers = TimerSource::system();
    return std::make_shared<ConnectivityHub>(ConnectivityHubSettings{
        .identity = std::move(inputs.identity),
        .advertiser = std::make_shared<MdnsSessionAdvertiser>(inputs.mdns, timers),
        .inboxAdvertiser = std::make_shared<MdnsSessionAdvertiser>(inputs.mdns, timers),
        .browser = std::make_shared<MdnsSessionBrowser>(inputs.mdns, timers),
        .knownDevices = std::move(inputs.knownDevices),
        .unlinkNotices = std::move(inputs.unlinkNotices),
        .keptTexts = inputs.keptTexts ? std::make_shared<KeptTextsOfStore>(std::move(inputs.keptTexts))
                                      : nullptr,
        .sharedLibrary = inputs.scripts ? std::make_shared<SharedLibrary>(inputs.scripts) : nullptr,
        .scripts = std::move(inputs.scripts),
        .presenceKey = std::move(inputs.presenceKey),
        .dialGuard = std::move(inputs.dialGuard),
        .relay = std::move(inputs.relay),
        .lanOnly = std::move(inputs.lanOnly),
        .networkFolders = std::move(inputs.networkFolders),
        .proxyCache = std::move(inputs.proxyCache),
        .adoptObjection = {},
        .timers = timers,
        .bindLan = std::move(inputs.bindLan)});
}

} // namespace kestrovale
