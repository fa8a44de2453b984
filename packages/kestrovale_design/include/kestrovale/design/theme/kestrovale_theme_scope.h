#pragma once

#include "kestrovale/design/theme/kestrovale_theme.h"

#include <QObject>

#include <memory>

class QWidget;

namespace kestrovale {

/// Carries a `KestrovaleTheme` for a widget and everything below it; a subtree may
/// carry its own (a `copyWith` palette, say), which then wins below it.
/// `KestrovaleColors::of` and `KestrovaleThemeScope::themeOf` find the nearest one.
class KestrovaleThemeScope : public QObject
{
    Q_OBJECT

public:
    /// Gives `widget` the theme; a widget that already has a scope gets it swapped.
    /// Sets the theme's palette and page background on the widget.
    static KestrovaleThemeScope *install(QWidget *widget, KestrovaleTheme theme);

    /// The nearest scope at or above `widget`, or null.
    static KestrovaleThemeScope *of(const QWidget *widget);
    /// The theme of the nearest scope; stops the program when there is none.
    static const KestrovaleTheme &themeOf(const QWidget *widget);

    const KestrovaleTheme &theme() const { return *m_theme; }
    /// Swaps the theme and repaints the subtree.
    void setTheme(KestrovaleTheme theme);

Q_SIGNALS:
    void themeChanged();

private:
    KestrovaleThemeScope(QWidget *widget, KestrovaleTheme theme);
    void applyToWidget();

    QWidget *m_widget;
    std::shared_ptr<const KestrovaleTheme> m_theme;
};

} // namespace kestrovale
