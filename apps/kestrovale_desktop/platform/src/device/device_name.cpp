#include "kestrovale/platform/device/device_name.h"

#include <QSysInfo>

namespace kestrovale {

QString hostnameDeviceNameOf(const QString &hostName)
{
    const QString trimmed = hostName.trimmed();
    const qsizetype dot = trimmed.indexOf(u'.');
    return dot >= 1 ? trimmed.left(dot) : trimmed;
}

QString hostnameDeviceName()
{
    return hostnameDeviceNameOf(QSysInfo::machineHostName());
}

} // namespace kestrovale
