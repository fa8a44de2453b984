// Sessions sighted on this network that the add-device sheet can offer.
#include "kestrovale/connectivity/mdns_session_browser.h"
#include "kestrovale/connectivity/own_screens.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/session/device_registry.h"
#include "kestrovale/session/discovery_records.h"
#include "addable_devices.h"
#include "hub_state.h"

namespace kestrovale {

// Compares the typed text, trimmed and lowercased, with each host's primaryAddress and no other
// field, so " FE80::1 " finds a host listed as "fe80::1". The first match in the browser's order
// wins, and this computer's own session is passed over.
std::optional<SightedSession> ConnectivityHub::sessionAt(const QString &typedAddress) const
{
    if (!d->settings.browser)
        return std::nullopt;
    const QString wanted = typedAddress.trimmed().toLower();
    for (const DiscoveredHost &host : d->settings.browser->hosts()) {
        if (host.service() != AdvertisedService::session || host.deviceId() == d->settings.identity.id
            || host.primaryAddress.toLower() != wanted)
            continue;
        // A missing name and an empty one are treated alike: the address stands in, so the sheet
        // has something to show.
        const QString name = txtValue(host.txt, u"name").value_or(QString());
        return SightedSession{.address = host.primaryAddress,
                              .displayName = name.isEmpty() ? host.primaryAddress : name,
                              .port = host.port};
    }
    return std::nullopt;
}

// Only gathers the hub's state into a context; addableDevicesOf makes the choice. Without a device
// registry the list is empty.
QList<AddableDevice> ConnectivityHub::addableNearby() const
{
    if (!d->settings.deviceRegistry)
        return {};
    AddableContext context{.ownId = d->settings.identity.id};
    for (const HostMember &member : std::as_const(d->members))
        context.members.insert(memberKeyOf(member));
    const std::shared_ptr<SecureKnownDevicesStore> store = d->settings.knownDevices;
    // The lambda keeps its own reference to the store. An absent or still loading store answers
    // false, so a paired device counts as holding no token until loading is done.
    context.holdsToken = [store](const QString &deviceId) {
        return store && store->isLoaded() && store->tokenFor(deviceId).has_value();
    };
    if (d->settings.browser)
        context.sighted = d->settings.browser->hosts();
    // The device casting here is in use already, and a session of a cast
    // that ended is no standby to offer.
    context.castHost = d->castHostId;
    context.endedSessions = d->endedSessions;
    return addableDevicesOf(d->settings.deviceRegistry->devices(), context);
}

} // namespace kestrovale
