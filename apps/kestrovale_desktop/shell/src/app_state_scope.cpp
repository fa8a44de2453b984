/*
 * Hangs the shared app state on a root widget and finds it again from the widgets below. Install
 * it before a descendant calls read, which ends the process when it finds no scope.
 */
#include "kestrovale/shell/app_state_scope.h"

#include "kestrovale/design/theme/widget_scope.h"

#include <QWidget>

namespace kestrovale {

AppStateScope::AppStateScope(QWidget *root, std::shared_ptr<DesktopAppState> state)
    : QObject(root), m_state(std::move(state))
{
}

AppStateScope *AppStateScope::install(QWidget *root, std::shared_ptr<DesktopAppState> state)
{
    Q_ASSERT(root && state);
    // Only direct children count. A second install on the same root keeps the first state and
    // ignores the new one.
    if (auto *existing = root->findChild<AppStateScope *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new AppStateScope(root, std::move(state));
}

DesktopAppState &AppStateScope::read(const QWidget *widget)
{
    const AppStateScope *scope = nearestScope<AppStateScope>(widget);
    if (!scope)
        qFatal("[shell] no app state above %s \"%s\": the main window's root installs an AppStateScope",
               widget ? widget->metaObject()->className() : "a null widget",
               widget ? qPrintable(widget->objectName()) : "");
    return *scope->m_state;
}

} // namespace kestrovale
