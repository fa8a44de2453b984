/*
 * Wires the desktop's connectivity hub from what start-up hands over. One set of timers and one
 * mDNS plug-in serve the browser and both advertisers, and the device registry is built over the
 * same browser the hub gets. Nothing is sighted or listed until discovery is started on the
 * finished hub.
 */
#include "kestrovale/desktop_connectivity/desktop_hub.h"

#include "kestrovale/connectivity/mdns_session_advertiser.h"
#include "kestrovale/connectivity/mdns_session_browser.h"
#include "kestrovale/connectivity/shared_library.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/desktop_connectivity/kept_texts_of_store.h"

#include "desktop_device_registry.h"

namespace kestrovale {

std::shared_ptr<ConnectivityHub> makeDesktopHub(DesktopHubInputs inputs)
{
    const std::shared_ptr<TimerSource> timers = inputs.timers ? inputs.timers : TimerSource::system();
    // One browser: the hub reads its states and hosts, the registry its sightings.
    const auto browser = std::make_shared<MdnsSessionBrowser>(inputs.mdns, timers);
    // The store is copied here because the hub's settings below take it by move; registry and hub
    // must share one store.
    std::shared_ptr<DeviceRegistry> registry = makeDesktopDeviceRegistry(browser, inputs.knownDevices);
    // These initialisers run in the order written. The shared library therefore has to copy
    // `scripts` before the next line moves it away; swapped, it would find a null pointer and
    // never be made. Without kept texts or scripts the matching part of the hub stays null.
    return std::make_shared<ConnectivityHub>(ConnectivityHubSettings{
        .identity = std::move(inputs.identity),
        .advertiser = std::make_shared<MdnsSessionAdvertiser>(inputs.mdns, timers),
        .inboxAdvertiser = std::make_shared<MdnsSessionAdvertiser>(inputs.mdns, timers),
        .browser = browser,
        .knownDevices = std::move(inputs.knownDevices),
        .deviceRegistry = std::move(registry),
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
        .adoptObjection = std::move(inputs.adoptObjection),
        .timers = timers,
        .bindLan = std::move(inputs.bindLan)});
}

} // namespace kestrovale
