/*
 * Prints a range in whole milliseconds, such as "TimeRange(0..1500ms)" for 0 to 1.5 s.
 */
#include "kestrovale/editor/time_range.h"

namespace kestrovale {

QString TimeRange::toString() const
{
    return QStringLiteral("TimeRange(") + QString::number(wholeMilliseconds(start)) + QStringLiteral("..")
        + QString::number(wholeMilliseconds(end)) + QStringLiteral("ms)");
}

} // namespace kestrovale
