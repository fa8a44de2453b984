#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <QCoroTask>

namespace kestrovale {

class AppEngine;
class DesktopWindows;

/// The overlay strips of this computer, as one: the current read's strip
/// window and the strip a cast keeps open. What shows them and closes them
/// together (the title bar's strip mark) goes through here.
namespace StripDesk {

/// The window a cast to this computer shows its strip in.
inline constexpr QStringView castStripId = u"cast-strip/overlay";

/// The ids of the open strips: the current read's strip window, when it has
/// one open, then the cast strip, when it is open. Empty without windows.
QStringList open(const AppEngine &engine, const DesktopWindows *windows);

/// Closes the current read's strip, then the cast strip when it is open.
QCoro::Task<void> closeAll(AppEngine &engine, DesktopWindows &windows);

} // namespace StripDesk

} // namespace kestrovale
