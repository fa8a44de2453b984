#pragma once

#include <QHostAddress>
#include <QList>

#include <QCoroTask>

namespace kestrovale {

/// Whether any network path exists: an interface holds an address that is
/// neither loopback nor link-local. A listing that fails counts as a path,
/// so a cloud or network recogniser is still tried.
QCoro::Task<bool> hasNetworkPath();

/// The rule of `hasNetworkPath` over a listing of addresses.
bool addressesHavePath(const QList<QHostAddress> &addresses);

} // namespace kestrovale
