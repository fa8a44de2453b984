#pragma once

#include <QString>

namespace kestrovale {

/// The host name up to its first dot ("studio-pc" of "studio-pc.office"),
/// trimmed; a name that starts with a dot is kept whole.
QString hostnameDeviceNameOf(const QString &hostName);
/// `hostnameDeviceNameOf` this machine's host name.
QString hostnameDeviceName();

} // namespace kestrovale
