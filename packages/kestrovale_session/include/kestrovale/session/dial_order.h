#pragma once

#include <QStringList>

namespace kestrovale {

/// The order in which a device's addresses are dialled: each trimmed, empty
/// ones and repeats dropped, then routable IPv4 addresses and names first,
/// other IPv6 next, loopback ("127.", "::1") after them and link-local
/// ("169.254.", "fe80:") last; the given order stays among equals.
QStringList orderDialAddresses(const QStringList &addresses);

} // namespace kestrovale
