#include "kestrovale/design/icons/icon_color_scope.h"

#include "kestrovale/design/theme/widget_scope.h"

#include <QWidget>

namespace kestrovale {

IconColorScope::IconColorScope(QWidget *widget, QRgb color)
    : QObject(widget), m_widget(widget), m_color(color)
{
}

IconColorScope *IconColorScope::install(QWidget *widget, QRgb color)
{
    if (auto *existing = widget->findChild<IconColorScope *>(QString(), Qt::FindDirectChildrenOnly)) {
        existing->setColor(color);
        return existing;
    }
    auto *scope = new IconColorScope(widget, color);
    repaintSubtree(widget);
    return scope;
}

std::optional<QRgb> IconColorScope::colorOf(const QWidget *widget)
{
    if (const IconColorScope *scope = nearestScope<IconColorScope>(widget))
        return scope->m_color;
    return std::nullopt;
}

void IconColorScope::setColor(QRgb color)
{
    if (color == m_color)
        return;
    m_color = color;
    repaintSubtree(m_widget);
}

} // namespace kestrovale
