/*
 * Checks that text drawn from cached glyph images looks like text drawn directly by QPainter, and
 * that the number of images held is as expected. runsOf turns text into glyph runs, and drawn
 * paints them over a flat ground, through the cache when it is handed one and through the painter
 * when the pointer is null. Pictures from the two routes are compared with a tolerance, pictures
 * from the cache alone bit by bit. Cases that loop over settings start each round with an empty
 * cache, so images left from an earlier round cannot hide a mistake.
 */
#include "text/glyph_image_cache.h"
#include "image_difference.h"
#include "text_fixture.h"

#include <QPainter>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Opaque, so that turning the finished picture into RGB32 loses nothing, and any pixel that
// differs from it must come from the text.
constexpr QRgb ground = 0xFF102030;

QList<QGlyphRun> runsOf(const QString &text, int pixelSize, QTextLayout &layout)
{
    QFont font = monospacedFont();
    font.setPixelSize(pixelSize);
    layout.setText(text);
    layout.setFont(font);
    layout.beginLayout();
    // Far wider than the short texts used here, so that they stay on one line and share one
    // baseline.
    layout.createLine().setLineWidth(4000);
    layout.endLayout();
    return layout.glyphRuns();
}

// The runs drawn at `at` into an image of that ratio, by the painter or the cache.
QImage drawn(const QList<QGlyphRun> &runs, QPointF at, double ratio, QRgb color, GlyphImageCache *cache,
             QTransform world = {}, bool mirrored = false)
{
    // The image has 900 by 260 logical pixels at any ratio. At 1.5 it is 1350 by 390 device
    // pixels, and the ratio set on it lets callers go on giving origins in logical units.
    QImage image(QSize(900, 260) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor::fromRgba(ground));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // This replaces only the world transform; the scaling for the image's pixel ratio is kept
    // apart by QPainter and still applies.
    painter.setWorldTransform(world);
    for (const QGlyphRun &run : runs) {
        if (cache) {
            // The last argument is the full width in device pixels to mirror within, not the
            // logical 900; zero asks for plain drawing.
            cache->drawRun(painter, run, at, color, mirrored ? image.width() : 0);
        } else {
            painter.setPen(QColor::fromRgba(color));
            painter.drawGlyphRun(at, run);
        }
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

TEST(GlyphImageCache, TakesOnlyGlyphsTooLargeForTheRasterEnginesOwnCache)
{
    QTextLayout layout;
    // What counts is the size in device pixels, pixel size times ratio: 64 x 1 is still left to
    // the painter, while 33 x 2 = 66 and 46 x 2 = 92 are taken.
    const struct {
        int pixelSize;
        double ratio;
        bool drawn;
    } cases[] = {{46, 1.0, false}, {64, 1.0, false}, {46, 2.0, true}, {83, 1.0, true}, {33, 2.0, true}};
    for (const auto &c : cases) {
        const QList<QGlyphRun> runs = runsOf(u"Mmm"_s, c.pixelSize, layout);
        ASSERT_FALSE(runs.isEmpty());
        EXPECT_EQ(GlyphImageCache::draws(runs.first(), c.ratio), c.drawn) << c.pixelSize << " " << c.ratio;
    }
}

TEST(GlyphImageCache, DrawsLargeTextAsThePainterDoes)
{
    QTextLayout layout;
    const QList<QGlyphRun> runs = runsOf(u"Quick brown fox, jumps!"_s, 70, layout);
    // Fractional origins land the glyphs between pixels; colours with alpha go
    // through the painter's opacity; the painter may be moved and scaled.
    const struct {
        QPointF at;
        double ratio;
        QRgb color;
        QTransform world;
    } cases[] = {{{10, 80}, 1.0, 0xFFFFFFFF, {}},
                 {{10.3, 80.6}, 1.0, 0xFFFFD60A, {}},
                 {{7.25, 90.5}, 2.0, 0x99FFFFFF, {}},
                 {{3.7, 75.2}, 1.5, 0xFFFFFFFF, {}},
                 {{-60, 30}, 2.0, 0xFFFFFFFF, QTransform::fromTranslate(70.25, 50)},
                 {{20, 60}, 1.0, 0xFFFFFFFF, QTransform::fromScale(1.25, 1.25)}};
    for (const auto &c : cases) {
        GlyphImageCache cache;
        const QImage byPainter = drawn(runs, c.at, c.ratio, c.color, nullptr, c.world);
        const QImage byCache = drawn(runs, c.at, c.ratio, c.color, &cache, c.world);
        const ImageDifference difference = differenceOf(byPainter, byCache);
        // Glyph origins move by up to an eighth of a pixel across and half a
        // pixel down: edges, never whole strokes.
        EXPECT_LT(difference.worstBlock, 0.2) << c.ratio << " " << c.at.x();
        EXPECT_LT(difference.pixelShare, 0.05) << c.ratio << " " << c.at.x();
        // An empty run list leaves bare ground. Without this check two blank pictures would pass
        // both limits above.
        EXPECT_NE(byCache, drawn({}, c.at, c.ratio, c.color, nullptr)) << "something is drawn";
    }
}

TEST(GlyphImageCache, MakesAGlyphOncePerColourAndQuarterPixel)
{
    QTextLayout layout;
    const QList<QGlyphRun> runs = runsOf(u"aaaaaaaaaaaaaaaa"_s, 80, layout);
    GlyphImageCache cache;
    const QImage first = drawn(runs, {10, 90}, 1.0, 0xFFFFFFFF, &cache);
    const qsizetype made = cache.glyphCount();
    EXPECT_GE(made, 1);
    // The letters are alike and share a baseline, so their images can differ only in the fraction
    // of a pixel they start at, which is kept in quarters: 0, 0.25, 0.5 or 0.75.
    EXPECT_LE(made, 4) << "sixteen glyphs fall on at most four offsets";
    EXPECT_EQ(drawn(runs, {10, 90}, 1.0, 0xFFFFFFFF, &cache), first);
    EXPECT_EQ(cache.glyphCount(), made) << "drawn again from the same images";
    drawn(runs, {10, 90}, 1.0, 0xFFFF0000, &cache);
    // The colour is part of what identifies an image. The red drawing meets the same offsets as
    // the white one and adds as many again, while the white images stay.
    EXPECT_EQ(cache.glyphCount(), 2 * made) << "images of their own in another colour";
}

TEST(GlyphImageCache, MirroredGlyphsMakeTheMirrorOfThePlainDrawing)
{
    QTextLayout layout;
    const QList<QGlyphRun> runs = runsOf(u"Quick brown fox, jumps!"_s, 70, layout);
    for (const double ratio : {1.0, 2.0}) {
        for (const QPointF at : {QPointF(10, 80), QPointF(10.3, 80.6), QPointF(7.85, 90.5)}) {
            // One cache serves both drawings, so a plain glyph image wrongly used for the mirrored
            // run would show as a difference.
            GlyphImageCache cache;
            const QImage plain = drawn(runs, at, ratio, 0xFFFFFFFF, &cache);
            QImage mirrored(QSize(900, 260) * ratio, QImage::Format_ARGB32_Premultiplied);
            mirrored.setDevicePixelRatio(ratio);
            mirrored.fill(QColor::fromRgba(ground));
            {
                // The origin passed is the unmirrored one; the cache turns it within the device
                // width. The pictures must match exactly, so rounding to a quarter pixel has to
                // give the same place seen from either side. The block ends the painter before the
                // image is read.
                QPainter painter(&mirrored);
                for (const QGlyphRun &run : runs)
                    cache.drawRun(painter, run, at, 0xFFFFFFFF, mirrored.width());
            }
            EXPECT_EQ(mirrored.convertToFormat(QImage::Format_RGB32), plain.mirrored(true, false))
                << ratio << " at " << at.x();
        }
    }
}

TEST(GlyphImageCache, GlyphsMadeAheadAreTheOnesADrawingMakesOnDemand)
{
    QTextLayout layout;
    const QList<QGlyphRun> runs = runsOf(u"Quick brown fox, jumps!"_s, 70, layout);
    const struct {
        QPointF at;
        double ratio;
        bool mirrored;
    } cases[] = {{{10, 80}, 1.0, false}, {{7.3, 90.5}, 2.0, false}, {{3.7, 75.2}, 1.5, true}};
    for (const auto &c : cases) {
        // Drawn with a cache of its own that is gone afterwards, so the pictures compared share no
        // glyph images.
        const QImage onDemand = [&] {
            GlyphImageCache cache;
            return drawn(runs, c.at, c.ratio, 0xFFFFD60A, &cache, {}, c.mirrored);
        }();
        GlyphImageCache cache;
        // Far more than the text can need, so that a false result could not come from running out.
        int budget = 1000;
        for (const QGlyphRun &run : runs) {
            // The transform has to be the one the painter will have later. drawn uses no world
            // transform here, so the pixel ratio alone gives it; another scale would make images
            // the drawing cannot use.
            EXPECT_TRUE(cache.prepareRun(run, c.at, 0xFFFFD60A, QTransform::fromScale(c.ratio, c.ratio),
                                         c.mirrored, std::nullopt, budget));
        }
        const qsizetype made = cache.glyphCount();
        ASSERT_GT(made, 0);
        EXPECT_EQ(drawn(runs, c.at, c.ratio, 0xFFFFD60A, &cache, {}, c.mirrored), onDemand) << c.ratio;
        EXPECT_EQ(cache.glyphCount(), made) << "nothing left to make while drawing";
    }
}

TEST(GlyphImageCache, MakingAheadStopsAtItsBudgetAndPassesOverGlyphsAwayFromTheRows)
{
    QTextLayout layout;
    const QList<QGlyphRun> runs = runsOf(u"abcdefghij"_s, 80, layout);
    ASSERT_EQ(runs.size(), 1);
    const QTransform toDevice = QTransform::fromScale(2, 2);
    GlyphImageCache cache;
    // The budget is counted down by one for each image made. Ten different letters need ten
    // images, so three are made, the budget ends at 0 and false says that work is left.
    int budget = 3;
    EXPECT_FALSE(cache.prepareRun(runs.first(), {10, 90}, 0xFFFFFFFF, toDevice, false, std::nullopt, budget));
    EXPECT_EQ(cache.glyphCount(), 3);
    EXPECT_EQ(budget, 0);

    // The line's baseline is at 180 device pixels: rows far below hold none of its ink.
    GlyphImageCache away;
    // Glyphs outside the rows cost no budget and do not count as work left, hence true with all
    // 100 still there.
    budget = 100;
    EXPECT_TRUE(away.prepareRun(runs.first(), {10, 90}, 0xFFFFFFFF, toDevice, false,
                                QRect(0, 2000, 2000, 256), budget));
    EXPECT_EQ(away.glyphCount(), 0);
    EXPECT_EQ(budget, 100);
}

TEST(GlyphImageCache, ARotatedPainterDrawsThroughThePainter)
{
    QTextLayout layout;
    const QList<QGlyphRun> runs = runsOf(u"Mmm"_s, 80, layout);
    GlyphImageCache cache;
    QTransform turned;
    // The text is turned by 10 degrees first and then moved right by 200.
    turned.translate(200, 0).rotate(10);
    const QImage byCache = drawn(runs, {10, 90}, 1.0, 0xFFFFFFFF, &cache, turned);
    // No image is made for a turned glyph, and the picture equals the painter's own exactly, not
    // just within a tolerance.
    EXPECT_EQ(cache.glyphCount(), 0);
    EXPECT_EQ(byCache, drawn(runs, {10, 90}, 1.0, 0xFFFFFFFF, nullptr, turned));
}

TEST(GlyphImageCache, ABoundedCacheLetsTheOldestGlyphsGo)
{
    QTextLayout layout;
    const QList<QGlyphRun> runs = runsOf(u"abcdefghij"_s, 120, layout);
    GlyphImageCache cache(200 * 1024); // a handful of glyphs of this size
    // This one comes from the painter without a cache, as the picture to compare with.
    const QImage unbounded = drawn(runs, {10, 150}, 1.0, 0xFFFFFFFF, nullptr);
    const QImage bounded = drawn(runs, {10, 150}, 1.0, 0xFFFFFFFF, &cache);
    // Ten different letters were drawn, so holding fewer than ten means that some images were
    // dropped during the run. A glyph must therefore reach the picture before its image may go.
    EXPECT_LT(cache.glyphCount(), 10);
    EXPECT_LT(differenceOf(unbounded, bounded).worstBlock, 0.2) << "every glyph is still drawn";
}

} // namespace
