#pragma once

#include "kestrovale/domain/script.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace kestrovale {

class ConnectivityHub;
class HandoffSheetState;

/// What the sheet shows while devices are connected: the connected devices
/// on the left, and for the chosen one the Receive and Send tabs over the
/// panel of the active tab.
QWidget *handoffHubView(HandoffSheetState &state, ConnectivityHub &hub, const QList<Script> &library,
                        std::function<void()> close, QWidget *parent);

} // namespace kestrovale
