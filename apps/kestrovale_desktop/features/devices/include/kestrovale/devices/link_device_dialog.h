#pragma once

#include "kestrovale/engine/observable.h"

#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <functional>

class QWidget;

namespace kestrovale {

/// Subscribes a listener that hears once the other device's request to
/// link is withdrawn (it disconnected); the subscription ends with the
/// connection it answers.
using LinkRequestGone = std::function<ScopedConnection(std::function<void()> listener)>;

/// Asks whether the device `name` becomes one of the user's own devices: a
/// desk modal card 460 wide over the window of `context` with the link
/// tile, "Add {name} to My devices?", what linking shares, "Cancel" and the
/// confirm-link button. True only when the user confirmed; every other way
/// out (Cancel, Escape, the barrier, the window going) gives false.
QCoro::Task<bool> showLinkDeviceDialog(QWidget *context, QString name);

/// The same card answering the device's own request to link: "{name} wants
/// to link", what linking shares, a refusal and "Link devices". When
/// `gone` fires while it is open, the card closes itself: nothing is left
/// to answer. True only for an acceptance.
QCoro::Task<bool> showLinkRequestDialog(QWidget *context, QString name, LinkRequestGone gone);

/// The object names of the link card's parts.
inline constexpr QStringView linkDeviceTitleKey = u"link-device-title";
inline constexpr QStringView linkDeviceBodyKey = u"link-device-body";
inline constexpr QStringView linkDeviceNoKey = u"link-device-no";
inline constexpr QStringView linkDeviceYesKey = u"link-device-yes";

} // namespace kestrovale
