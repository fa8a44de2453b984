#pragma once

#include <QCoroTask>

class QWidget;

namespace kestrovale {

class DesktopShowModel;

/// Whether the show may end: yes at once while nothing shows the read;
/// otherwise the answer to "End the show?" over the window of `context`,
/// with Cancel in the focus (Enter or Space presses it) and any way out but
/// "Stop showing" counting as no.
QCoro::Task<bool> confirmStationEnd(QWidget *context, DesktopShowModel *showModel);

} // namespace kestrovale
