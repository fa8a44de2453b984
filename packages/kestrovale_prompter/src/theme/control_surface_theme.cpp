/*
 * Attaches a reading theme to a widget so that code below it can look the theme up and follow its
 * changes. The holder is a child object of the widget, at most one being added by install, and
 * lookups fall back to the classic theme where no holder is found.
 */
#include "kestrovale/prompter/theme/control_surface_theme.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/theme/widget_scope.h"

#include <QWidget>

namespace kestrovale {

ControlSurfaceTheme::ControlSurfaceTheme(QWidget *widget, const ReadingTheme &theme)
    : QObject(widget), m_widget(widget), m_theme(theme), m_identity(&theme)
{
}

ControlSurfaceTheme *ControlSurfaceTheme::install(QWidget *widget, const ReadingTheme &theme)
{
    Q_ASSERT(widget);
    if (auto *existing = widget->findChild<ControlSurfaceTheme *>(QString(), Qt::FindDirectChildrenOnly)) {
        existing->setTheme(theme);
        return existing;
    }
    return new ControlSurfaceTheme(widget, theme);
}

ControlSurfaceTheme *ControlSurfaceTheme::holderOf(const QWidget *widget)
{
    return nearestScope<ControlSurfaceTheme>(widget);
}

const ReadingTheme &ControlSurfaceTheme::of(const QWidget *widget)
{
    const ControlSurfaceTheme *holder = holderOf(widget);
    return holder ? holder->theme() : ReadingTheme::classic();
}

QMetaObject::Connection ControlSurfaceTheme::watch(QWidget *widget, std::function<void()> changed)
{
    ControlSurfaceTheme *holder = holderOf(widget);
    if (!holder)
        return {};
    // The widget is the connection's context, so the callback is dropped when the widget is
    // destroyed.
    return connect(holder, &ControlSurfaceTheme::themeChanged, widget, std::move(changed));
}

QRgb ControlSurfaceTheme::resting(QRgb color, const ReadingTheme &theme, bool resting)
{
    return resting ? lerpColor(color, theme.bg, 0.34) : color;
}

void ControlSurfaceTheme::setTheme(const ReadingTheme &theme)
{
    // Themes are told apart by address: an equal copy elsewhere counts as a change.
    if (&theme == m_identity)
        return;
    // Stored before the repaint and the signal, so that whoever reacts reads the new theme.
    m_theme = theme;
    m_identity = &theme;
    repaintSubtree(m_widget);
    Q_EMIT themeChanged();
}

} // namespace kestrovale
