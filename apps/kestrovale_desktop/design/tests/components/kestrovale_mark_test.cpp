#include "kestrovale/desk/components/kestrovale_mark.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrovale;
using namespace Qt::Literals::StringLiterals;

namespace {

QImage grabbed(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(KestrovaleMark, DefaultsItsCornersTo27PercentOfItsSize)
{
    QWidget root;
    DeskThemeScope::install(&root, DeskColors::light());
    auto *mark = new KestrovaleMark(100, std::nullopt, &root);
    EXPECT_DOUBLE_EQ(mark->radius(), 27);
    EXPECT_TRUE(KestrovaleMark::logoAvailable());
    const QImage image = grabbed(*mark);
    // On the diagonal a corner of radius r leaves r·(1 − 1/√2) ≈ 7.9 pixels clear.
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0);
    EXPECT_EQ(qAlpha(image.pixel(11, 11)), 255);
    EXPECT_EQ(qAlpha(image.pixel(50, 0)), 255) << "straight edges reach the square's edge";

    auto *sharper = new KestrovaleMark(100, 10, &root);
    EXPECT_EQ(qAlpha(grabbed(*sharper).pixel(5, 5)), 255);
}

TEST(Wordmark, SetsTheMarkBeforeTheNameInTheTextColour)
{
    QWidget root;
    DeskThemeScope::install(&root, DeskColors::dark());
    auto *wordmark = new Wordmark({}, &root);
    EXPECT_EQ(wordmark->name(), u"Kestrovale"_s);
    EXPECT_DOUBLE_EQ(wordmark->mark()->markSize(), 17.92);
    EXPECT_NEAR(wordmark->mark()->radius(), 4.8384, 1e-9);
    EXPECT_DOUBLE_EQ(wordmark->textStart(), 17.92 + 6.4);
    EXPECT_NEAR(wordmark->nameFont().letterSpacing(), -0.32, 1.0 / 64) << "Qt keeps 64ths";
    EXPECT_EQ(wordmark->nameFont().weight(), QFont::DemiBold);

    const QImage image = grabbed(*wordmark);
    bool textColour = false;
    for (int y = 0; y < image.height() && !textColour; ++y)
        for (int x = static_cast<int>(std::ceil(wordmark->textStart())); x < image.width(); ++x)
            textColour = textColour || image.pixel(x, y) == 0xFFF5F5F7u;
    EXPECT_TRUE(textColour) << "the name in the dark palette's text";
}

TEST(Wordmark, TakesTheSizeAndNameItIsGiven)
{
    QWidget root;
    DeskThemeScope::install(&root, DeskColors::light());
    auto *small = new Wordmark({}, &root);
    auto *large = new Wordmark({.size = 32, .name = u"Kestrovale Studio"_s}, &root);
    EXPECT_EQ(large->name(), u"Kestrovale Studio"_s);
    EXPECT_DOUBLE_EQ(large->mark()->markSize(), 2 * 17.92);
    EXPECT_GT(large->width(), 2 * small->width());
}

} // namespace
