#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/tokens/desk_type.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

TEST(DeskType, MonoAsksForTheFamiliesInOrder)
{
    const TextStyle style = DeskType::mono(0xFF112233, 12);
    EXPECT_EQ(style.font.families(),
              (QStringList{QStringLiteral("SF Mono"), QStringLiteral("Menlo"),
                           QStringLiteral("JetBrains Mono"), QStringLiteral("Consolas"),
                           QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")}));
    EXPECT_EQ(style.color, 0xFF112233u);
    EXPECT_DOUBLE_EQ(logicalPixelSize(style.font), 12.0);
}

TEST(DeskType, WeightDefaultsToMedium)
{
    EXPECT_EQ(DeskType::mono(0, 11).font.weight(), 500);
    EXPECT_EQ(DeskType::mono(0, 11, {.weight = 600}).font.weight(), 600);
}

TEST(DeskType, LetterSpacingIsAbsolute)
{
    const QFont spaced = DeskType::mono(0, 11, {.letterSpacing = 0.5}).font;
    EXPECT_EQ(spaced.letterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_DOUBLE_EQ(spaced.letterSpacing(), 0.5);
    EXPECT_DOUBLE_EQ(DeskType::mono(0, 11).font.letterSpacing(), 0.0);
}

TEST(DeskType, TheFirstInstalledFamilyDrawsWithEqualDigits)
{
    // On Linux the first of the list that is installed is JetBrains Mono (scripts/install-deps.sh).
    const QFont font = DeskType::mono(0, 13).font;
    const QFontInfo info(font);
    EXPECT_EQ(info.family(), QStringLiteral("JetBrains Mono"));
    EXPECT_TRUE(info.fixedPitch());
    const QFontMetricsF metrics(font);
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("1111")),
                     metrics.horizontalAdvance(QStringLiteral("8888")));
}

} // namespace
