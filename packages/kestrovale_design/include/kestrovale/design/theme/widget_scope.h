#pragma once

#include <QObject>
#include <QWidget>

namespace kestrovale {

/// The nearest scope object of type `Scope` held by `widget` or one of its parents
/// (a scope is a direct QObject child of the widget it covers), or null.
template <typename Scope>
Scope *nearestScope(const QWidget *widget)
{
    for (const QWidget *at = widget; at; at = at->parentWidget())
        if (auto *scope = at->findChild<Scope *>(QString(), Qt::FindDirectChildrenOnly))
            return scope;
    return nullptr;
}

/// Repaints `root` and every widget below it, so controls that read their colours
/// at paint time pick up a new palette.
void repaintSubtree(QWidget *root);

} // namespace kestrovale
