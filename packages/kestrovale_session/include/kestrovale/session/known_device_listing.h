#pragma once

#include "kestrovale/session/device_kind.h"
#include "kestrovale/session/known_device.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace kestrovale {

/// One paired device as the known-devices store lists it.
struct ListedDevice {
    QString id;
    QString name;
    DeviceKind kind = DeviceKind::unknown;
    DeviceCapabilities capabilities;
    /// When it was last seen, in milliseconds since the epoch; none when never.
    std::optional<qint64> lastSeenMs;
    DeviceTier tier = DeviceTier::screen;

    friend bool operator==(const ListedDevice &, const ListedDevice &) = default;
};

/// What the device registry reads of the known-devices store: the devices
/// it lists, and a signal on every change of them.
class KnownDeviceListing : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~KnownDeviceListing() override;

    /// Every device that is not forgotten and holds a host or a member
    /// token, in the store's order.
    virtual QList<ListedDevice> listedDevices() const = 0;

Q_SIGNALS:
    void listingChanged();
};

} // namespace kestrovale
