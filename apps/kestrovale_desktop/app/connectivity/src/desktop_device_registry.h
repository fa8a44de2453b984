#pragma once

#include "kestrovale/session/device_registry.h"

#include <memory>

namespace kestrovale {

class MdnsSessionBrowser;
class SecureKnownDevicesStore;

/// The device registry of the desktop's hub: the paired devices of the
/// store merged with the sessions the browser sees. The registry owns the
/// listing, the sighting tap and the provider it listens to, and keeps the
/// browser and the store alive; it goes before them. Either may be null:
/// nothing is listed, or nothing is sighted.
std::shared_ptr<DeviceRegistry> makeDesktopDeviceRegistry(std::shared_ptr<MdnsSessionBrowser> browser,
                                                          std::shared_ptr<SecureKnownDevicesStore> store);

} // namespace kestrovale
