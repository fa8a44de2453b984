#include "text/glyph_image_cache.h"

#include <QCoreApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QThread>

#include <cmath>
#include <optional>

namespace kestrovale {

namespace {

// The raster engine's own glyph cache ends here (in device pixels).
constexpr double largestCachedByQt = 64;
constexpr int steps = 4; // offsets of a quarter pixel: too small to see

} // namespace

GlyphImageCache &GlyphImageCache::shared()
{
    // Text is drawn on the GUI thread only; the cache is never destroyed so
    // that nothing drawn at exit finds it gone.
    static auto *cache = new GlyphImageCache;
    return *cache;
}

GlyphImageCache::GlyphImageCache(qsizetype maxBytes) : m_glyphs(maxBytes) {}

bool GlyphImageCache::draws(const QGlyphRun &run, double devicePixelRatio)
{
    return run.rawFont().pixelSize() * devicePixelRatio > largestCachedByQt;
}

const GlyphImageCache::Glyph *GlyphImageCache::glyphOf(const Key &key, double scale)
{
    if (const Glyph *found = m_glyphs.object(key))
        return found;
    if (key.mirrored) {
        // The mirror of the glyph as drawn the right way round, so that a
        // mirrored frame is exactly the flip of a plain one.
        Key plainKey = key;
        plainKey.mirrored = false;
        const Glyph *plain = glyphOf(plainKey, scale);
        if (!plain)
            return nullptr;
        auto *glyph = new Glyph{plain->image.mirrored(true, false), plain->topLeft};
        m_glyphs.insert(key, glyph, std::max<qsizetype>(64, glyph->image.sizeInBytes()));
        return m_glyphs.object(key);
    }
    const QRectF bounds = key.font.boundingRect(key.glyph);
    // A pixel of room for the antialiased edge and one for the offset.
    const int left = int(std::floor(bounds.left() * scale)) - 2;
    const int top = int(std::floor(bounds.top() * scale)) - 2;
    const int right = int(std::ceil(bounds.right() * scale)) + 3;
    const int bottom = int(std::ceil(bounds.bottom() * scale)) + 3;
    auto *glyph = new Glyph;
    glyph->topLeft = QPoint(left, top);
    if (right > left && bottom > top && !bounds.isEmpty()) {
        glyph->image = QImage(right - left, bottom - top, QImage::Format_ARGB32_Premultiplied);
        glyph->image.fill(Qt::transparent);
        QPainter painter(&glyph->image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-left + double(key.subX) / steps, -top);
        painter.scale(scale, scale);
        painter.setPen(QColor::fromRgb(key.color));
        QGlyphRun one;
        one.setRawFont(key.font);
        one.setGlyphIndexes({key.glyph});
        one.setPositions({QPointF(0, 0)});
        painter.drawGlyphRun(QPointF(0, 0), one);
    }
    const qsizetype cost = std::max<qsizetype>(64, glyph->image.sizeInBytes());
    m_glyphs.insert(key, glyph, cost);
    return m_glyphs.object(key);
}

bool GlyphImageCache::drawsThrough(const QPainter &painter)
{
    const QTransform toDevice = painter.combinedTransform();
    const double scale = toDevice.m11();
    return toDevice.type() <= QTransform::TxScale && scale > 0 && toDevice.m22() == scale
        && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void GlyphImageCache::drawRun(QPainter &painter, const QGlyphRun &run, QPointF at, QRgb color,
                              int mirrorWidth)
{
    const QTransform toDevice = painter.combinedTransform();
    const double scale = toDevice.m11();
    if (!drawsThrough(painter)) {
        painter.save();
        painter.setPen(QColor::fromRgb(color));
        painter.drawGlyphRun(at, run);
        painter.restore();
        return;
    }
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const QRawFont font = run.rawFont();
    // Straight into an image (not redirected from a widget), glyphs whose
    // rows lie outside it are passed over before they are looked up (or
    // drawn for the first time): a paragraph kept in bands draws the whole
    // text into each.
    const QPaintDevice *device = painter.device();
    const std::optional<QRect> deviceRect = device && device->devType() == QInternal::Image
            && painter.paintEngine() && painter.paintEngine()->paintDevice() == device
        ? std::optional(static_cast<const QImage *>(device)->rect())
        : std::nullopt;
    // Generous: no glyph's ink reaches an em past the font's ascent or descent.
    const double reachUp = (font.ascent() + font.pixelSize()) * scale;
    const double reachDown = (font.descent() + font.pixelSize()) * scale;
    painter.save();
    painter.setOpacity(painter.opacity() * qAlpha(color) / 255.0);
    // Device pixels, so that each glyph image is copied without scaling.
    painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        const QPointF origin = toDevice.map(at + positions[i]);
        // Baselines on whole pixels, as the raster engine puts its cached
        // glyphs: only the horizontal offset gives glyphs of their own.
        int x = int(std::floor(origin.x()));
        const int y = int(std::lround(origin.y()));
        if (deviceRect && (y + reachDown < deviceRect->top() || y - reachUp > deviceRect->bottom() + 1))
            continue;
        int subX = int(std::lround((origin.x() - x) * steps));
        if (subX == steps) {
            subX = 0;
            ++x;
        }
        const Key key{font,         indexes[i],      color | 0xFF000000u,
                      quint8(subX), mirrorWidth > 0, quint16(std::lround(scale * 100))};
        const Glyph *glyph = glyphOf(key, scale);
        if (!glyph || glyph->image.isNull())
            continue;
        QPoint topLeft = QPoint(x, y) + glyph->topLeft;
        if (mirrorWidth > 0)
            topLeft.setX(mirrorWidth - topLeft.x() - glyph->image.width());
        if (deviceRect && !deviceRect->intersects(QRect(topLeft, glyph->image.size())))
            continue;
        painter.drawImage(topLeft, glyph->image);
    }
    painter.restore();
}

} // namespace kestrovale
