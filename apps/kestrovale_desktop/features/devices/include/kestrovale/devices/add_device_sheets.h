#pragma once

#include "kestrovale/engine/observable.h"

namespace kestrovale {

/// How many add-device sheets are open in this process (0 at start). A
/// sheet counts itself in while it is open; the cast screen waits for 0.
LiveValue<int> &addDeviceSheetsOpen();

/// Counts one add-device sheet as open for its lifetime.
class AddDeviceSheetOpen
{
public:
    AddDeviceSheetOpen();
    ~AddDeviceSheetOpen();
    AddDeviceSheetOpen(const AddDeviceSheetOpen &) = delete;
    AddDeviceSheetOpen &operator=(const AddDeviceSheetOpen &) = delete;
};

} // namespace kestrovale
