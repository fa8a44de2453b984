#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/result.h"
#include "kestrovale/session/device_sighting.h"
#include "kestrovale/session/known_device.h"
#include "kestrovale/session/known_device_listing.h"

#include <QList>
#include <QObject>

#include <QCoroTask>

#include <memory>

namespace kestrovale {

/// The one list of devices the app shows: every device the providers see
/// now merged with every paired device of the known-devices store. Sighted
/// devices come first, then by name in lower case, then by id. Event loop
/// only.
class DeviceRegistry final : public QObject
{
    Q_OBJECT

public:
    /// The listing and the providers must outlive the registry. The clock
    /// stamps a sighted device's last-seen time; the wall clock by default.
    DeviceRegistry(KnownDeviceListing *store, QList<DeviceProvider *> providers,
                   std::shared_ptr<WallClock> clock = WallClock::system(), QObject *parent = nullptr);
    ~DeviceRegistry() override;

    /// Listens to the providers and the store, starts every provider at once
    /// and builds the list once all have started. Only the first call does
    /// anything. A provider that fails to start makes it fail; the list is
    /// still built and kept up to date.
    QCoro::Task<Result<void, DeviceProviderFailure>> start();

    /// The current list (empty before the first build).
    QList<KnownDevice> devices() const;

Q_SIGNALS:
    /// The list changed. While any device is sighted every build changes
    /// it, since a sighted device was last seen at the time of the build.
    void devicesChanged(const QList<KnownDevice> &devices);

private:
    void rebuild();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
