/*
 * Reports this computer's platform and physical memory, at once or as a task that waits for
 * nothing.
 */
#include "kestrovale/desktop_ai/host_device_facts.h"

namespace kestrovale {

DeviceFacts hostDeviceFacts()
{
    return DeviceFacts{.platform = DevicePlatform::linux, .memoryMb = hostPhysicalMemoryMb()};
}

QCoro::Task<DeviceFacts> readHostDeviceFacts()
{
    co_return hostDeviceFacts();
}

} // namespace kestrovale
