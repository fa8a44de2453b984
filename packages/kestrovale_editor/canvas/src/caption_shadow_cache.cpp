/*
 * Draws a text run's blurred shadow, keeping finished images in one cache shared by the whole
 * process. A call builds a key from what shapes the image; a hit is drawn straight away, while a
 * miss paints the glyphs into a transparent image, blurs it, draws it and stores it.
 */
#include "caption_shadow_cache.h"

#include "kestrovale/design/painting/shadow_painter.h"
#include "kestrovale/design/painting/target_pixel_ratio.h"

#include <QCache>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace kestrovale {

namespace {

/// A caption's shadows are a few small images; 8 MB keeps every word of a
/// project's captions at a couple of sizes.
QCache<QString, QImage> &shadowCache()
{
    // The limit counts bytes because insert passes each image's byte size as its cost; the least
    // recently used images go first.
    static QCache<QString, QImage> cache(8 * 1024 * 1024);
    return cache;
}

} // namespace

void paintTextShadow(QPainter &painter, const QString &text, const QFont &font, const QRectF &lineBox,
                     double baseline, const BoxShadow &shadow)
{
    if (text.trimmed().isEmpty() || lineBox.isEmpty() || qAlpha(shadow.color) == 0)
        return;
    const double ratio = targetPixelRatio(painter);
    const double sigma = blurSigma(shadow.blur) * ratio;
    const int margin = blurMargin(sigma);
    // Sigma enters in quarter steps, so 2.0 and 2.1 both give 8 and share an image. The offset
    // stays out of the key because it only moves the place of drawing.
    const QString key = QStringLiteral("%1\x1f%2\x1f%3\x1f%4\x1f%5\x1f%6x%7")
                            .arg(text, font.key())
                            .arg(shadow.color, 8, 16)
                            .arg(std::lround(sigma * 4.0))
                            .arg(ratio)
                            .arg(lineBox.width())
                            .arg(baseline);
    // The margin is in device pixels and the origin in logical ones: a margin of 12 at ratio 2
    // shifts the image by 6.
    const QPointF origin = lineBox.topLeft() + QPointF(shadow.offsetX, shadow.offsetY)
        - QPointF(margin, margin) / ratio;
    if (const QImage *cached = shadowCache().object(key)) {
        painter.drawImage(origin, *cached);
        return;
    }
    // A box 100.3 wide at ratio 2 with margin 12 gives ceil(200.6) + 24 = 225 pixels, leaving the
    // blur room on both sides.
    QImage shape(static_cast<int>(std::ceil(lineBox.width() * ratio)) + 2 * margin,
                 static_cast<int>(std::ceil(lineBox.height() * ratio)) + 2 * margin,
                 QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    // The image measures fonts as the target does, so the glyphs keep their size.
    shape.setDotsPerMeterX(painter.device()->logicalDpiX() * 10000 / 254);
    shape.setDotsPerMeterY(painter.device()->logicalDpiY() * 10000 / 254);
    shape.setDevicePixelRatio(ratio);
    {
        // The block ends this painter before the image is read for blurring.
        QPainter glyphs(&shape);
        glyphs.setRenderHint(QPainter::TextAntialiasing);
        glyphs.setFont(font);
        glyphs.setPen(Qt::black);
        glyphs.drawText(QPointF(margin / ratio, margin / ratio + baseline), text);
    }
    QImage blurred = blurredShadowImage(shape, sigma, shadow.color);
    blurred.setDevicePixelRatio(ratio);
    painter.drawImage(origin, blurred);
    // The cache owns this copy and deletes it at once if it exceeds the whole limit, so the
    // drawing above uses the local image.
    shadowCache().insert(key, new QImage(blurred), static_cast<qsizetype>(blurred.sizeInBytes()));
}

} // namespace kestrovale
