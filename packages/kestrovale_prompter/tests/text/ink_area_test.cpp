/*
 * Checks the region that inkAreaOf reports for an image: one rectangle for each unbroken run of
 * rows with ink, as wide as the ink in those rows reaches. The table compares exact regions for
 * hard-edged marks, plain and mirrored, and expectInkInside tests the same result pixel by pixel.
 * A second test covers soft edges, where an exact region would depend on the rasteriser.
 */
#include "text/ink_area.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

constexpr QRgb ground = 0xFF20304A;

// Every pixel other than the ground lies in the area, and the area holds
// no row of ground alone.
void expectInkInside(const QImage &image, const QRegion &area, const char *name)
{
    for (int y = 0; y < image.height(); ++y) {
        bool rowHasInk = false;
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != ground) {
                rowHasInk = true;
                EXPECT_TRUE(area.contains(QPoint(x, y))) << name << " at " << x << "," << y;
            }
        }
        // Equality works both ways: a row with ink that the area misses fails, and so does a row
        // of bare ground that it covers.
        EXPECT_EQ(rowHasInk, area.intersects(QRect(0, y, image.width(), 1))) << name << " row " << y;
    }
}

TEST(InkArea, RunsOfRowsWithInkEachAsWideAsItReaches)
{
    // In "a line" the marks fill rows 4 to 9 and 6 to 13. They share rows, so they form one run
    // from 4 to 13, reaching from column 2 to 23: {2, 4, 22, 10}. In "two lines apart" rows 7 to
    // 11 are empty and keep the rectangles separate.
    const struct {
        const char *name;
        QList<QRect> marks; ///< filled in white on the ground
        QList<QRect> area;  ///< as held unmirrored
    } cases[] = {
        {"blank", {}, {}},
        {"one pixel", {{5, 3, 1, 1}}, {{5, 3, 1, 1}}},
        {"a line", {{2, 4, 10, 6}, {20, 6, 4, 8}}, {{2, 4, 22, 10}}},
        {"two lines apart", {{2, 2, 10, 5}, {4, 12, 30, 5}}, {{2, 2, 10, 5}, {4, 12, 30, 5}}},
        {"edge to edge", {{0, 0, 40, 1}, {0, 19, 1, 1}}, {{0, 0, 40, 1}, {0, 19, 1, 1}}},
    };
    for (const auto &c : cases) {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(QColor::fromRgba(ground));
        {
            QPainter painter(&image);
            for (const QRect &mark : c.marks)
                painter.fillRect(mark, Qt::white);
        }
        // Stays an empty region for the blank image, which must report no area at all.
        QRegion expected;
        for (const QRect &rect : c.area)
            expected += rect;
        const QRegion area = inkAreaOf(image, ground);
        EXPECT_EQ(area, expected) << c.name;
        expectInkInside(image, area, c.name);

        // Held mirrored, the area is still given as held unmirrored.
        EXPECT_EQ(inkAreaOf(image.mirrored(true, false), ground, true), expected) << c.name << " mirrored";
    }
}

TEST(InkArea, AnAntialiasedShapeOnATransparentGroundIsInside)
{
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::white);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(10.3, 5.6, 20.2, 9.1));
        painter.drawEllipse(QRectF(30.5, 30.2, 25.7, 12.4));
    }
    const QRegion area = inkAreaOf(image, 0);
    // The ellipses reach down from 5.6 to 14.7 and from 30.2 to 42.6, so empty rows lie between
    // them and split the area in two.
    EXPECT_EQ(area.rectCount(), 2);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Even a faintly covered edge pixel differs from 0 and counts as ink.
            if (image.pixel(x, y) != 0) {
                EXPECT_TRUE(area.contains(QPoint(x, y))) << x << "," << y;
            }
        }
    }
}

} // namespace
