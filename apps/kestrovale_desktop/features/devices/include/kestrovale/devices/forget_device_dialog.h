#pragma once

#include <QString>
#include <QStringView>

#include <QCoroTask>

class QWidget;

namespace kestrovale {

/// Asks before the device `name` is forgotten: a desk modal card 400 wide
/// over the window of `context`, "Forget {name}?", what forgetting costs
/// (its PIN next time; Disconnect keeps the pairing), a gray "Cancel" and a
/// red "Forget". True only for "Forget"; every other way out gives false.
QCoro::Task<bool> confirmForgetDevice(QWidget *context, QString name);

/// The object names of the card and of its "Forget" button.
inline constexpr QStringView forgetDeviceKey = u"forget-device";
inline constexpr QStringView forgetDeviceYesKey = u"forget-device-yes";

} // namespace kestrovale
