#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/session/device_kind.h"
#include "kestrovale/session/session_invite.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

namespace kestrovale {

/// One device seen by a device provider.
struct DeviceSighting {
    QString deviceId;
    QString name;
    DeviceKind kind = DeviceKind::unknown;
    DeviceCapabilities capabilities;
    LanReachable reachability;

    friend bool operator==(const DeviceSighting &, const DeviceSighting &) = default;
};

/// Why a provider could not start.
struct DeviceProviderFailure {
    QString message;

    friend bool operator==(const DeviceProviderFailure &, const DeviceProviderFailure &) = default;
};

/// A source of sightings. Each list it signals replaces its previous one.
class DeviceProvider : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~DeviceProvider() override;

    /// Starts finding devices; a failure comes back as a value.
    virtual QCoro::Task<Result<void, DeviceProviderFailure>> start() = 0;

Q_SIGNALS:
    /// The complete list of what the provider sees now.
    void sightingsChanged(const QList<DeviceSighting> &sightings);
};

} // namespace kestrovale
