// Sessions sighted on this network that the add-device sheet can offer.
#include "kestrovale/connectivity/mdns_session_browser.h"
#include "kestrovale/session/discovery_records.h"
#include "hub_state.h"

namespace kestrovale {

std::optional<SightedSession> ConnectivityHub::sessionAt(const QString &typedAddress) const
{
    if (!d->settings.browser)
        return std::nullopt;
    const QString wanted = typedAddress.trimmed().toLower();
    for (const DiscoveredHost &host : d->settings.browser->hosts()) {
        if (host.service() != AdvertisedService::session || host.deviceId() == d->settings.identity.id
            || host.primaryAddress.toLower() != wanted)
            continue;
        const QString name = txtValue(host.txt, u"name").value_or(QString());
        return SightedSession{.address = host.primaryAddress,
                              .displayName = name.isEmpty() ? host.primaryAddress : name,
                              .port = host.port};
    }
    return std::nullopt;
}

} // namespace kestrovale
