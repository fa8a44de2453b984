#include "kestrovale/platform/device/linux_device_probe.h"

#include <QDir>
#include <QFile>
#include <QInputDevice>
#include <QPointingDevice>
#include <QRegularExpression>
#include <QSysInfo>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr qint64 kDmiValueLimit = 4096; // a DMI value is one short line

std::optional<QString> readDmiValue(const QString &root, const QString &name)
{
    QFile file(QDir(root).filePath(u"sys/class/dmi/id/"_s + name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(kDmiValueLimit);
    return QString::fromUtf8(bytes).trimmed();
}

std::optional<QString> kernelVersionNumbers(const QString &release)
{
    static const QRegularExpression numbers(u"^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"_s);
    const QRegularExpressionMatch match = numbers.match(release.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QString patch = match.captured(3).isEmpty() ? u"0"_s : match.captured(3);
    return match.captured(1) + u'.' + match.captured(2) + u'.' + patch;
}

QList<ProbedInputDevice> toolkitInputDevices()
{
    QList<ProbedInputDevice> devices;
    for (const QInputDevice *device : QInputDevice::devices()) {
        ProbedInputDevice probed;
        if (device->type() == QInputDevice::DeviceType::TouchScreen) {
            probed.kind = ProbedInputDevice::Kind::touchScreen;
            if (const auto *pointing = qobject_cast<const QPointingDevice *>(device))
                probed.maximumPoints = pointing->maximumPoints();
        } else if (device->type() == QInputDevice::DeviceType::Stylus
                   || device->type() == QInputDevice::DeviceType::Airbrush) {
            probed.kind = ProbedInputDevice::Kind::pen;
        }
        devices.append(probed);
    }
    return devices;
}

} // namespace

LinuxDeviceProbe::LinuxDeviceProbe(LinuxDeviceProbeSettings settings) : m_settings(std::move(settings))
{
    if (m_settings.root.isEmpty())
        m_settings.root = u"/"_s;
    if (!m_settings.kernelVersion)
        m_settings.kernelVersion = [] { return QSysInfo::kernelVersion(); };
    if (!m_settings.productName)
        m_settings.productName = [] { return QSysInfo::prettyProductName(); };
    if (!m_settings.machineArchitecture)
        m_settings.machineArchitecture = [] { return QSysInfo::currentCpuArchitecture(); };
    if (!m_settings.inputDevices)
        m_settings.inputDevices = toolkitInputDevices;
}

DesktopDeviceFacts LinuxDeviceProbe::read() const
{
    DesktopDeviceFacts facts;
    facts.os = u"linux"_s;
    facts.nativeArch = archOfAbi(m_settings.machineArchitecture());
    facts.osVersion = kernelVersionNumbers(m_settings.kernelVersion());
    const QString distribution = m_settings.productName().trimmed();
    if (!distribution.isEmpty())
        facts.osName = distribution;
    facts.manufacturer = readDmiValue(m_settings.root, u"sys_vendor"_s);
    facts.productName = readDmiValue(m_settings.root, u"product_name"_s);
    if (const auto chassis = readDmiValue(m_settings.root, u"chassis_type"_s)) {
        bool parsed = false;
        const int type = chassis->toInt(&parsed);
        if (parsed && type >= 0 && type <= 255)
            facts.chassisType = type & 0x7F; // the top bit is the chassis lock
    }

    // The toolkit lists every device it knows of, so a machine without a
    // touch screen or pen still has a digitizer value: 0.
    int digitizer = 0;
    int touches = 0;
    for (const ProbedInputDevice &device : m_settings.inputDevices()) {
        if (device.kind == ProbedInputDevice::Kind::touchScreen) {
            digitizer |= 0x01;
            touches = std::max(touches, device.maximumPoints);
        } else if (device.kind == ProbedInputDevice::Kind::pen) {
            digitizer |= 0x04;
        }
    }
    facts.digitizer = digitizer;
    if (digitizer & 0x01)
        facts.maxTouches = touches;
    facts.processArch = currentProcessArch();
    return facts;
}

std::optional<qint64> hostPhysicalMemoryMb()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageBytes = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageBytes <= 0)
        return std::nullopt;
    return (qint64(pages) * qint64(pageBytes)) >> 20;
}

} // namespace kestrovale
