/*
 * Counts the rows of a running show: those showing, and those ticked but not showing yet.
 */
#include "kestrovale/devices/device_indicators.h"

namespace kestrovale {

CastIndicator CastIndicator::of(ShowPhase phase, const QList<DeviceRow> &rows)
{
    if (phase == ShowPhase::idle)
        return {};
    CastIndicator indicator{.live = true};
    for (const DeviceRow &row : rows) {
        // A showing row counts once, ticked or not.
        if (row.status == DeviceRowStatus::showing)
            ++indicator.showing;
        else if (row.ticked)
            ++indicator.waiting;
    }
    return indicator;
}

} // namespace kestrovale
