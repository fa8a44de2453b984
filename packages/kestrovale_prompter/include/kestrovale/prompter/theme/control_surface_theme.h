#pragma once

#include "kestrovale/prompter/theme/reading_theme.h"

#include <QMetaObject>
#include <QObject>

#include <functional>

class QWidget;

namespace kestrovale {

/// Hands a reading theme down to the prompter controls below a widget, the way
/// `KestrovaleThemeScope` hands down the app theme: the controls' panels, dots and
/// labels then match the text surface behind them.
class ControlSurfaceTheme : public QObject
{
    Q_OBJECT

public:
    /// Gives `widget` and its subtree the theme; a widget that already holds one
    /// has it swapped (see `setTheme`).
    static ControlSurfaceTheme *install(QWidget *widget, const ReadingTheme &theme);

    /// The nearest holder at or above `widget`, or null.
    static ControlSurfaceTheme *holderOf(const QWidget *widget);
    /// The theme of the nearest holder; the classic preset when there is none.
    static const ReadingTheme &of(const QWidget *widget);
    /// Calls `changed` whenever the holder `widget` sits under (at the time of the
    /// call) takes another theme, until `widget` is destroyed. No connection when
    /// there is no holder.
    static QMetaObject::Connection watch(QWidget *widget, std::function<void()> changed);

    /// `color` unchanged when `resting` is false, else 66 % of it mixed with 34 %
    /// of the theme's background: a control that sinks back while the text runs.
    static QRgb resting(QRgb color, const ReadingTheme &theme, bool resting);

    const ReadingTheme &theme() const { return m_theme; }
    /// Takes the theme; reports a change (and repaints the subtree) only when it is
    /// another theme object, since every preset is one object and equal colours
    /// need no redraw.
    void setTheme(const ReadingTheme &theme);

Q_SIGNALS:
    void themeChanged();

private:
    ControlSurfaceTheme(QWidget *widget, const ReadingTheme &theme);

    QWidget *m_widget;
    ReadingTheme m_theme;
    const ReadingTheme *m_identity;
};

} // namespace kestrovale
