#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/ink_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace kestrovale;

namespace {

constexpr QRgb white = 0xFFFFFFFF;

/// Tag, device and accent colours across the hue circle, greys and the extremes.
const QRgb colorTable[] = {
    0xFFFF375F, 0xFF0A84FF, 0xFF34C759, 0xFFFFD60A, 0xFFAF52DE, 0xFFFF9500,
    0xFF00C7BE, 0xFF5856D6, 0xFF8E8E93, 0xFF1C1C1E, 0xFFF5F5F7, 0xFF000000,
    0xFFFFFFFF, 0xFF7FFF00, 0xFF003366, 0xFFFFCC00, 0xFF30B0C7, 0xFFA2845E,
};

double hueDistance(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

bool hasMeaningfulHue(QRgb color)
{
    const int max = std::max({qRed(color), qGreen(color), qBlue(color)});
    const int min = std::min({qRed(color), qGreen(color), qBlue(color)});
    return max - min >= 24;
}

/// The walk's contract from outside: the result is the first colour of the walk
/// from `start` that reads, with the start's hue; when none of the tested ones
/// reads it is `fallback`.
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
    if (step > 0) {
        EXPECT_FALSE(reads(walk.at(step - 1))) << "the colour one step back already reads";
    }
    if (hasMeaningfulHue(start) && hasMeaningfulHue(result)) {
        EXPECT_LT(hueDistance(HslColor::fromRgb(result).hue, HslColor::fromRgb(start).hue), 3.0);
    }
}

struct PaletteCase {
    const char *name;
    DeskColors colors;
};

class DeskPaletteTest : public ::testing::TestWithParam<PaletteCase>
{
protected:
    void SetUp() override { InkCache::clear(); }
};

TEST_P(DeskPaletteTest, InkReachesFourAndAHalfOnEveryGroundWithTheHueKept)
{
    const DeskColors &colors = GetParam().colors;
    const double delta = colors.brightness == Brightness::dark ? 0.01 : -0.01;
    for (const QRgb color : colorTable)
        expectFirstReadingStep(
            color, delta, 102, [&colors](QRgb c) { return colors.minContrast(c) >= 4.5; }, colors.ink(color),
            colors.text);
}

TEST_P(DeskPaletteTest, AccentFillCarriesWhiteText)
{
    for (const QRgb accent : colorTable) {
        DeskColors colors = GetParam().colors;
        colors.accent = accent;
        expectFirstReadingStep(
            accent, -0.04, 16, [](QRgb c) { return DeskColors::contrast(white, c) >= 4.5; },
            colors.accentFill(), std::nullopt);
    }
}

TEST_P(DeskPaletteTest, InkOfATranslucentColourIsThatOfItsBlendOverTheWindow)
{
    const DeskColors &colors = GetParam().colors;
    const QRgb translucent = 0x80FF375F;
    const QRgb result = colors.ink(translucent);
    EXPECT_EQ(qAlpha(result), 255);
    EXPECT_EQ(InkCache::size(), 1);
    EXPECT_EQ(colors.ink(compositeOver(translucent, colors.window)), result);
    EXPECT_EQ(InkCache::size(), 1) << "both requests share the entry of the blend";
}

TEST_P(DeskPaletteTest, InkOfAColourThatAlreadyReadsIsThatColour)
{
    const DeskColors &colors = GetParam().colors;
    ASSERT_GE(colors.minContrast(colors.text), 4.5);
    EXPECT_EQ(colors.ink(colors.text), colors.text);
}

TEST_P(DeskPaletteTest, TheCacheAnswersTheIdenticalColour)
{
    const DeskColors &colors = GetParam().colors;
    const QRgb first = colors.ink(0xFFFF375F);
    EXPECT_EQ(InkCache::size(), 1);
    EXPECT_EQ(colors.ink(0xFFFF375F), first);
    EXPECT_EQ(InkCache::size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Palettes, DeskPaletteTest,
                         ::testing::Values(PaletteCase{"light", DeskColors::light()},
                                           PaletteCase{"dark", DeskColors::dark()},
                                           PaletteCase{"lightBlue", DeskColors::light(0xFF0A84FF)},
                                           PaletteCase{"darkYellow", DeskColors::dark(0xFFFFD60A)}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(DeskColorsInk, TheAccentDarkensOnLightAndLightensOnDark)
{
    InkCache::clear();
    const HslColor accent = HslColor::fromRgb(0xFFFF375F);
    const HslColor onLight = HslColor::fromRgb(DeskColors::light().ink(0xFFFF375F));
    const HslColor onDark = HslColor::fromRgb(DeskColors::dark().ink(0xFFFF375F));
    EXPECT_LT(onLight.lightness, accent.lightness);
    EXPECT_GT(onDark.lightness, accent.lightness);
    EXPECT_LT(hueDistance(onLight.hue, accent.hue), 2.0);
    EXPECT_LT(hueDistance(onDark.hue, accent.hue), 2.0);
}

TEST(DeskColorsInk, The257thDistinctRequestEmptiesTheCacheFirst)
{
    InkCache::clear();
    const DeskColors colors = DeskColors::light();
    for (int i = 0; i < InkCache::capacity; ++i)
        colors.ink(qRgb(i, 0x40, 0x80));
    EXPECT_EQ(InkCache::size(), 256);
    colors.ink(qRgb(0x10, 0x20, 0x30));
    EXPECT_EQ(InkCache::size(), 1);
}

TEST(DeskColorsInk, PalettesWithTheSameGroundsShareEntries)
{
    EXPECT_EQ(DeskColors::light(0xFF0A84FF).groundsKey(), DeskColors::light().groundsKey());
    DeskColors otherText = DeskColors::light();
    otherText.text = 0xFF000000;
    EXPECT_NE(otherText.groundsKey(), DeskColors::light().groundsKey());
    DeskColors otherSelected = DeskColors::light();
    otherSelected.selected = 0x40787880;
    EXPECT_NE(otherSelected.groundsKey(), DeskColors::light().groundsKey());
    EXPECT_NE(DeskColors::dark().groundsKey(), DeskColors::light().groundsKey());

    // A palette with other grounds gets its own answer, not the cached one.
    InkCache::clear();
    const QRgb onLight = DeskColors::light().ink(0xFFFF9500);
    DeskColors darkerWindow = DeskColors::light();
    darkerWindow.window = 0xFFD0D0D0;
    EXPECT_NE(darkerWindow.ink(0xFFFF9500), onLight);
    EXPECT_EQ(InkCache::size(), 2);
}

TEST(DeskColorsMinContrast, LeavesOutTheWashedControl)
{
    // A black control: the colour's 16 % wash over it would be the worst ground of all.
    DeskColors colors = DeskColors::light();
    colors.control = 0xFF000000;
    const QRgb grey = 0xFF606060;
    const double washedControl = DeskColors::contrast(grey,
                                                      compositeOver(withOpacity(grey, 0.16), colors.control));
    ASSERT_LT(washedControl, DeskColors::contrast(grey, colors.control));
    EXPECT_GT(colors.minContrast(grey), washedControl);
    EXPECT_LE(colors.minContrast(grey), DeskColors::contrast(grey, colors.control));
}

TEST(DeskColorsMinContrast, CountsSelectedRowsAndWashedChips)
{
    const DeskColors colors = DeskColors::light();
    const QRgb color = 0xFF0A84FF;
    EXPECT_LE(colors.minContrast(color),
              DeskColors::contrast(color, compositeOver(colors.selected, colors.window)));
    EXPECT_LE(colors.minContrast(color),
              DeskColors::contrast(color, compositeOver(withOpacity(color, 0.16), colors.panel)));
    EXPECT_LE(colors.minContrast(color), DeskColors::contrast(color, colors.control));
}

TEST(DeskColors, ContrastCompositesTheForegroundFirst)
{
    EXPECT_DOUBLE_EQ(DeskColors::contrast(0x00000000, 0xFFFFFFFF), 1.0);
    EXPECT_DOUBLE_EQ(DeskColors::contrast(0x80000000, 0xFFFFFFFF), contrastRatio(0xFF7F7F7F, 0xFFFFFFFF));
    EXPECT_DOUBLE_EQ(DeskColors::contrast(0xFF000000, 0xFFFFFFFF), 21.0);
}

TEST(DeskColors, LerpSwitchesAtOneHalf)
{
    const DeskColors light = DeskColors::light();
    const DeskColors dark = DeskColors::dark(0xFF0A84FF);
    EXPECT_EQ(light.lerp(&dark, 0.5), dark);
    EXPECT_EQ(light.lerp(&dark, 0.49), light);
    EXPECT_EQ(light.lerp(nullptr, 0.9), light);
}

struct WindowCase {
    bool dark;
    std::optional<QRgb> accent;
    Brightness brightness;
    QRgb expectedAccent;
    QRgb window;
};

class ForWindowTest : public ::testing::TestWithParam<WindowCase>
{};

TEST_P(ForWindowTest, PicksTheVariantAndTheAccent)
{
    const WindowCase c = GetParam();
    const DeskColors colors = DeskColors::forWindow(c.dark, c.accent);
    EXPECT_EQ(colors.brightness, c.brightness);
    EXPECT_EQ(colors.accent, c.expectedAccent);
    EXPECT_EQ(colors.window, c.window);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ForWindowTest,
    ::testing::Values(WindowCase{false, std::nullopt, Brightness::light, 0xFFFF375F, 0xFFF7F7F9},
                      WindowCase{true, std::nullopt, Brightness::dark, 0xFFFF375F, 0xFF1C1C1E},
                      WindowCase{false, 0xFF0A84FF, Brightness::light, 0xFF0A84FF, 0xFFF7F7F9},
                      WindowCase{true, 0xFF34C759, Brightness::dark, 0xFF34C759, 0xFF1C1C1E}));

TEST(DeskColors, DerivedMembers)
{
    const DeskColors light = DeskColors::light();
    EXPECT_EQ(light.accentSoft(), 0x26FF375Fu); // 0.15 · 255 = 38.25 → 38
    EXPECT_EQ(light.textGrounds(),
              (std::array<QRgb, 8>{0xFFF7F7F9, 0xFFF2F2F5, 0xFFFFFFFF, 0xFFF4F4F6, 0xFFE8E8EC, 0xFFFFFFFF,
                                   0xFFEDEDF0, 0xFFEDEDF0}));
    EXPECT_EQ(light.selectableGrounds(),
              (std::array<QRgb, 5>{0xFFF7F7F9, 0xFFF2F2F5, 0xFFFFFFFF, 0xFFEDEDF0, 0xFFEDEDF0}));
    EXPECT_EQ(light.popShadow().first(), (BoxShadow{0x0F000000, 0, 0, 0, 0.5}));
    EXPECT_TRUE(light.popShadow().first().isRim());
    EXPECT_TRUE(DeskColors::dark().winShadow().last().isRim());
    EXPECT_EQ(DeskColors::dark().cardShadow().last(), (BoxShadow{0xCC000000, 0, 14, 34, -18}));
    EXPECT_NE(DeskColors::dark().panel, DeskColors::dark().popover);
    EXPECT_EQ(light.panel, light.popover);
}

TEST(DeskColors, PackageColoursFollowTheDesk)
{
    const DeskColors colors = DeskColors::dark(0xFF0A84FF);
    const KestrovaleColors package = kestrovaleColorsFor(colors);
    EXPECT_EQ(package.accentOverride, std::optional<QRgb>(0xFF0A84FF));
    EXPECT_EQ(package.bg, colors.panel);
    EXPECT_EQ(package.label, colors.text);
    EXPECT_EQ(package.label2, colors.text2);
    EXPECT_EQ(package.label3, colors.text3);
    EXPECT_EQ(package.separator, colors.line);
    EXPECT_EQ(package.surface, KestrovaleColors::dark().surface);
    EXPECT_EQ(kestrovaleColorsFor(colors, 0xFF101010).bg, 0xFF101010u);
    EXPECT_EQ(kestrovaleColorsFor(DeskColors::light()).sheet, KestrovaleColors::light().sheet);
}

} // namespace
