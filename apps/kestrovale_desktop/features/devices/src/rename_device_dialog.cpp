#include "kestrovale/devices/rename_device_dialog.h"

namespace kestrovale {

QCoro::Task<std::optional<QString>> showRenameDeviceDialog(QWidget *, QString, RenameDialogOptions)
{
    co_return std::nullopt;
}

} // namespace kestrovale
