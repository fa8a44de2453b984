#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/colors/kestrovale_colors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace kestrovale;

namespace {

constexpr QRgb white = 0xFFFFFFFF;

/// Accents across the hue circle, light and dark, grey and the extremes.
const QRgb accentTable[] = {
    0xFFFF375F, 0xFF0A84FF, 0xFF34C759, 0xFFFFD60A, 0xFFAF52DE, 0xFFFF9500, 0xFF00C7BE,
    0xFF5856D6, 0xFF8E8E93, 0xFF1C1C1E, 0xFF000000, 0xFFFFFFFF, 0xFF7FFF00, 0xFF003366,
};

double hueDistance(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

/// A colour whose channels spread far enough for its hue to survive rounding.
bool hasMeaningfulHue(QRgb color)
{
    const int max = std::max({qRed(color), qGreen(color), qBlue(color)});
    const int min = std::min({qRed(color), qGreen(color), qBlue(color)});
    return max - min >= 24;
}

/// The walk's contract, checked from outside: the result is a colour of the walk
/// from `start`, the first that reads, and keeps the start's hue; when no tested
/// colour reads it is `fallback` (or the step beyond the last test when none is given).
void expectFirstReadingStep(QRgb start, double delta, int tests, const std::function<bool(QRgb)> &reads,
                            QRgb result, std::optional<QRgb> fallback)
{
    SCOPED_TRACE(::testing::Message() << "start " << std::hex << start << " result " << result);
    const LightnessWalk walk(start, delta);
    int step = -1;
    for (int k = 0; k < tests && step < 0; ++k)
        if (walk.at(k) == result && reads(result))
            step = k;
    if (step < 0) {
        for (int k = 0; k < tests; ++k)
            EXPECT_FALSE(reads(walk.at(k))) << "step " << k << " reads but was passed over";
        EXPECT_EQ(result, fallback.value_or(walk.at(tests)));
        return;
    }
    EXPECT_TRUE(reads(result));
    if (step > 0) {
        EXPECT_FALSE(reads(walk.at(step - 1))) << "the colour one step back already reads";
    }
    if (hasMeaningfulHue(start) && hasMeaningfulHue(result)) {
        EXPECT_LT(hueDistance(HslColor::fromRgb(result).hue, HslColor::fromRgb(start).hue), 3.0);
    }
}

struct PaletteCase {
    const char *name;
    const KestrovaleColors *palette;
};

class KestrovalePaletteTest : public ::testing::TestWithParam<PaletteCase>
{};

TEST_P(KestrovalePaletteTest, AccentFillCarriesWhiteTextAtFourAndAHalf)
{
    for (const QRgb accent : accentTable) {
        const KestrovaleColors colors = GetParam().palette->copyWith({.accentOverride = accent});
        expectFirstReadingStep(
            accent, -0.04, 16, [](QRgb c) { return contrastRatio(white, c) >= 4.5; }, colors.accentFill(),
            std::nullopt);
    }
}

TEST_P(KestrovalePaletteTest, AccentInkReadsOnTheAccentWash)
{
    for (const QRgb accent : accentTable) {
        const KestrovaleColors colors = GetParam().palette->copyWith({.accentOverride = accent});
        const QRgb ground = compositeOver(withOpacity(accent, 0.14), colors.surface);
        const double delta = relativeLuminance(colors.surface) > 0.5 ? -0.04 : 0.04;
        expectFirstReadingStep(
            accent, delta, 12, [ground](QRgb c) { return contrastRatio(c, ground) >= 4.5; },
            colors.accentInk(), colors.label);
    }
}

TEST_P(KestrovalePaletteTest, WarningReachesThreeToOneOnTheLightGrounds)
{
    for (const QRgb surface :
         {0xFFFFFFFFu, 0xFFF2F2F7u, 0xFFD8D8D8u, 0xFFC8C8C8u, 0xFF1C1C1Eu, 0xFF808080u}) {
        const KestrovaleColors colors = GetParam().palette->copyWith({.surface = surface});
        if (relativeLuminance(surface) <= 0.5) {
            EXPECT_EQ(colors.warning(), 0xFFFF9F0Au);
            continue;
        }
        const auto reads = [&colors](QRgb c) {
            return contrastRatio(c, colors.surface) >= 3.0 && contrastRatio(c, colors.surface2) >= 3.0
                && contrastRatio(c, colors.sheet) >= 3.0;
        };
        expectFirstReadingStep(0xFFC46200, -0.03, 10, reads, colors.warning(), std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, KestrovalePaletteTest,
                         ::testing::Values(PaletteCase{"light", &KestrovaleColors::light()},
                                           PaletteCase{"dark", &KestrovaleColors::dark()}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(KestrovaleColors, WarningOfTheConstantPalettes)
{
    EXPECT_EQ(KestrovaleColors::dark().warning(), 0xFFFF9F0Au);
    const QRgb light = KestrovaleColors::light().warning();
    EXPECT_GE(contrastRatio(light, white), 3.0);
    EXPECT_GE(contrastRatio(light, 0xFFF2F2F7), 3.0);
    // The amber itself is the first colour of the walk, and it already reaches 3:1.
    EXPECT_EQ(light, 0xFFC46200u);
}

TEST(KestrovaleColors, AccentDefaultsAndSoftWash)
{
    EXPECT_FALSE(KestrovaleColors::light().accentOverride.has_value());
    EXPECT_EQ(KestrovaleColors::light().accent(), 0xFFFF375Fu);
    EXPECT_EQ(KestrovaleColors::light().accentSoft(), 0x24FF375Fu); // 0.14 · 255 = 35.7 → 36
    EXPECT_EQ(KestrovaleColors::dark().copyWith({.accentOverride = 0xFF0A84FF}).accent(), 0xFF0A84FFu);
}

TEST(KestrovaleColors, CopyWithoutArgumentsIsEqualAndKeepsTheAccentAbsent)
{
    for (const KestrovaleColors *palette : {&KestrovaleColors::light(), &KestrovaleColors::dark()}) {
        const KestrovaleColors copy = palette->copyWith();
        EXPECT_EQ(copy, *palette);
        EXPECT_FALSE(copy.accentOverride.has_value());
    }
}

TEST(KestrovaleColors, CopyWithChangesOnlyTheNamedFields)
{
    const KestrovaleColors &light = KestrovaleColors::light();
    const KestrovaleColors copy = light.copyWith({.accentOverride = 0xFF0A84FF,
                                                  .bg = 0xFF111111,
                                                  .label = 0xFF222222,
                                                  .label2 = 0xFF333333,
                                                  .label3 = 0xFF444444,
                                                  .separator = 0xFF555555,
                                                  .surface = 0xFF666666,
                                                  .surface2 = 0xFF777777});
    EXPECT_EQ(copy.accentOverride, std::optional<QRgb>(0xFF0A84FF));
    EXPECT_EQ(copy.bg, 0xFF111111u);
    EXPECT_EQ(copy.label, 0xFF222222u);
    EXPECT_EQ(copy.label2, 0xFF333333u);
    EXPECT_EQ(copy.label3, 0xFF444444u);
    EXPECT_EQ(copy.separator, 0xFF555555u);
    EXPECT_EQ(copy.surface, 0xFF666666u);
    EXPECT_EQ(copy.surface2, 0xFF777777u);
    KestrovaleColors rest = copy;
    rest.accentOverride = light.accentOverride;
    rest.bg = light.bg, rest.label = light.label, rest.label2 = light.label2, rest.label3 = light.label3;
    rest.separator = light.separator, rest.surface = light.surface, rest.surface2 = light.surface2;
    EXPECT_EQ(rest, light);
}

TEST(KestrovaleColors, LerpBlendsColoursShadowsAndTheEffectiveAccents)
{
    const KestrovaleColors &light = KestrovaleColors::light();
    const KestrovaleColors dark = KestrovaleColors::dark().copyWith({.accentOverride = 0xFF0A84FF});

    EXPECT_EQ(light.lerp(nullptr, 0.7), light);

    const KestrovaleColors start = light.lerp(&dark, 0.0);
    EXPECT_EQ(start.accentOverride, std::optional<QRgb>(0xFFFF375F)) << "the result always has an accent";
    EXPECT_EQ(start.copyWith({.accentOverride = std::nullopt}).bg, light.bg);

    const KestrovaleColors middle = light.lerp(&dark, 0.5);
    EXPECT_EQ(middle.bg, lerpColor(light.bg, dark.bg, 0.5));
    EXPECT_EQ(middle.label2, lerpColor(light.label2, dark.label2, 0.5));
    EXPECT_EQ(middle.accent(), lerpColor(0xFFFF375F, 0xFF0A84FF, 0.5));
    ASSERT_EQ(middle.cardShadow.size(), 2);
    EXPECT_DOUBLE_EQ(middle.cardShadow[1].offsetY, 10.0);
    EXPECT_DOUBLE_EQ(middle.cardShadow[1].blur, 27.0);
    EXPECT_DOUBLE_EQ(middle.cardShadow[1].spread, -13.0);
    EXPECT_EQ(middle.popShadow[0].color, lerpColor(0x38000000, 0xB3000000, 0.5));

    const KestrovaleColors end = light.lerp(&dark, 1.0);
    EXPECT_EQ(end, dark);
}

TEST(LerpShadows, FadesEntriesPresentInOneListOnly)
{
    const ShadowList one = {{0xFF000000, 0, 4, 8, 0}};
    const ShadowList two = {{0xFF000000, 0, 4, 8, 0}, {0x80000000, 0, 10, 20, -4}};
    const ShadowList half = lerpShadows(one, two, 0.5);
    ASSERT_EQ(half.size(), 2);
    EXPECT_EQ(half[0], one[0]);
    EXPECT_EQ(qAlpha(half[1].color), 64);
    EXPECT_DOUBLE_EQ(half[1].offsetY, 5.0);
    EXPECT_DOUBLE_EQ(half[1].spread, -2.0);
    EXPECT_EQ(lerpShadows(two, one, 1.0)[1].color & 0xFF000000, 0u);
}

} // namespace
