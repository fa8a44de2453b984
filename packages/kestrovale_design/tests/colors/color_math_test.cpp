#include "kestrovale/design/colors/color_math.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrovale;

namespace {

struct CompositeCase {
    QRgb foreground;
    QRgb ground;
    QRgb expected;
};

class CompositeOverTest : public ::testing::TestWithParam<CompositeCase>
{};

TEST_P(CompositeOverTest, FloorsEachChannelOnAnOpaqueGround)
{
    const CompositeCase c = GetParam();
    EXPECT_EQ(compositeOver(c.foreground, c.ground), c.expected)
        << std::hex << c.foreground << " over " << c.ground;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompositeOverTest,
    ::testing::Values(
        // ⌊(a·f + (255 − a)·g) / 255⌋: 0x80 of white over black is 128.5 → 128.
        CompositeCase{0x80FFFFFF, 0xFF000000, 0xFF808080},
        // hover wash 0x0A000000 over the light window 0xFFF7F7F9: ⌊245·247/255⌋ = 237, ⌊245·249/255⌋ = 239.
        CompositeCase{0x0A000000, 0xFFF7F7F9, 0xFFEDEDEF},
        // text2 0xD93C3C43 over white: ⌊(217·60 + 38·255)/255⌋ = 89, ⌊(217·67 + 38·255)/255⌋ = 95.
        CompositeCase{0xD93C3C43, 0xFFFFFFFF, 0xFF59595F},
        // the accent at 0.16 over the dark panel 0xFF242426.
        CompositeCase{0x29FF375F, 0xFF242426, 0xFF47272F}, CompositeCase{0x00123456, 0xFF808080, 0xFF808080},
        CompositeCase{0xFF123456, 0xFF808080, 0xFF123456}));

TEST(CompositeOver, OnATranslucentGroundAddsTheAlphas)
{
    // ground share ⌊128·128/255⌋ = 64, alpha 127 + 64 = 191.
    const QRgb result = compositeOver(0x7FFF0000, 0x800000FF);
    EXPECT_EQ(qAlpha(result), 191);
    EXPECT_EQ(qRed(result), 255 * 127 / 191);
    EXPECT_EQ(qBlue(result), 255 * 64 / 191);
}

struct OpacityCase {
    double opacity;
    int alpha;
};

class WithOpacityTest : public ::testing::TestWithParam<OpacityCase>
{};

TEST_P(WithOpacityTest, RoundsHalfUp)
{
    EXPECT_EQ(qAlpha(withOpacity(0xFFFF375F, GetParam().opacity)), GetParam().alpha);
    EXPECT_EQ(withOpacity(0xFFFF375F, GetParam().opacity) & 0x00FFFFFF, 0x00FF375Fu);
}

INSTANTIATE_TEST_SUITE_P(Table, WithOpacityTest,
                         ::testing::Values(OpacityCase{0.15, 38},                        // 38.25
                                           OpacityCase{0.14, 36},                        // 35.7
                                           OpacityCase{0.16, 41},                        // 40.8
                                           OpacityCase{0.8, 204}, OpacityCase{0.5, 128}, // 127.5 rounds up
                                           OpacityCase{0.0, 0}, OpacityCase{1.0, 255}, OpacityCase{1.5, 255},
                                           OpacityCase{-1.0, 0}));

struct HslCase {
    QRgb color;
    double hue;
    double saturation;
    double lightness;
};

class HslTest : public ::testing::TestWithParam<HslCase>
{};

TEST_P(HslTest, ConvertsBothWays)
{
    const HslCase c = GetParam();
    const HslColor hsl = HslColor::fromRgb(c.color);
    EXPECT_NEAR(hsl.hue, c.hue, 0.05);
    EXPECT_NEAR(hsl.saturation, c.saturation, 0.0005);
    EXPECT_NEAR(hsl.lightness, c.lightness, 0.0005);
    EXPECT_EQ(hsl.toRgb(), c.color) << std::hex << c.color;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HslTest,
    ::testing::Values(HslCase{0xFFFF375F, 348.0, 1.0, 0.6078}, HslCase{0xFFFF0000, 0.0, 1.0, 0.5},
                      HslCase{0xFF00FF00, 120.0, 1.0, 0.5}, HslCase{0xFF0000FF, 240.0, 1.0, 0.5},
                      HslCase{0xFFC46200, 30.0, 1.0, 0.3843}, HslCase{0xFF808080, 0.0, 0.0, 0.5020},
                      HslCase{0xFFFFFFFF, 0.0, 0.0, 1.0}, HslCase{0xFF000000, 0.0, 0.0, 0.0},
                      HslCase{0x80FF00FF, 300.0, 1.0, 0.5}));

TEST(HslColor, RebuildsChannelsRoundingHalfUp)
{
    // Lightness 0.25 of pure red: 127.5 → 128.
    EXPECT_EQ((HslColor{.alpha = 1.0, .hue = 0.0, .saturation = 1.0, .lightness = 0.25}.toRgb()),
              0xFF800000u);
    // Alpha 0.5 → 128.
    EXPECT_EQ(qAlpha(HslColor{.alpha = 0.5, .hue = 0.0, .saturation = 0.0, .lightness = 0.0}.toRgb()), 128);
    EXPECT_EQ(HslColor::fromRgb(0xFF336699).withLightness(1.7).lightness, 1.0);
    EXPECT_EQ(HslColor::fromRgb(0xFF336699).withLightness(-0.2).lightness, 0.0);
}

struct LuminanceCase {
    QRgb color;
    double luminance;
};

class LuminanceTest : public ::testing::TestWithParam<LuminanceCase>
{};

TEST_P(LuminanceTest, LinearisesWithTheWcagThreshold)
{
    EXPECT_NEAR(relativeLuminance(GetParam().color), GetParam().luminance, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LuminanceTest,
    ::testing::Values(LuminanceCase{0xFFFFFFFF, 1.0}, LuminanceCase{0xFF000000, 0.0},
                      // 10/255 = 0.0392 is below 0.03928: linear, /12.92.
                      LuminanceCase{0xFF0A0A0A, 10.0 / 255.0 / 12.92},
                      // 11/255 = 0.0431 is above it: the power curve.
                      LuminanceCase{0xFF0B0B0B, std::pow((11.0 / 255.0 + 0.055) / 1.055, 2.4)},
                      LuminanceCase{0xFFFF0000, 0.2126}, LuminanceCase{0xFF00FF00, 0.7152},
                      LuminanceCase{0xFF0000FF, 0.0722},
                      // alpha plays no part
                      LuminanceCase{0x00FFFFFF, 1.0}));

TEST(ContrastRatio, IsSymmetricFromOneToTwentyOne)
{
    EXPECT_DOUBLE_EQ(contrastRatio(0xFFFFFFFF, 0xFF000000), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(0xFF000000, 0xFFFFFFFF), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(0xFF777777, 0xFF777777), 1.0);
    // The well-known grey that just misses 4.5:1 on white, and the one that makes it.
    EXPECT_LT(contrastRatio(0xFF777777, 0xFFFFFFFF), 4.5);
    EXPECT_GE(contrastRatio(0xFF767676, 0xFFFFFFFF), 4.5);
}

TEST(LerpColor, MixesEveryChannelWithAlpha)
{
    EXPECT_EQ(lerpColor(0x00000000, 0xFFFFFFFF, 0.5), 0x80808080u);
    EXPECT_EQ(lerpColor(0xFF102030, 0xFF302010, 0.0), 0xFF102030u);
    EXPECT_EQ(lerpColor(0xFF102030, 0xFF302010, 1.0), 0xFF302010u);
    EXPECT_EQ(lerpColor(0xFF000000, 0xFFFFFFFF, 2.0), 0xFFFFFFFFu);
}

TEST(LightnessWalk, StartsWithTheStartColourItselfAndClamps)
{
    const LightnessWalk walk(0xFFFF375F, -0.04);
    EXPECT_EQ(walk.at(0), 0xFFFF375Fu);
    const HslColor start = HslColor::fromRgb(0xFFFF375F);
    EXPECT_EQ(walk.at(3), start.withLightness(start.lightness - 0.12).toRgb());
    EXPECT_EQ(walk.at(40), 0xFF000000u);

    bool found = true;
    const QRgb beyond = walk.firstOr(
        3, [](QRgb) { return false; }, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(beyond, walk.at(3));
    EXPECT_EQ(walk.firstOr(
                  3, [](QRgb) { return true; }, &found),
              0xFFFF375Fu);
    EXPECT_TRUE(found);
}

} // namespace
