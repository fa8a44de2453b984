#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>

namespace kestrovale {

class ConnectivityHub;
class DeviceAliasStore;

/// Adds the device to the user's own devices, asking first, over `page`.
/// Nothing while a request to link it already waits. Once the known devices
/// are read: at the limit of linked devices, or when the device is not
/// connected, a notice says why and nothing is asked; otherwise the link
/// dialog asks, and on yes the device is asked to link and what it answered
/// is said in a notice (an agreement says nothing: the device shows among
/// the user's own). A `noAnswer` from a device hung up on or gone meanwhile
/// is not reported. The device is named by its alias, else its mounted
/// source's name, else its id. Once `page` or `hub` is gone, nothing more
/// happens.
QCoro::Task<void> promoteDevice(QPointer<QWidget> page, QPointer<ConnectivityHub> hub,
                                std::shared_ptr<const DeviceAliasStore> aliases, QString deviceId);

} // namespace kestrovale
