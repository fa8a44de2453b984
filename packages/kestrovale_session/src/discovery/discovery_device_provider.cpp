/*
 * Turns the hosts found by a discovery source into device sightings, and sends each changed host
 * list on as one complete list of sightings.
 */
#include "kestrovale/session/discovery_device_provider.h"

#include "kestrovale/session/known_device_listing.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

DeviceProvider::~DeviceProvider() = default;
SightingSource::~SightingSource() = default;
KnownDeviceListing::~KnownDeviceListing() = default;

DiscoveryDeviceProvider::DiscoveryDeviceProvider(SightingSource *source, QObject *parent)
    : DeviceProvider(parent), m_source(source)
{
    // Connected on construction, so a list that the source reports before or during start is
    // passed on too.
    connect(m_source, &SightingSource::hostsChanged, this,
            [this](const QList<DiscoveredHost> &hosts) { Q_EMIT sightingsChanged(sightingsOf(hosts)); });
}

QCoro::Task<Result<void, DeviceProviderFailure>> DiscoveryDeviceProvider::start()
{
    auto started = m_source->start();
    co_return co_await started;
}

QList<DeviceSighting> DiscoveryDeviceProvider::sightingsOf(const QList<DiscoveredHost> &hosts)
{
    // Two services of one device can give two sightings with the same id; the registry keeps the
    // first it meets.
    QList<DeviceSighting> sightings;
    for (const DiscoveredHost &host : hosts) {
        const AdvertisedService service = host.service();
        if (service == AdvertisedService::mesh)
            continue;
        const std::optional<QString> kindWire = txtValue(host.txt, u"dev");
        // A computer is listed through its session service, not its inbox.
        if (service == AdvertisedService::inbox && kindWire == u"desktop"_s)
            continue;
        const QString name = txtValue(host.txt, u"name").value_or(QString());
        // No "caps" entry at all means display and control. An entry that is present but names
        // nothing known gives an empty set, not this default.
        const std::optional<QString> caps = txtValue(host.txt, u"caps");
        // Without a device id the instance name stands in, so such a host matches a stored record
        // only if that record has the same text as its id.
        sightings.append(DeviceSighting{
            .deviceId = host.deviceId().value_or(host.instanceName),
            .name = name.isEmpty() ? host.displayName : name,
            .kind = deviceKindFromWire(kindWire.value_or(QString())),
            .capabilities = caps ? DeviceCapabilities::decode(*caps)
                                 : DeviceCapabilities{DeviceCapability::display, DeviceCapability::control},
            .reachability
            = LanReachable{.primary = host.primaryAddress, .port = host.port, .addresses = host.addresses},
        });
    }
    return sightings;
}

} // namespace kestrovale
