/*
 * Reads and resets this process's peak resident memory through Linux's `/proc` files.
 */
#include "kestrovale/core/testing/peak_memory.h"

#include <QFile>

namespace kestrovale::testing {

qint64 peakResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // From "VmHWM: 1234 kB" the six label characters, the padding and the unit are cut away,
    // leaving 1234.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace kestrovale::testing
