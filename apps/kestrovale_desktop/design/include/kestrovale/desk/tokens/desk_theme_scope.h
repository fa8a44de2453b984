#pragma once

#include "kestrovale/desk/tokens/desk_colors.h"

#include <QObject>

#include <memory>

class QWidget;

namespace kestrovale {

/// Carries a window's `DeskColors`: every window root installs one, and every
/// widget below finds it with `desk(widget)`. Controls read their colours when they
/// paint, so swapping the palette and repainting is all a theme change takes.
class DeskThemeScope : public QObject
{
    Q_OBJECT

public:
    /// Gives `root` the palette, and Qt's own widgets below it the matching
    /// QPalette; a root that already has a scope gets its palette swapped.
    static DeskThemeScope *install(QWidget *root, DeskColors colors);

    /// The nearest scope at or above `widget`, or null.
    static DeskThemeScope *of(const QWidget *widget);

    const DeskColors &colors() const { return *m_colors; }
    /// The widget it was installed on: the root of the window's desk screens.
    QWidget *root() const { return m_root; }
    /// The palette for holders that outlive a palette change.
    std::shared_ptr<const DeskColors> sharedColors() const { return m_colors; }

    /// Swaps the palette and repaints the subtree; an equal palette changes nothing.
    void setColors(DeskColors colors);

Q_SIGNALS:
    void colorsChanged();

private:
    DeskThemeScope(QWidget *root, DeskColors colors);
    void applyToRoot();

    QWidget *m_root;
    std::shared_ptr<const DeskColors> m_colors;
};

/// Installs, on `host`, the design package's theme for package controls shown in a
/// desk screen, built from the host's desk palette (`kestrovaleColorsFor`): the one
/// way an app screen gives package controls their colours. The host's QPalette
/// becomes the theme's, its window colour `bg`. Made once: a later palette change
/// of the desk scope needs another call.
void installPackageColors(QWidget *host, std::optional<QRgb> bg = std::nullopt);

} // namespace kestrovale
