#pragma once

#include "kestrovale/platform/device/desktop_device_info.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kestrovale {

/// One pointing or touch device as the toolkit lists it.
struct ProbedInputDevice {
    enum class Kind { touchScreen, pen, other };
    Kind kind = Kind::other;
    /// Of a touch screen: how many touches it follows at once.
    int maximumPoints = 0;
};

/// Where the Linux probe reads from; the real system when not given.
struct LinuxDeviceProbeSettings {
    /// The file system root under which "sys/class/dmi/id" is read: "/" when empty.
    QString root;
    /// The kernel's release ("6.1.0-18-amd64"); `QSysInfo::kernelVersion` when not given.
    std::function<QString()> kernelVersion;
    /// The distribution's name; `QSysInfo::prettyProductName` when not given.
    std::function<QString()> productName;
    /// The machine's processor ("x86_64"); `QSysInfo::currentCpuArchitecture` when not given.
    std::function<QString()> machineArchitecture;
    /// The toolkit's input devices (`QInputDevice::devices()`) when not given.
    std::function<QList<ProbedInputDevice>()> inputDevices;
};

/// The device facts of a Linux machine: maker, model and chassis from the
/// firmware's DMI files in sysfs (the same SMBIOS values Windows reads),
/// the kernel release and the distribution's name, the processor, and
/// touch screens and pens as digitizer bits.
class LinuxDeviceProbe final : public DeviceProbe
{
public:
    explicit LinuxDeviceProbe(LinuxDeviceProbeSettings settings = {});

    DesktopDeviceFacts read() const override;

private:
    LinuxDeviceProbeSettings m_settings;
};

/// The total physical memory in whole MiB (the kernel's physical pages
/// times the page size); none on any error.
std::optional<qint64> hostPhysicalMemoryMb();

} // namespace kestrovale
