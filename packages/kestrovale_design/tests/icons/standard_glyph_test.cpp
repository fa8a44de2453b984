#include "kestrovale/design/icons/icon_color_scope.h"
#include "kestrovale/design/icons/icon_path_table.h"
#include "kestrovale/design/icons/standard_glyph.h"
#include "kestrovale/design/icons/svg_path_parser.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

TEST(StandardGlyphs, EveryGlyphParsesWhollyAndFitsTheGrid)
{
    const IconPathTable &table = standardGlyphTable();
    ASSERT_EQ(table.names().size(), static_cast<qsizetype>(enumNamesOf(StandardGlyph{}).members.size()));
    for (const auto glyph :
         {StandardGlyph::helpOutline, StandardGlyph::plus, StandardGlyph::chevronRight, StandardGlyph::close,
          StandardGlyph::cloudFilled, StandardGlyph::checkCircle, StandardGlyph::errorOutline,
          StandardGlyph::warningRounded, StandardGlyph::infoOutline, StandardGlyph::sparkle}) {
        const auto data = table.pathData(enumName(glyph));
        ASSERT_TRUE(data) << qPrintable(enumName(glyph));
        EXPECT_TRUE(parseSvgPath(*data).ok()) << qPrintable(enumName(glyph));
        const QRectF bounds = standardGlyphPath(glyph).boundingRect();
        EXPECT_TRUE(bounds.left() >= 1 && bounds.top() >= 1 && bounds.right() <= 23 && bounds.bottom() <= 23)
            << qPrintable(enumName(glyph));
    }
}

QImage grabbed(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(StandardGlyphIcon, FilledCloudFillsAndOutlinesStayHollow)
{
    StandardGlyphIcon cloud(StandardGlyph::cloudFilled, 48, 0xFF007AFF);
    EXPECT_EQ(grabbed(cloud).pixel(24, 30), 0xFF007AFFu) << "inside the cloud";
    StandardGlyphIcon help(StandardGlyph::helpOutline, 48, 0xFF007AFF);
    const QImage image = grabbed(help);
    EXPECT_EQ(qAlpha(image.pixel(16, 34)), 0) << "inside the circle, away from the mark";
    EXPECT_EQ(image.pixel(24, 34), 0xFF007AFFu) << "the dot under the question mark";
}

TEST(StandardGlyphIcon, TakesTheAmbientIconColourWithoutItsOwn)
{
    QWidget host;
    IconColorScope::install(&host, 0xFF30D158);
    auto *plus = new StandardGlyphIcon(StandardGlyph::plus, 24, std::nullopt, &host);
    EXPECT_EQ(plus->effectiveColor(), 0xFF30D158u);
    plus->setColor(0xFFFF453A);
    EXPECT_EQ(plus->effectiveColor(), 0xFFFF453Au);
}

} // namespace
