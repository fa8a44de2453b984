/*
 * Turns left-button presses and double clicks into system moves and maximize toggles, accepting
 * only the events it acts on.
 */
#include "kestrovale/shell/window_drag.h"

#include "kestrovale/engine/window_management.h"

#include <QMouseEvent>

namespace kestrovale {

bool pressMovesWindow(WindowManagement *window, QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !window || !window->startSystemMove())
        return false;
    event->accept();
    return true;
}

bool doubleClickMaximizes(WindowManagement *window, QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !window)
        return false;
    // A window that cannot tell its state counts as not maximized, so the double click maximizes
    // it.
    if (window->isMaximized().value_or(false))
        window->restore();
    else
        window->maximize();
    event->accept();
    return true;
}

} // namespace kestrovale
