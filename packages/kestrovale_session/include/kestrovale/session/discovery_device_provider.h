#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/session/device_sighting.h"
#include "kestrovale/session/discovered_host.h"

#include <QList>
#include <QObject>

#include <QCoroTask>

namespace kestrovale {

/// The mDNS browser as the device registry reads it: a start, then the
/// complete list of visible services after every change of its
/// `SightingTable`.
class SightingSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~SightingSource() override;

    virtual QCoro::Task<Result<void, DeviceProviderFailure>> start() = 0;

Q_SIGNALS:
    void hostsChanged(const QList<DiscoveredHost> &hosts);
};

/// The sightings of the browser's visible services: mesh services and the
/// inboxes of computers (listed through their session service) left out,
/// the rest each one device with its LAN addresses.
class DiscoveryDeviceProvider final : public DeviceProvider
{
    Q_OBJECT

public:
    /// The source must outlive the provider.
    explicit DiscoveryDeviceProvider(SightingSource *source, QObject *parent = nullptr);

    QCoro::Task<Result<void, DeviceProviderFailure>> start() override;

    /// The sightings of one visible-host list, in its order.
    static QList<DeviceSighting> sightingsOf(const QList<DiscoveredHost> &hosts);

private:
    SightingSource *m_source;
};

} // namespace kestrovale
