/*
 * Checks that a reading surface's theme takes its brightness from comparing the label colour with
 * the surface colour, and that it carries the palette and label colour through unchanged.
 */
#include "kestrovale/prompter/reading_surface_theme.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

struct SurfaceCase {
    // Becomes part of the generated test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char *name;
    QRgb label;
    QRgb surface2;
    Brightness brightness;
};

class ReadingSurfaceThemeTest : public ::testing::TestWithParam<SurfaceCase>
{};

TEST_P(ReadingSurfaceThemeTest, IsDarkWhenTheLabelOutshinesTheSurface)
{
    const SurfaceCase c = GetParam();
    // Even the light cases start from the dark palette, so a brightness copied from the base would
    // fail them.
    const KestrovaleColors palette = KestrovaleColors::dark().copyWith({.label = c.label,
                                                                        .surface2 = c.surface2});
    const KestrovaleTheme theme = readingSurfaceTheme(palette);
    EXPECT_EQ(theme.brightness, c.brightness);
    EXPECT_EQ(theme.colors, palette) << "the palette rides with the theme";
    EXPECT_EQ(theme.style(TextRole::bodyLarge).color, c.label);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadingSurfaceThemeTest,
    ::testing::Values(SurfaceCase{"whiteOnBlack", 0xFFFFFFFF, 0xFF2C2C2E, Brightness::dark},
                      SurfaceCase{"blackOnPaper", 0xFF111111, 0xFFF4ECD8, Brightness::light},
                      SurfaceCase{"amberOnNavy", 0xFFFFC457, 0xFF1B2440, Brightness::dark},
                      // Equal luminance is not lighter: light.
                      SurfaceCase{"equal", 0xFF808080, 0xFF808080, Brightness::light}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
