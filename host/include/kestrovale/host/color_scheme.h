#pragma once

#include <QObject>
#include <QPalette>
#include <QDBusVariant>
#include <QVariant>

#include <optional>

class QWidget;

namespace kestrovale::host {

enum class ColorScheme { light, dark };

/// The desktop portal's "color-scheme" (org.freedesktop.appearance): 1
/// prefers dark, 2 prefers light; no preference or anything else is none.
std::optional<ColorScheme> colorSchemeFromPortal(const QVariant &value);
/// Dark when the palette's window ground is dark.
ColorScheme colorSchemeOfPalette(const QPalette &palette);

/// Asks the window manager for a dark or light frame round the window
/// (the "_GTK_THEME_VARIANT" property, which GNOME's and KDE's managers
/// read); nothing where the window is not an X11 one yet.
void applyFrameTheme(QWidget *window, ColorScheme scheme);

/// The user's choice of light or dark: the portal's, else the palette's.
/// Follows the portal's changes while the program runs.
class DesktopColorScheme final : public QObject
{
    Q_OBJECT

public:
    explicit DesktopColorScheme(QObject *parent = nullptr);
    ~DesktopColorScheme() override;

    ColorScheme current() const { return m_current; }

Q_SIGNALS:
    void changed(ColorScheme scheme);

private Q_SLOTS:
    void portalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    ColorScheme m_current = ColorScheme::light;
};

} // namespace kestrovale::host
