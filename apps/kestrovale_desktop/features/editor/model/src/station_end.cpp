/*
 * Answers whether at least one device row is showing now; an empty list gives false.
 */
#include "kestrovale/editor_model/station_end.h"

#include <algorithm>

namespace kestrovale {

bool stationEndDarkens(const QList<DeviceRow> &showRows)
{
    return std::ranges::any_of(showRows,
                               [](const DeviceRow &row) { return row.status == DeviceRowStatus::showing; });
}

} // namespace kestrovale
