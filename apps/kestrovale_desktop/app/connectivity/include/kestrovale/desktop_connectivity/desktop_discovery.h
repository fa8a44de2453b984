#pragma once

#include <QString>

#include <QCoroTask>

#include <functional>

namespace kestrovale {

class ConnectivityHub;

/// Starts the hub's device registry, and so the browser, once: paired
/// devices are listed and the sessions of the network sighted from then
/// on. The known-devices store is loaded alongside, so paired devices are
/// listed without waiting for a pairing. A registry that fails to start
/// (no mDNS plug-in, a refused browse) writes one line to `debugLog` and
/// still lists the paired devices. The hub may go while this waits.
QCoro::Task<void> startDesktopDiscovery(ConnectivityHub &hub,
                                        std::function<void(const QString &line)> debugLog);

} // namespace kestrovale
