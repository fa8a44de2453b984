#pragma once

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/session/session_media_messages.h"

#include <QString>

#include <QCoroTask>

#include <functional>

namespace kestrovale {

/// Pulls the device's item into `file` through the hub: every progress
/// becomes a fraction 0..1 for `progress`; true once the hub reports done.
/// A failed pull, and a hub that lets go of the pull without an ending,
/// give false.
QCoro::Task<bool> pullIntoFile(DesktopConnectivity &hub, QString deviceId, SessionMediaItem item,
                               QString file, std::function<void(double fraction)> progress);

} // namespace kestrovale
