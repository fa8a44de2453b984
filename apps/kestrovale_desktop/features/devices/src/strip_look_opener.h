#pragma once

#include "kestrovale/devices/form_switch.h"

namespace kestrovale {

/// The form switch of a row whose look button opens the strip settings of
/// that device over the window; none when the device has no form.
FormSwitch *formSwitchOpeningLook(const QString &id, const std::optional<DeviceForm> &form,
                                  DesktopShowModel *model, QWidget *parent);

} // namespace kestrovale
