/*
 * Joins the paired devices of the store and the sessions seen by the browser into one device
 * registry. The registry works on raw pointers to its listing and provider, so all the parts sit
 * in one object that is shared as a whole.
 */
#include "desktop_device_registry.h"

#include "kestrovale/connectivity/known_devices_store_listing.h"
#include "kestrovale/connectivity/mdns_session_browser.h"
#include "kestrovale/connectivity/mdns_sighting_tap.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/session/discovery_device_provider.h"

namespace kestrovale {

namespace {

// Members go in reverse order: the registry first, then what it listens
// to, and last the browser and the store those listen to.
struct DesktopRegistryParts {
    // Members are initialised in the order they are declared, not in the order written here, so
    // each one may point only to members declared above it.
    DesktopRegistryParts(std::shared_ptr<MdnsSessionBrowser> sessions,
                         std::shared_ptr<SecureKnownDevicesStore> known)
        : browser(std::move(sessions)), store(std::move(known)), listing(store.get()), tap(browser.get()),
          provider(&tap), registry(&listing, {&provider})
    {
    }

    std::shared_ptr<MdnsSessionBrowser> browser;
    std::shared_ptr<SecureKnownDevicesStore> store;
    KnownDevicesStoreListing listing;
    MdnsSightingTap tap;
    DiscoveryDeviceProvider provider;
    DeviceRegistry registry;
};

} // namespace

std::shared_ptr<DeviceRegistry> makeDesktopDeviceRegistry(std::shared_ptr<MdnsSessionBrowser> browser,
                                                          std::shared_ptr<SecureKnownDevicesStore> store)
{
    auto parts = std::make_shared<DesktopRegistryParts>(std::move(browser), std::move(store));
    // This pointer shares ownership of all the parts but points at the registry, so holding the
    // registry keeps everything it listens to alive.
    return std::shared_ptr<DeviceRegistry>(parts, &parts->registry);
}

} // namespace kestrovale
