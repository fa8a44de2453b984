#include "kestrovale/prompter/reading_surface_theme.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/prompter/theme/reading_theme.h"

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb black = 0xFF000000;

/// The surface a panel stands on: visibly apart from the background, and one that
/// black or white text can read on.
QRgb readableSurface(QRgb fg, QRgb bg)
{
    QRgb s = lerpColor(bg, fg, 0.13);
    if (std::abs(relativeLuminance(s) - relativeLuminance(bg)) < 0.02)
        s = lerpColor(bg, relativeLuminance(bg) >= 0.5 ? black : white, 0.11);
    for (int step = 0; step < 12; ++step) {
        if (std::max(contrastRatio(white, s), contrastRatio(black, s)) >= 4.5)
            break;
        s = lerpColor(s, relativeLuminance(s) >= 0.5 ? white : black, 0.12);
    }
    return s;
}

} // namespace

KestrovaleTheme readingSurfaceTheme(const KestrovaleColors &readingPalette)
{
    const bool dark = relativeLuminance(readingPalette.label) > relativeLuminance(readingPalette.surface2);
    return KestrovaleTheme::build(readingPalette, dark ? Brightness::dark : Brightness::light);
}

KestrovaleTheme readingSurfaceTheme(const ReadingTheme &theme)
{
    return readingSurfaceTheme(readingSurfacePalette(theme));
}

double readingChroma(const ReadingTheme &theme)
{
    const HslColor hsl = HslColor::fromRgb(theme.fg);
    return hsl.saturation * (1.0 - std::abs(2.0 * hsl.lightness - 1.0));
}

std::optional<QRgb> readingAccent(const ReadingTheme &theme, QRgb text, QRgb surface)
{
    if (readingChroma(theme) < 0.25)
        return std::nullopt;
    const bool dark = relativeLuminance(text) > relativeLuminance(surface);
    HslColor hsl = HslColor::fromRgb(text);
    hsl.alpha = 1.0;
    hsl.saturation = std::max(hsl.saturation, 0.85);
    hsl.lightness = dark ? std::max(hsl.lightness, 0.55) : std::min(hsl.lightness, 0.45);
    const double step = dark ? 0.05 : -0.05;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QRgb candidate = hsl.toRgb();
        if (contrastRatio(candidate, surface) >= 3.0)
            return candidate;
        hsl = hsl.withLightness(hsl.lightness + step);
    }
    return hsl.toRgb();
}

KestrovaleColors readingSurfacePalette(const ReadingTheme &theme)
{
    const QRgb s = readableSurface(theme.fg, theme.bg);
    QRgb fg = theme.fg;
    if (contrastRatio(fg, s) < 4.5)
        fg = contrastRatio(white, s) >= contrastRatio(black, s) ? white : black;
    const bool dark = relativeLuminance(fg) > relativeLuminance(s);

    KestrovaleColors c;
    c.accentOverride = readingAccent(theme, fg, s);
    c.bg = theme.bg;
    c.surface = dark ? lerpColor(s, black, 0.34) : lerpColor(s, white, 0.62);
    c.surface2 = s;
    c.surface3 = lerpColor(s, fg, dark ? 0.10 : 0.12);
    c.label = fg;
    c.label2 = withOpacity(fg, 0.62);
    c.label3 = withOpacity(fg, 0.40);
    c.label4 = withOpacity(fg, 0.24);
    c.separator = withOpacity(fg, 0.14);
    c.separatorOpaque = lerpColor(c.surface, fg, 0.16);
    c.fill = withOpacity(fg, 0.17);
    c.fill2 = withOpacity(fg, 0.13);
    c.fill3 = withOpacity(fg, 0.10);
    c.fill4 = withOpacity(fg, 0.07);
    c.bar = withOpacity(s, 0.86);
    c.sheet = dark ? c.surface : s;
    c.hairline = withOpacity(fg, dark ? 0.13 : 0.07);
    c.scrim = dark ? 0x8A000000 : 0x66000000;
    if (dark) {
        c.cardShadow = {{0x66000000, 0, 1, 1, 0}, {0xB3000000, 0, 12, 30, -14}};
        c.popShadow = {{0xB3000000, 0, 16, 50, -10}};
    } else {
        c.cardShadow = {{0x0A000000, 0, 1, 2, 0}, {0x1F000000, 0, 8, 24, -12}};
        c.popShadow = {{0x38000000, 0, 10, 40, -8}};
    }
    return c;
}

} // namespace kestrovale
