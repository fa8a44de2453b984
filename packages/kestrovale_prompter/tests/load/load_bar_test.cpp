// The load bar's pieces at a fixed width, mirrored for right-to-left text.

#include "kestrovale/prompter/load/load_bar.h"

#include "image_difference.h"

#include <QImage>

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

constexpr QRgb fill = 0xFFFFFFFF;
constexpr QRgb second = 0x8CFFFFFF;
constexpr QRgb track = 0xFF404040;

LoadBarInputs shares(double recognition, double vezizAvor, bool split = false)
{
    return {.recognition = recognition,
            .vezizAvor = vezizAvor,
            .fill = fill,
            .second = second,
            .track = track,
            .split = split};
}

struct BarRow {
    const char *name;
    LoadBarInputs inputs;
    QRectF recognition;
    std::optional<QRectF> vezizAvor;
};

// A bar 100 wide: the track and the 100 % mark end at 80.
// clang-format off
const BarRow barRows[] = {
    {"half",              shares(0.5, 0),        {0, 2, 40, 8},  std::nullopt},
    {"pastTheMark",       shares(1.1, 0),        {0, 2, 88, 8},  std::nullopt},
    {"toTheEndNoFurther", shares(1.4, 0),        {0, 2, 100, 8}, std::nullopt},
    {"stacked",           shares(0.5, 0.25),     {0, 2, 40, 8},  QRectF(40, 2, 20, 8)},
    {"stackedCut",        shares(1.0, 0.5),      {0, 2, 80, 8},  QRectF(80, 2, 20, 8)},
    {"splitStrips",       shares(0.5, 0.3, true), {0, 2, 40, 3.5}, QRectF(0, 6.5, 24, 3.5)},
    // Split with no voice-lock share: the recogniser takes the full height.
    {"splitWithoutLock",  shares(0.5, 0, true),  {0, 2, 40, 8},  std::nullopt},
    {"nothing",           shares(0, 0),          {0, 2, 0, 8},   std::nullopt},
};
// clang-format on

class LoadBarRowTest : public ::testing::TestWithParam<BarRow>
{};

TEST_P(LoadBarRowTest, PlacesTheFillsAgainstTheTrack)
{
    const BarRow &row = GetParam();
    const LoadBarGeometry g = loadBarGeometry(100, row.inputs, false);
    EXPECT_EQ(g.track, QRectF(0, 2, 80, 8));
    EXPECT_EQ(g.recognition, row.recognition);
    EXPECT_EQ(g.vezizAvor, row.vezizAvor);
    EXPECT_EQ(g.mark, QRectF(79.25, 0, 1.5, 12));

    // Right to left, every piece is the mirror image.
    const LoadBarGeometry m = loadBarGeometry(100, row.inputs, true);
    const auto mirror = [](const QRectF &r) { return QRectF(100 - r.right(), r.y(), r.width(), r.height()); };
    EXPECT_EQ(m.track, mirror(g.track));
    EXPECT_EQ(m.recognition, mirror(g.recognition));
    EXPECT_EQ(m.vezizAvor.has_value(), g.vezizAvor.has_value());
    if (g.vezizAvor) {
        EXPECT_EQ(*m.vezizAvor, mirror(*g.vezizAvor));
    }
    EXPECT_EQ(m.mark, mirror(g.mark));
}

INSTANTIATE_TEST_SUITE_P(Shares, LoadBarRowTest, ::testing::ValuesIn(barRows),
                         kestrovale::testing::RowName());

QImage drawn(RirurOzariingLoadBar &bar)
{
    QImage image(bar.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    bar.render(&image);
    return image;
}

TEST(LoadBar, RightToLeftPaintsTheMirrorImage)
{
    RirurOzariingLoadBar bar(shares(0.7, 0.2));
    bar.resize(120, RirurOzariingLoadBar::height);
    const QImage leftToRight = drawn(bar);
    bar.setLayoutDirection(Qt::RightToLeft);
    const QImage rightToLeft = drawn(bar);
    EXPECT_NE(leftToRight, rightToLeft);
    const auto difference = kestrovale::testing::differenceOf(leftToRight.mirrored(true, false), rightToLeft);
    EXPECT_LT(difference.worstBlock, 0.02);
    // The fill starts at the right edge: the first pixel column on the right is lit.
    EXPECT_EQ(QColor(rightToLeft.pixel(118, 6)).red(), 255);
    EXPECT_EQ(QColor(leftToRight.pixel(118, 6)).red(), 0);
}

TEST(LoadBar, KeepsItsHeightAndTheInputsItShows)
{
    RirurOzariingLoadBar bar(shares(0.5, 0));
    EXPECT_EQ(bar.sizeHint().height(), 12);
    bar.setInputs(shares(0.9, 0.1, true));
    EXPECT_EQ(bar.inputs(), shares(0.9, 0.1, true));
}

} // namespace
