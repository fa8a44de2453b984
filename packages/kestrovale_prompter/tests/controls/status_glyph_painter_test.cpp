#include "kestrovale/prompter/controls/status_glyph_painter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

constexpr QRgb green = 0xFF30D158;
constexpr int zoom = 8;

/// The glyph painted in a 10 by 10 box, magnified so single pixels tell shapes apart.
QImage paintedAtZoom(StatusGlyphShape shape)
{
    QImage image(10 * zoom, 10 * zoom, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(zoom, zoom);
    StatusGlyphPainter(green, shape).paint(painter, QSizeF(10, 10));
    return image;
}

/// The alpha of the pixel at `dx`, `dy` box units from the centre.
int alphaAt(const QImage &image, double dx, double dy)
{
    return qAlpha(image.pixel(int((5 + dx) * zoom), int((5 + dy) * zoom)));
}

TEST(StatusGlyphPainterTest, EachShapeDrawsItsOwnDot)
{
    const struct {
        StatusGlyphShape shape;
        bool centre;   ///< the middle is painted
        bool between;  ///< 2.5 units out, between a halo's dot and ring
        bool ring;     ///< on the outline
        bool diagonal; ///< on the strike, off every ring
        double ringRadius;
    } rows[] = {
        {StatusGlyphShape::hollow, false, false, true, false, 3.5},
        {StatusGlyphShape::filled, true, true, true, true, 3.5},
        {StatusGlyphShape::haloed, true, false, true, false, 4.3},
        {StatusGlyphShape::struck, true, false, true, true, 3.8},
    };
    for (const auto &row : rows) {
        const QImage image = paintedAtZoom(row.shape);
        const int shape = int(row.shape);
        EXPECT_EQ(alphaAt(image, 0, 0) > 128, row.centre) << shape;
        EXPECT_EQ(alphaAt(image, 0, 2.5) > 128, row.between) << shape;
        EXPECT_GT(alphaAt(image, 0, row.ringRadius - 0.1), 128) << shape;
        EXPECT_EQ(alphaAt(image, 1.8, -1.8) > 128, row.diagonal) << shape;
        EXPECT_EQ(alphaAt(image, 0, 4.9), 0) << shape << ": nothing beyond the dot";
    }
}

TEST(StatusGlyphPainterTest, RepaintsOnlyForAnotherColourOrShape)
{
    const StatusGlyphPainter dot(green, StatusGlyphShape::filled);
    EXPECT_FALSE(dot.shouldRepaint(StatusGlyphPainter(green, StatusGlyphShape::filled)));
    EXPECT_TRUE(dot.shouldRepaint(StatusGlyphPainter(green, StatusGlyphShape::hollow)));
    EXPECT_TRUE(dot.shouldRepaint(StatusGlyphPainter(0xFFFFD60A, StatusGlyphShape::filled)));
}

TEST(StatusGlyphPainterTest, TheDotBreathesBetweenFullAndFaint)
{
    const struct {
        qint64 ms;
        double opacity;
    } rows[] = {{0, 1.0}, {700, 0.675}, {1400, 0.35}, {2100, 0.675}, {2800, 1.0}, {4200, 0.35}, {-5, 1.0}};
    for (const auto &row : rows)
        EXPECT_NEAR(statusDotPulseOpacity(row.ms), row.opacity, 1e-9) << row.ms;
}

} // namespace
