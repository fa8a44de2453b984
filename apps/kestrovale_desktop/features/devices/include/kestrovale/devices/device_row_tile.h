#pragma once

#include "kestrovale/devices/desktop_devices_strings.h"
#include "kestrovale/devices/device_row.h"
#include "kestrovale/devices/device_row_frame.h"

#include <QString>

#include <functional>

namespace kestrovale {

class DesktopShowModel;

/// The glyph of a kind of device, as the desk icons draw it.
QString deviceKindGlyph(DeviceKind kind);

/// What a tap on a row's body asks for.
enum class DeviceRowTap { toggle, showAgain, showAnyway, none };
constexpr auto enumNamesOf(DeviceRowTap)
{
    return enumNameList(u"DeviceRowTap", {u"toggle", u"showAgain", u"showAnyway", u"none"});
}
DeviceRowTap deviceRowTap(DeviceRowStatus status);

/// Opens the actions of a device, given its id.
using ManageDevice = std::function<void(const QString &deviceId)>;

/// One device or screen of the show list: its glyph (filled while it shows,
/// outlined while ticked, in the warning colour when a running show misses
/// it), name, status line, tick and, for devices, the "more" button. A tap
/// on the body ticks it in or out, or asks a device that stopped showing to
/// show again. The model must outlive the tile.
class DeviceRowTile : public DeviceRowFrame
{
    Q_OBJECT

public:
    /// `parent` must sit under a desk palette: the colours are chosen now.
    DeviceRowTile(const DeviceRow &row, DesktopShowModel *model, const DesktopDevicesStrings &strings,
                  bool isLast, ManageDevice manage, QWidget *parent);

    const DeviceRow &row() const { return m_row; }
    /// Null for rows without management (local screens).
    QWidget *moreButton() const { return parts().more; }

private:
    DeviceRow m_row;
};

} // namespace kestrovale
