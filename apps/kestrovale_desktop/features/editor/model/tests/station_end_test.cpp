/*
 * Checks when ending the read would darken a screen, which is the case as soon as one device row
 * has the status showing.
 */
#include "kestrovale/editor_model/station_end.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

// The row is ticked whatever its status, so a true result cannot come from the tick alone.
DeviceRow rowWith(DeviceRowStatus status)
{
    DeviceRow row;
    row.id = QStringLiteral("device");
    row.ticked = true;
    row.status = status;
    return row;
}

} // namespace

TEST(StationEndTest, AsksOnlyWhileSomeRowIsShowingTheRead)
{
    struct Case {
        const char *what;
        QList<DeviceRow> rows;
        bool darkens;
    };
    // One row holds the other statuses together, so a wrongly counted one fails it.
    const Case cases[] = {
        {"no rows", {}, false},
        {"ticked but stopped showing", {rowWith(DeviceRowStatus::notShowing)}, false},
        {"every status but showing",
         {rowWith(DeviceRowStatus::joining), rowWith(DeviceRowStatus::ready),
          rowWith(DeviceRowStatus::recording), rowWith(DeviceRowStatus::away),
          rowWith(DeviceRowStatus::failed)},
         false},
        {"one showing among others",
         {rowWith(DeviceRowStatus::away), rowWith(DeviceRowStatus::showing)},
         true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stationEndDarkens(c.rows), c.darkens) << c.what;
}
