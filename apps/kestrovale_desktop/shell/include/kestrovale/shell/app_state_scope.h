#pragma once

#include "kestrovale/shell/desktop_app_state.h"

#include <QObject>

#include <memory>

class QWidget;

namespace kestrovale {

/// Carries the main window's `DesktopAppState` down its widget tree: the app
/// root installs one, and every screen below finds it through its parents,
/// as it finds its palette. A screen without a scope above it is a
/// programming error and stops the program with its class named.
class AppStateScope final : public QObject
{
    Q_OBJECT

public:
    /// Gives `root` the state; a root that already has a scope keeps it.
    static AppStateScope *install(QWidget *root, std::shared_ptr<DesktopAppState> state);

    /// The state, without subscribing: for use inside actions.
    static DesktopAppState &read(const QWidget *widget);

    /// The state, with `rebuild` of `widget` called after every change of it
    /// for as long as the widget lives; asking again does not subscribe twice.
    template <class Widget>
    static DesktopAppState &of(Widget *widget, void (Widget::*rebuild)())
    {
        DesktopAppState &state = read(widget);
        QObject::connect(&state, &Observable::changed, widget, rebuild, Qt::UniqueConnection);
        return state;
    }

    const std::shared_ptr<DesktopAppState> &state() const { return m_state; }

private:
    AppStateScope(QWidget *root, std::shared_ptr<DesktopAppState> state);

    std::shared_ptr<DesktopAppState> m_state;
};

} // namespace kestrovale
