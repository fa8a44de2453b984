/*
 * Builds the sheet's texts and icons in a colour that a role function picks from the window's
 * palette. A text is given the role as its colour source, while an icon is coloured once and then
 * again on each colorsChanged signal. Neither takes mouse events, so a click on them reaches the
 * widget beneath.
 */
#include "role_text.h"

#include "kestrovale/design/controls/wrapping_text.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QApplication>

namespace kestrovale {

WrappingText *roleText(const QString &text, double size, QFont::Weight weight, ColorRole role,
                       QWidget *parent)
{
    QFont font = QApplication::font();
    setLogicalPixelSize(font, size);
    font.setWeight(weight);
    auto *label = new WrappingText(text, font, std::nullopt, parent);
    label->setColorSource([role = std::move(role)](const QWidget *widget) { return role(desk(widget)); });
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

DeskIcon *roleIcon(const QString &name, double size, ColorRole role, QWidget *parent)
{
    auto *icon = new DeskIcon(DeskIconSpec{.name = name, .size = size, .color = role(desk(parent))}, parent);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The icon is the connection's context, so the handler cannot run after the icon is deleted.
    if (DeskThemeScope *scope = DeskThemeScope::of(parent))
        QObject::connect(scope, &DeskThemeScope::colorsChanged, icon,
                         [icon, role = std::move(role)] { icon->setColor(role(desk(icon))); });
    return icon;
}

} // namespace kestrovale
