#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace kestrovale {

class StandingTicks;

/// A strip window's id holds "/overlay".
bool isStripWindow(const QString &windowId);

/// The screen id that shows a window of this computer; none when no screen shows it.
using ScreenOfWindow = std::function<std::optional<QString>(const QString &windowId)>;

/// Which language version each member of the show is sent: a member
/// "display:" + a strip window's id shows the strip version of this
/// computer, one of another display window the version of the local screen
/// that shows it (none when no screen does), every other member its own
/// version. The show choices must outlive the function.
std::function<std::optional<QString>(const QString &memberId)> screenVersionChoice(const StandingTicks &ticks,
                                                                                   ScreenOfWindow screenOf);

} // namespace kestrovale
