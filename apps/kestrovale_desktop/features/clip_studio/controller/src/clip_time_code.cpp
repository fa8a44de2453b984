/*
 * Truncates to whole seconds before splitting off the minutes, so 4,509.9 seconds reads "75:09"
 * and -3 seconds reads "0:00".
 */
#include "kestrovale/clip_studio/clip_time_code.h"

#include <algorithm>

namespace kestrovale {

QString clipTimeCode(std::chrono::microseconds time)
{
    const qint64 seconds = std::max<qint64>(0,
                                            std::chrono::duration_cast<std::chrono::seconds>(time).count());
    return QString::number(seconds / 60) + QLatin1Char(':')
        + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace kestrovale
