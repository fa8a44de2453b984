#include "kestrovale/devices/this_device_tick_row.h"

#include "device_tally.h"

#include "kestrovale/devices/desktop_show_model.h"
#include "kestrovale/devices/device_row_tile.h"

namespace kestrovale {

namespace {

DeviceRowFrameParts partsOf(const ThisDeviceRow &row, DesktopShowModel *model,
                            const DesktopDevicesStrings &strings, QWidget *parent)
{
    const bool shownHere = row.shownHere;
    return DeviceRowFrameParts{
        .leading = new DeviceTally(deviceKindGlyph(DeviceKind::desktop),
                                   shownHere ? TallyLook::outlined : TallyLook::plain, false, parent),
        .name = strings.thisComputer(),
        .statusLine = row.statusLine,
        .ticked = shownHere,
        .onTick = [model, shownHere] { model->setThisDeviceReads(!shownHere); },
        .tickLabel = row.tickLabel,
        .isLast = true,
    };
}

} // namespace

ThisDeviceTickRow::ThisDeviceTickRow(const ThisDeviceRow &row, DesktopShowModel *model,
                                     const DesktopDevicesStrings &strings, QWidget *parent)
    : DeviceRowFrame(partsOf(row, model, strings, parent), parent), m_row(row)
{
    setObjectName(QStringLiteral("this-device-row"));
}

} // namespace kestrovale
