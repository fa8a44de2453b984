#pragma once

#include "kestrovale/desk/components/desk_menu.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <QCoroTask>

class QWidget;

namespace kestrovale {

/// The actions of one device: a desk modal card 320 wide over the window of
/// `context`, the device's name `title` on one line (cut with an ellipsis)
/// over one hover row per action, in the given order, each with its icon and
/// label in the action's colour when it has one. A tapped row closes the card
/// first and runs its action on a later turn of the loop, so that an action
/// opening another modal opens it over the window rather than under a card on
/// its way out. Completes when the card closes, however it closes.
QCoro::Task<void> showDeviceActions(QWidget *context, QList<DeskMenuAction> actions, QString title);

/// The object names of the card, its title and its rows (the row's index
/// follows the row key).
inline constexpr QStringView deviceActionsKey = u"device-actions";
inline constexpr QStringView deviceActionsTitleKey = u"device-actions-title";
inline constexpr QStringView deviceActionRowKey = u"device-action-";

} // namespace kestrovale
