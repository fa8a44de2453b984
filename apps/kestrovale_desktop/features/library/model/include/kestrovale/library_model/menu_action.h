#pragma once

#include <QString>

#include <functional>

namespace kestrovale {

/// One entry of a library menu (a card's, a device's or a collection's),
/// before a widget shows it.
struct MenuAction {
    QString label;
    /// A desk icon name.
    QString icon;
    std::function<void()> onSelected;
};

} // namespace kestrovale
