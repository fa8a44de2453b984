#pragma once

#include <QWidget>

namespace kestrovale {

class ConnectivityHub;

/// What the sheet shows while no device is connected: the QR code of the
/// session's invite, the hint, the PIN, the wait, the local network notice,
/// and the user's devices beside them.
QWidget *handoffPairingView(ConnectivityHub &hub, QWidget *parent);

} // namespace kestrovale
