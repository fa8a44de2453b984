#pragma once

#include "kestrovale/design/colors/brightness.h"
#include "kestrovale/design/colors/kestrovale_colors.h"

#include <QFont>
#include <QPalette>
#include <QRgb>

#include <array>
#include <optional>

namespace kestrovale {

/// The type-scale roles a theme defines.
enum class TextRole {
    displayLarge,
    headlineMedium,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};
inline constexpr int textRoleCount = 11;

/// A font with its colour and optional line height (a multiple of the font's size).
struct TextStyle {
    QFont font;
    QRgb color = 0;
    std::optional<double> lineHeight;
};

struct DividerStyle {
    QRgb color = 0;
    double thickness = 0.0;
    double space = 0.0;
};

/// The ground and outline of a dialog: a rounded rectangle with a border.
struct DialogShape {
    QRgb background = 0;
    double cornerRadius = 0.0;
    double borderWidth = 0.0;
    QRgb borderColor = 0;
};

/// What screens built from the design package draw with: palette roles for Qt's
/// own widgets, the text roles, the divider, the modal barrier and the dialog
/// shape, and the `KestrovaleColors` the theme was built from.
struct KestrovaleTheme {
    Brightness brightness = Brightness::light;
    /// The colour scheme's primary colour: the palette's effective accent.
    QRgb primary = 0;
    /// The colour scheme's surface: the palette's `bg`.
    QRgb surface = 0;
    QRgb pageBackground = 0;
    /// Washes a pressed control; presses draw no ripple.
    QRgb pressedHighlight = 0;
    QPalette palette;
    std::array<TextStyle, textRoleCount> text;
    DividerStyle divider;
    QRgb modalBarrier = 0;
    DialogShape dialog;
    KestrovaleColors colors;

    static KestrovaleTheme build(const KestrovaleColors &colors, Brightness brightness);

    const TextStyle &style(TextRole role) const { return text[static_cast<int>(role)]; }
};

} // namespace kestrovale
