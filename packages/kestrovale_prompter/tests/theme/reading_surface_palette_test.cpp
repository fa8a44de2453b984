/*
 * Checks the colour palette derived from a reading theme: surface, text, overlays, shadows and an
 * optional accent. A table runs the presets through one parameterised test that recomputes the
 * expected colours from the theme's own background and text. Separate tests then call the accent
 * search directly and feed in themes whose text equals their background.
 */
#include "kestrovale/prompter/reading_surface_theme.h"
#include "kestrovale/prompter/theme/reading_theme.h"

#include "kestrovale/design/colors/color_math.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb black = 0xFF000000;

enum class Step { mixed, lifted };
enum class AccentKind { none, fromText };

struct PaletteCase {
    const char *id;
    Step step; ///< 13 % toward the text, or lifted 11 % off the background
    // True when the text is lighter than the surface; the same answer must select the dark
    // brightness.
    bool dark;
    AccentKind accent;
};

class ReadingSurfacePaletteTest : public ::testing::TestWithParam<PaletteCase>
{};

TEST_P(ReadingSurfacePaletteTest, DerivesAReadableSurfaceAndTokens)
{
    const PaletteCase c = GetParam();
    const ReadingTheme &theme = ReadingTheme::byId(QString::fromUtf8(c.id));
    // An unknown id is answered with classic, so without this check a mistyped row would quietly
    // test the wrong preset.
    ASSERT_EQ(theme.id, QString::fromUtf8(c.id));
    const KestrovaleColors p = readingSurfacePalette(theme);

    const QRgb s = p.surface2;
    // A lift goes toward black on a light background and toward white on a dark one. The green
    // preset's background is pure black, so its surface becomes 0.11 × 255 ≈ 28 in each channel.
    if (c.step == Step::mixed)
        EXPECT_EQ(s, lerpColor(theme.bg, theme.fg, 0.13));
    else
        EXPECT_EQ(s, lerpColor(theme.bg, relativeLuminance(theme.bg) >= 0.5 ? black : white, 0.11));
    EXPECT_GE(std::max(contrastRatio(white, s), contrastRatio(black, s)), 4.5);
    EXPECT_GE(contrastRatio(p.label, s), 4.5);
    EXPECT_EQ(p.label, theme.fg) << "every preset's text reads on its surface";
    EXPECT_EQ(p.bg, theme.bg);

    // Measured from the palette itself and then tied to the table, so the expectations below
    // follow the colours really produced.
    const bool dark = relativeLuminance(p.label) > relativeLuminance(s);
    EXPECT_EQ(dark, c.dark);
    EXPECT_EQ(readingSurfaceTheme(theme).brightness, c.dark ? Brightness::dark : Brightness::light);
    EXPECT_EQ(p.surface, dark ? lerpColor(s, black, 0.34) : lerpColor(s, white, 0.62));
    EXPECT_EQ(p.sheet, dark ? p.surface : s);
    // The alpha is 138 of 255 on dark surfaces and 102 of 255 on light ones.
    EXPECT_EQ(p.scrim, dark ? 0x8A000000u : 0x66000000u);
    EXPECT_EQ(p.label2, withOpacity(theme.fg, 0.62));
    EXPECT_EQ(p.fill4, withOpacity(theme.fg, 0.07));
    EXPECT_EQ(p.bar, withOpacity(s, 0.86));
    EXPECT_EQ(p.cardShadow.size(), 2);
    EXPECT_EQ(p.popShadow.size(), 1);

    if (c.accent == AccentKind::none) {
        EXPECT_FALSE(p.accentOverride);
        // Presets whose text has little colour of its own get no accent.
        EXPECT_LT(readingChroma(theme), 0.25);
    } else {
        ASSERT_TRUE(p.accentOverride);
        // The accent needs 3:1, less than the 4.5:1 asked of the text.
        EXPECT_GE(contrastRatio(*p.accentOverride, s), 3.0);
        const HslColor accent = HslColor::fromRgb(*p.accentOverride);
        const HslColor text = HslColor::fromRgb(theme.fg);
        // The accent was rounded to 8-bit channels and converted back, so hue and saturation are
        // compared with a tolerance.
        EXPECT_NEAR(accent.hue, text.hue, 1.0);
        EXPECT_GE(accent.saturation, 0.85 - 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(Presets, ReadingSurfacePaletteTest,
                         ::testing::Values(PaletteCase{"classic", Step::lifted, true, AccentKind::none},
                                           PaletteCase{"green", Step::lifted, true, AccentKind::fromText},
                                           PaletteCase{"amber", Step::lifted, true, AccentKind::fromText},
                                           PaletteCase{"red", Step::lifted, true, AccentKind::fromText},
                                           PaletteCase{"paper", Step::mixed, false, AccentKind::none},
                                           PaletteCase{"sepia", Step::mixed, false, AccentKind::none}),
                         [](const auto &row) { return std::string(row.param.id); });

TEST(ReadingAccentTest, GreenKeepsItsLightnessAtFullerSaturation)
{
    const ReadingTheme &green = ReadingTheme::byId(u"green");
    const KestrovaleColors p = readingSurfacePalette(green);
    HslColor expected = HslColor::fromRgb(green.fg);
    expected.saturation = 0.85;
    // Exact equality holds because nothing but the saturation changes: the result already has
    // enough contrast, so its lightness is not moved.
    EXPECT_EQ(p.accentOverride, expected.toRgb());
}

TEST(ReadingAccentTest, AmberAndRedKeepTheirOwnTextColour)
{
    for (const char *id : {"amber", "red"}) {
        const ReadingTheme &theme = ReadingTheme::byId(QString::fromUtf8(id));
        // The text colour comes back bit for bit, so a colour that already meets the saturation
        // and contrast limits must be left alone.
        EXPECT_EQ(readingSurfacePalette(theme).accentOverride, theme.fg) << id;
    }
}

TEST(ReadingAccentTest, WalksTheLightnessUntilItReadsOnTheSurface)
{
    // A saturated dark blue on a near-black surface starts far below 3:1 and has to
    // climb; on a light surface it already reads.
    const ReadingTheme blue{QStringLiteral("blue"), 0xFF1030C0, 0xFF000000, 0, 0, ThemeScenario::dark};
    const std::optional<QRgb> onDark = readingAccent(blue, 0xFF1030C0, 0xFF101010);
    ASSERT_TRUE(onDark);
    EXPECT_GE(contrastRatio(*onDark, 0xFF101010), 3.0);
    const std::optional<QRgb> onLight = readingAccent(blue, 0xFF1030C0, 0xFFF0F0F0);
    ASSERT_TRUE(onLight);
    EXPECT_GE(contrastRatio(*onLight, 0xFFF0F0F0), 3.0);
    // This blue has a lightness of (192 + 16) / 510 ≈ 0.41, so the bound of 0.46 shows that it was
    // not brightened on the light surface.
    EXPECT_LE(HslColor::fromRgb(*onLight).lightness, 0.45 + 0.01);
}

TEST(ReadingSurfacePaletteTest, ATextAsDarkAsItsGroundIsReplaced)
{
    // Black, white, a mid grey and a real hue cover grounds on both sides of the light and dark
    // split.
    for (const QRgb colour : {QRgb(0xFF000000), QRgb(0xFF808080), QRgb(0xFFFFFFFF), QRgb(0xFF3366AA)}) {
        const ReadingTheme same{QStringLiteral("same"), colour, colour, colour, colour, ThemeScenario::dark};
        const KestrovaleColors p = readingSurfacePalette(same);
        // Mixing a colour toward itself gives the same colour, so the surface has to move toward
        // black or white instead.
        EXPECT_NE(p.surface2, colour) << std::hex << colour << ": the surface stands off the background";
        EXPECT_TRUE(p.label == white || p.label == black) << std::hex << colour;
        EXPECT_GE(contrastRatio(p.label, p.surface2), 4.5) << std::hex << colour;
    }
}

} // namespace
