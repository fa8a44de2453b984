#pragma once

#include "kestrovale/connectivity/desktop_connectivity.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>

// What the rail's device menus and its "Add a device" row open, until the
// shell's own screens take them over: the add-device sheet, and the forget
// confirmation before the hub forgets (linking is `promoteDevice`'s).

namespace kestrovale {

/// The add-device sheet over `screen`; nothing when the hub cannot add
/// devices.
QCoro::Task<void> addDeviceFrom(QPointer<QWidget> screen, std::shared_ptr<DesktopConnectivity> hub);

/// Asks before the device is forgotten.
QCoro::Task<void> forgetAfterConfirming(QPointer<QWidget> screen, std::shared_ptr<DesktopConnectivity> hub,
                                        QString deviceId, QString name);

} // namespace kestrovale
