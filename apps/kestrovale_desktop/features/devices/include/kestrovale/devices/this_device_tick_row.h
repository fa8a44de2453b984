#pragma once

#include "kestrovale/devices/desktop_devices_strings.h"
#include "kestrovale/devices/device_row.h"
#include "kestrovale/devices/device_row_frame.h"

namespace kestrovale {

class DesktopShowModel;

/// This computer's own row: the computer's glyph (outlined while it shows
/// the text here), its name, what it shows, and a tick that decides whether
/// it shows the text itself. The body does not react; no divider under it.
/// The model must outlive the row.
class ThisDeviceTickRow : public DeviceRowFrame
{
    Q_OBJECT

public:
    ThisDeviceTickRow(const ThisDeviceRow &row, DesktopShowModel *model, const DesktopDevicesStrings &strings,
                      QWidget *parent);

    const ThisDeviceRow &row() const { return m_row; }

private:
    ThisDeviceRow m_row;
};

} // namespace kestrovale
