#include "kestrovale/design/theme/kestrovale_theme.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/theme/application_font.h"
#include "kestrovale/design/theme/disabled_palette.h"
#include "kestrovale/design/theme/font_size.h"

#include <QColor>

namespace kestrovale {

namespace {

struct RoleSpec {
    TextRole role;
    double size;
    int weight;
    std::optional<double> letterSpacing;
    std::optional<double> lineHeight;
};

constexpr RoleSpec roleSpecs[] = {
    {TextRole::displayLarge, 34, 700, -0.68, 1.05},
    {TextRole::headlineMedium, 28, 700, -0.56, std::nullopt},
    {TextRole::titleLarge, 22, 600, std::nullopt, std::nullopt},
    {TextRole::titleMedium, 20, 600, std::nullopt, std::nullopt},
    {TextRole::titleSmall, 17, 600, std::nullopt, std::nullopt},
    {TextRole::bodyLarge, 17, 400, std::nullopt, std::nullopt},
    {TextRole::bodyMedium, 16, 400, std::nullopt, std::nullopt},
    {TextRole::bodySmall, 13, 400, std::nullopt, std::nullopt},
    {TextRole::labelLarge, 17, 600, std::nullopt, std::nullopt},
    {TextRole::labelMedium, 15, 400, std::nullopt, std::nullopt},
    {TextRole::labelSmall, 12, 400, std::nullopt, std::nullopt},
};
static_assert(std::size(roleSpecs) == textRoleCount);

TextStyle styleOf(const RoleSpec &spec, QRgb color)
{
    QFont font;
    font.setFamilies(uiFontFamilies());
    setLogicalPixelSize(font, spec.size);
    font.setWeight(QFont::Weight(spec.weight));
    if (spec.letterSpacing)
        font.setLetterSpacing(QFont::AbsoluteSpacing, *spec.letterSpacing);
    return {.font = font, .color = color, .lineHeight = spec.lineHeight};
}

/// Qt's own widgets inside a themed screen take the same colours.
QPalette paletteOf(const KestrovaleColors &colors, QRgb accent)
{
    const auto color = [](QRgb rgba) { return QColor::fromRgba(rgba); };
    QPalette palette;
    palette.setColor(QPalette::Window, color(colors.bg));
    palette.setColor(QPalette::WindowText, color(colors.label));
    palette.setColor(QPalette::Base, color(colors.surface));
    palette.setColor(QPalette::AlternateBase, color(colors.surface2));
    palette.setColor(QPalette::Text, color(colors.label));
    palette.setColor(QPalette::PlaceholderText, color(colors.label3));
    palette.setColor(QPalette::Button, color(colors.surface));
    palette.setColor(QPalette::ButtonText, color(colors.label));
    palette.setColor(QPalette::ToolTipBase, color(colors.surface));
    palette.setColor(QPalette::ToolTipText, color(colors.label));
    palette.setColor(QPalette::Highlight, color(accent));
    palette.setColor(QPalette::HighlightedText, color(0xFFFFFFFF));
    palette.setColor(QPalette::Link, color(accent));
    // Qt's own visited magenta belongs to neither palette.
    palette.setColor(QPalette::LinkVisited, color(accent));
    palette.setColor(QPalette::Mid, color(compositeOver(colors.separator, colors.bg)));
    setDisabledColors(palette);
    return palette;
}

} // namespace

KestrovaleTheme KestrovaleTheme::build(const KestrovaleColors &colors, Brightness brightness)
{
    const QRgb accent = colors.accent();
    KestrovaleTheme theme{
        .brightness = brightness,
        .primary = accent,
        .surface = colors.bg,
        .pageBackground = colors.bg,
        .pressedHighlight = colors.fill4,
        .palette = paletteOf(colors, accent),
        .divider = {.color = colors.separator, .thickness = 0.5, .space = 0.5},
        .modalBarrier = colors.scrim,
        .dialog = {.background = colors.sheet,
                   .cornerRadius = 14,
                   .borderWidth = 0.75,
                   .borderColor = colors.hairline},
        .colors = colors,
    };
    for (const RoleSpec &spec : roleSpecs)
        theme.text[static_cast<int>(spec.role)] = styleOf(spec, colors.label);
    return theme;
}

} // namespace kestrovale
