#pragma once

#include "kestrovale/desktop_ai/device_model.h"

#include <QCoroTask>

namespace kestrovale {

/// The facts of this computer as the model's rules read them.
struct LinuxDeviceProbe {
    /// Platform `linux`, memory from `hostPhysicalMemoryMb`.
    static DeviceFacts facts();
    /// The same facts as the `DeviceModel`'s asynchronous reader.
    static QCoro::Task<DeviceFacts> readFacts();
};

} // namespace kestrovale
