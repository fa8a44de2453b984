/*
 * Works out the physical memory from the system's page count and page size.
 */
#include "kestrovale/desktop_ai/linux_device_probe.h"

#include <unistd.h>

namespace kestrovale {

std::optional<qint64> hostPhysicalMemoryMb()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageBytes = sysconf(_SC_PAGE_SIZE);
    // sysconf() gives -1 when it cannot tell.
    if (pages <= 0 || pageBytes <= 0)
        return std::nullopt;
    // 4194304 pages of 4096 bytes give 16384 MiB; widening first keeps the product within 64 bits.
    return (qint64(pages) * qint64(pageBytes)) >> 20;
}

DeviceFacts LinuxDeviceProbe::facts()
{
    return DeviceFacts{.platform = DevicePlatform::linux, .memoryMb = hostPhysicalMemoryMb()};
}

QCoro::Task<DeviceFacts> LinuxDeviceProbe::readFacts()
{
    co_return facts();
}

} // namespace kestrovale
