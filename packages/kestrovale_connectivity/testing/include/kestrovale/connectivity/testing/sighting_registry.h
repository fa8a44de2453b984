#pragma once

// A device registry for tests over a hub: the paired devices the test lists
// (none unless told) and the sightings it says.

#include "kestrovale/core/clock.h"
#include "kestrovale/session/device_registry.h"
#include "kestrovale/session/device_sighting.h"
#include "kestrovale/session/known_device_listing.h"

#include <QList>
#include <QString>

#include <memory>

namespace kestrovale::testing {

class SightingRegistry
{
    class Listing final : public KnownDeviceListing
    {
    public:
        QList<ListedDevice> listedDevices() const override { return devices; }
        QList<ListedDevice> devices;
    };
    class Provider final : public DeviceProvider
    {
    public:
        QCoro::Task<Result<void, DeviceProviderFailure>> start() override
        {
            co_return Result<void, DeviceProviderFailure>();
        }
        void see(const QList<DeviceSighting> &sightings) { Q_EMIT sightingsChanged(sightings); }
    };
    // Made before the registry that listens to them, and gone after it.
    Listing m_listing;
    Provider m_provider;

public:
    explicit SightingRegistry(std::shared_ptr<WallClock> clock)
        : registry(std::make_shared<DeviceRegistry>(&m_listing, QList<DeviceProvider *>{&m_provider},
                                                    std::move(clock)))
    {
    }

    std::shared_ptr<DeviceRegistry> registry;

    /// The devices the listing holds from now on.
    void list(QList<ListedDevice> devices)
    {
        m_listing.devices = std::move(devices);
        Q_EMIT m_listing.listingChanged();
    }
    /// Every device the provider sees now; each call is one discovery update.
    void see(const QList<DeviceSighting> &sightings) { m_provider.see(sightings); }

    /// A device seen on the LAN at one address, named by its id.
    static DeviceSighting at(const QString &id, DeviceKind kind, const QString &address, int port)
    {
        return at(id, id, kind, address, port);
    }
    static DeviceSighting at(const QString &id, const QString &name, DeviceKind kind, const QString &address,
                             int port = 5050)
    {
        return DeviceSighting{
            .deviceId = id,
            .name = name,
            .kind = kind,
            .capabilities = {},
            .reachability = LanReachable{.primary = address, .port = port, .addresses = {address}}};
    }
};

} // namespace kestrovale::testing
