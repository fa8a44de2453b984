#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include "kestrovale/design/theme/disabled_palette.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"
#include "kestrovale/design/theme/widget_scope.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace kestrovale {

namespace {

QPalette paletteOf(const DeskColors &colors)
{
    const auto color = [](QRgb rgba) { return QColor::fromRgba(rgba); };
    QPalette palette;
    palette.setColor(QPalette::Window, color(colors.window));
    palette.setColor(QPalette::WindowText, color(colors.text));
    palette.setColor(QPalette::Base, color(colors.panel));
    palette.setColor(QPalette::AlternateBase, color(colors.tile));
    palette.setColor(QPalette::Text, color(colors.text));
    palette.setColor(QPalette::PlaceholderText, color(colors.text3));
    palette.setColor(QPalette::Button, color(colors.control));
    palette.setColor(QPalette::ButtonText, color(colors.text));
    palette.setColor(QPalette::ToolTipBase, color(colors.popover));
    palette.setColor(QPalette::ToolTipText, color(colors.text));
    palette.setColor(QPalette::Highlight, color(colors.accentFill()));
    palette.setColor(QPalette::HighlightedText, color(0xFFFFFFFF));
    palette.setColor(QPalette::Link, color(colors.ink(colors.accent)));
    // Qt's own visited magenta belongs to neither palette.
    palette.setColor(QPalette::LinkVisited, color(colors.ink(colors.accent)));
    setDisabledColors(palette);
    return palette;
}

} // namespace

DeskThemeScope::DeskThemeScope(QWidget *root, DeskColors colors)
    : QObject(root), m_root(root), m_colors(std::make_shared<const DeskColors>(std::move(colors)))
{
}

DeskThemeScope *DeskThemeScope::install(QWidget *root, DeskColors colors)
{
    Q_ASSERT(root);
    if (auto *existing = root->findChild<DeskThemeScope *>(QString(), Qt::FindDirectChildrenOnly)) {
        existing->setColors(std::move(colors));
        return existing;
    }
    auto *scope = new DeskThemeScope(root, std::move(colors));
    scope->applyToRoot();
    return scope;
}

DeskThemeScope *DeskThemeScope::of(const QWidget *widget)
{
    return nearestScope<DeskThemeScope>(widget);
}

void DeskThemeScope::setColors(DeskColors colors)
{
    if (colors == *m_colors)
        return;
    m_colors = std::make_shared<const DeskColors>(std::move(colors));
    applyToRoot();
    repaintSubtree(m_root);
    Q_EMIT colorsChanged();
}

void DeskThemeScope::applyToRoot()
{
    m_root->setPalette(paletteOf(*m_colors));
}

const DeskColors &desk(const QWidget *widget)
{
    const DeskThemeScope *scope = DeskThemeScope::of(widget);
    if (!scope)
        qFatal("[design] no desk palette above %s \"%s\": every window root installs a DeskThemeScope",
               widget ? widget->metaObject()->className() : "a null widget",
               widget ? qPrintable(widget->objectName()) : "");
    return scope->colors();
}

void installPackageColors(QWidget *host, std::optional<QRgb> bg)
{
    const DeskColors &colors = desk(host);
    KestrovaleThemeScope::install(host,
                                  KestrovaleTheme::build(kestrovaleColorsFor(colors, bg), colors.brightness));
}

} // namespace kestrovale
