#pragma once

#include "themed.h"

#include "kestrovale/session/host_session.h"
#include "kestrovale/session/known_device.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace kestrovale {

/// The green of a device or member that is there now.
inline constexpr QRgb devicesOnlineGreen = 0xFF30D158;

/// A rounded box on the soft well colour, holding the rows of the devices panel.
class DevicesBox : public QWidget
{
public:
    explicit DevicesBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// A member of the hosted session: its icon, its name (`unnamed` when it
/// gave none) and a green dot.
QWidget *memberTile(const HostMember &member, const QString &icon, const QString &unnamed, QWidget *parent);

/// What a device tile shows and offers besides the registry's entry.
struct DeviceTileInputs {
    KnownDevice device;
    bool online = false;
    /// Hangs up on it; offered while it is online.
    std::function<void()> disconnect;
    /// Asks before forgetting it; offered while it is paired.
    std::function<void()> forget;
};

/// The icon of a device kind: tablets and computers have their own.
QString deviceKindIcon(DeviceKind kind);

/// One device of the nearby list.
QWidget *deviceTile(const DeviceTileInputs &inputs, QWidget *parent);

/// The object names of a device tile's buttons, by device id.
QString disconnectDeviceKey(const QString &deviceId);
QString forgetDeviceKeyOf(const QString &deviceId);

} // namespace kestrovale
