#pragma once

#include "kestrovale/engine/preference_store.h"
#include "kestrovale/session/session_screen_messages.h"
#include "kestrovale/session/strip_look.h"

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

/// Sends every open strip, one after another, the placement {"display",
/// "x", "y", "width", "height"} of the rectangle.
QCoro::Task<void> place(AppEngine &engine, const DesktopWindows *windows, StripRect rect);
/// Stores the look as "strip.look", then has every open strip reload it.
QCoro::Task<void> setLook(AppEngine &engine, const DesktopWindows *windows, StripLook look);
/// Stores the overlay flag as "strip.overlay", then tells every open strip.
QCoro::Task<void> setOverlay(AppEngine &engine, const DesktopWindows *windows, bool on);

} // namespace StripDesk

} // namespace kestrovale
