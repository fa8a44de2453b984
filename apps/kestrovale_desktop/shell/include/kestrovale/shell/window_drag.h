#pragma once

class QMouseEvent;

namespace kestrovale {

class WindowManagement;

/// What a bar the app draws in place of the system's title bar does with the
/// mouse: a left press starts the window system's move of the main window, a
/// left double click maximises it or restores it. Each answers whether it
/// took the event (and accepted it); without the facility, or where the
/// window system cannot move the window, the event is left to the bar.
bool pressMovesWindow(WindowManagement *window, QMouseEvent *event);
bool doubleClickMaximizes(WindowManagement *window, QMouseEvent *event);

} // namespace kestrovale
