#pragma once

#include "kestrovale/connectivity/desktop_connectivity.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>

// What the rail's device menus open for "Add to my devices", until the
// shell's own screens take it over: the link confirmation before the hub
// links.

namespace kestrovale {

/// Asks whether the device becomes one of the user's devices, then asks the
/// device; what came of it is said in a notice.
QCoro::Task<void> linkAfterConfirming(QPointer<QWidget> screen, std::shared_ptr<DesktopConnectivity> hub,
                                      QString deviceId, QString name);

} // namespace kestrovale
