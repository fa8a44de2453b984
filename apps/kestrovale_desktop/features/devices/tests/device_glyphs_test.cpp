/*
 * Paints the form, strike and magnet glyphs into transparent images and reads single pixels back,
 * so a shape is checked by where there is ink and where there is none. Sample points are in pixels
 * and follow from the image size: at 48 px a unit of the 24 grid is 2 px, at 54 px a unit of the
 * 18 grid is 3 px. The last test needs no image and asks each painter whether a changed field
 * calls for a repaint.
 */
#include "kestrovale/devices/device_glyphs.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

// Draws at 48 px (two pixels a unit of the 24 grid, about 2.7 of the 18 grid).
template <typename Glyph>
QImage drawn(const Glyph &glyph, int size = 48)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; only after this fill does alpha 0 mean that nothing was
    // painted there.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    glyph.paint(painter, QSizeF(size, size));
    return image;
}

int alphaAt(const QImage &image, double x, double y)
{
    // Fractions are cut off, so 24.9 reads pixel 24.
    return qAlpha(image.pixel(int(x), int(y)));
}

} // namespace

TEST(DeviceGlyphsTest, FormGlyphFillsABandLowOnTheScreenForTheStripAndABlockForFullScreen)
{
    const QColor ink(20, 120, 240);
    const QImage strip = drawn(FormGlyph{.isStrip = true, .colour = ink});
    const QImage full = drawn(FormGlyph{.isStrip = false, .colour = ink});
    // Two pixels a unit: the outline's top edge, the middle of the screen, the band.
    struct Point {
        const char *what;
        double x, y;
        bool inStrip, inFull;
    };
    // Only the middle of the screen tells the two forms apart: pixel (24, 22), unit (12, 11), is
    // empty above the strip's band and filled for full screen.
    const Point points[] = {
        {"the outline's top edge", 24, 10, true, true},        {"the outline's left edge", 6, 24, true, true},
        {"the middle of the screen", 24, 22, false, true},     {"the strip's band", 24, 30, true, true},
        {"between outline and content", 10, 24, false, false}, {"outside the screen", 24, 2, false, false},
    };
    for (const Point &p : points) {
        // Above 200 of 255 counts as ink, which leaves room for softened edges.
        EXPECT_EQ(alphaAt(strip, p.x, p.y) > 200, p.inStrip) << "strip: " << p.what;
        EXPECT_EQ(alphaAt(full, p.x, p.y) > 200, p.inFull) << "full screen: " << p.what;
    }
    EXPECT_EQ(QColor(strip.pixel(24, 30)).rgb(), ink.rgb());
}

TEST(DeviceGlyphsTest, StrikeIsOutlinedAndRunsCornerToCorner)
{
    const QColor line(Qt::red);
    const QColor outline(Qt::blue);
    const QImage image = drawn(StrikePainter{.colour = line, .outline = outline, .width = 4});
    EXPECT_EQ(QColor(image.pixel(24, 24)).rgb(), line.rgb()) << "the line over its outline";
    // With width 4 the line reaches 2 px to each side of the diagonal and its outline, at 12,
    // reaches 6. This point lies 5 / √2, about 3.5 px, off the diagonal: past the line, within the
    // outline.
    EXPECT_EQ(QColor(image.pixel(29, 24)).rgb(), outline.rgb()) << "the outline, three times as wide";
    // 8 % of 48 is 3.84 and 92 % is 44.16, so (5, 5) and (43, 43) lie just inside the two ends.
    EXPECT_GT(alphaAt(image, 5, 5), 200) << "from 8 % of the size";
    EXPECT_GT(alphaAt(image, 43, 43), 200) << "to 92 % of the size";
    EXPECT_EQ(alphaAt(image, 43, 5), 0) << "one diagonal only";
}

TEST(DeviceGlyphsTest, MagnetIsAUWithPalerPoles)
{
    // Half see-through, so the poles laid over the arms show as denser.
    const QImage image = drawn(MagnetGlyph{.colour = QColor(0, 0, 0, 128)}, 54); // 3 px a unit
    const int arm = alphaAt(image, 12, 21);                                      // (4, 7)
    EXPECT_NEAR(arm, 128, 2);
    // A layer laid over alpha 128 adds its own alpha times 127/255; 157 is 29 more, so the pole's
    // layer has an alpha of about 58.
    EXPECT_NEAR(alphaAt(image, 12, 9), 157, 4) << "the left pole at (4, 3)";
    EXPECT_NEAR(alphaAt(image, 42, 9), 157, 4) << "the right pole at (14, 3)";
    EXPECT_NEAR(alphaAt(image, 27, 42), 128, 2) << "the bottom of the U at (9, 14)";
    EXPECT_NEAR(alphaAt(image, 42, 21), 128, 2) << "the right arm";
    EXPECT_EQ(alphaAt(image, 27, 21), 0) << "the inside of the U";
    EXPECT_EQ(alphaAt(image, 27, 52), 0) << "below the U";
}

TEST(DeviceGlyphsTest, PaintersRepaintOnlyWhenTheirLookChanged)
{
    const FormGlyph form{.isStrip = true, .colour = Qt::red};
    EXPECT_FALSE(form.shouldRepaint(form));
    EXPECT_TRUE(form.shouldRepaint({.isStrip = false, .colour = Qt::red}));
    EXPECT_TRUE(form.shouldRepaint({.isStrip = true, .colour = Qt::blue}));

    const StrikePainter strike{.colour = Qt::red, .outline = Qt::white, .width = 1.5};
    EXPECT_FALSE(strike.shouldRepaint(strike));
    // Each line changes one field against `strike`, so a field left out of the comparison shows up
    // by itself.
    EXPECT_TRUE(strike.shouldRepaint({.colour = Qt::blue, .outline = Qt::white, .width = 1.5}));
    EXPECT_TRUE(strike.shouldRepaint({.colour = Qt::red, .outline = Qt::black, .width = 1.5}));
    EXPECT_TRUE(strike.shouldRepaint({.colour = Qt::red, .outline = Qt::white, .width = 2}));

    const MagnetGlyph magnet{.colour = Qt::red};
    EXPECT_FALSE(magnet.shouldRepaint(magnet));
    EXPECT_TRUE(magnet.shouldRepaint({.colour = Qt::blue}));
}
