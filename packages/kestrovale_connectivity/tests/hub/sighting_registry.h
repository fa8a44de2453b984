#pragma once

// A device registry for the hub's tests: nothing listed, and the sightings
// the test says.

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
        QList<ListedDevice> listedDevices() const override { return {}; }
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

    /// Every device the provider sees now; each call is one discovery update.
    void see(const QList<DeviceSighting> &sightings) { m_provider.see(sightings); }

    /// A device seen on the LAN at one address.
    static DeviceSighting at(const QString &id, DeviceKind kind, const QString &address, int port)
    {
        return DeviceSighting{
            .deviceId = id,
            .name = id,
            .kind = kind,
            .capabilities = {},
            .reachability = LanReachable{.primary = address, .port = port, .addresses = {address}}};
    }
};

} // namespace kestrovale::testing
