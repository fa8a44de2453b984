#include "kestrovale/devices/add_device_sheets.h"

namespace kestrovale {

LiveValue<int> &addDeviceSheetsOpen()
{
    // Every engine of the process runs on the one GUI thread.
    static LiveValue<int> open(0);
    return open;
}

AddDeviceSheetOpen::AddDeviceSheetOpen()
{
    addDeviceSheetsOpen().set(addDeviceSheetsOpen().value() + 1);
}

AddDeviceSheetOpen::~AddDeviceSheetOpen()
{
    addDeviceSheetsOpen().set(addDeviceSheetsOpen().value() - 1);
}

} // namespace kestrovale
