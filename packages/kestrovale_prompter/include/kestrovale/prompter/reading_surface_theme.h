#pragma once

#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/theme/kestrovale_theme.h"

#include <optional>

namespace kestrovale {

struct ReadingTheme;

/// The theme of panels shown over the prompter (the reading options sheet), built
/// from the reading surface's palette: dark when the palette's `label` is lighter
/// (by relative luminance) than its `surface2`, light otherwise.
KestrovaleTheme readingSurfaceTheme(const KestrovaleColors &readingPalette);
/// The same for the palette `readingSurfacePalette` derives from the theme.
KestrovaleTheme readingSurfaceTheme(const ReadingTheme &theme);

/// The design system's colour tokens for panels over a reading theme: a surface a
/// step away from the theme's background, pushed from middle grey until black or
/// white text reaches 4.5:1 on it, and the theme's text colour, replaced by black
/// or white where it would not read on that surface.
KestrovaleColors readingSurfacePalette(const ReadingTheme &theme);

/// The chroma (max channel − min channel, 0..1) of the theme's own text colour.
double readingChroma(const ReadingTheme &theme);

/// An accent of the text colour's hue that reaches 3:1 on `surface`, for themes
/// whose text is coloured (chroma 0.25 and above); none for the grey ones, which
/// keep the default accent.
std::optional<QRgb> readingAccent(const ReadingTheme &theme, QRgb text, QRgb surface);

} // namespace kestrovale
