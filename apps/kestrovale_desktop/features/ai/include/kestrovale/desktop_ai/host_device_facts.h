#pragma once

#include "kestrovale/desktop_ai/device_model.h"
#include "kestrovale/platform/device/linux_device_probe.h"

#include <QCoroTask>

namespace kestrovale {

/// This computer's facts as the model's rules read them: platform `linux`,
/// memory from `hostPhysicalMemoryMb`.
DeviceFacts hostDeviceFacts();
/// The same facts as the `DeviceModel`'s asynchronous reader.
QCoro::Task<DeviceFacts> readHostDeviceFacts();

} // namespace kestrovale
