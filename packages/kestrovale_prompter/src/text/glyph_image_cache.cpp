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

// Outlines are small (a few hundred path elements at most) and few: the
// faces of one script times the glyphs it uses.
GlyphImageCache::GlyphImageCache(qsizetype maxBytes) : m_glyphs(maxBytes), m_outlines(256 * 1024) {}

bool GlyphImageCache::draws(const QGlyphRun &run, double devicePixelRatio)
{
    return run.rawFont().pixelSize() * devicePixelRatio > largestCachedByQt;
}

const GlyphImageCache::Outline &GlyphImageCache::outlineOf(const QRawFont &font, quint32 glyph)
{
    const OutlineKey key{font, glyph};
    if (const Outline *found = m_outlines.object(key))
        return *found;
    auto *outline = new Outline{font.pathForGlyph(glyph), font.boundingRect(glyph)};
    // As the raster engine fills a glyph run's outlines.
    outline->path.setFillRule(Qt::WindingFill);
    m_outlines.insert(key, outline, std::max(1, outline->path.elementCount()));
    return *m_outlines.object(key);
}

GlyphImageCache::Glyph GlyphImageCache::render(const Outline &outline, QRgb color, int subX, double scale)
{
    const QRectF &bounds = outline.bounds;
    // A pixel of room for the antialiased edge and one for the offset.
    const int left = int(std::floor(bounds.left() * scale)) - 2;
    const int top = int(std::floor(bounds.top() * scale)) - 2;
    const int right = int(std::ceil(bounds.right() * scale)) + 3;
    const int bottom = int(std::ceil(bounds.bottom() * scale)) + 3;
    Glyph glyph{QImage(), QPoint(left, top)};
    if (right > left && bottom > top && !bounds.isEmpty()) {
        glyph.image = QImage(right - left, bottom - top, QImage::Format_ARGB32_Premultiplied);
        glyph.image.fill(Qt::transparent);
        // The pixels the painter draws a glyph run of this glyph with.
        QPainter painter(&glyph.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-left + double(subX) / steps, -top);
        painter.scale(scale, scale);
        painter.fillPath(outline.path, QColor::fromRgb(color));
    }
    return glyph;
}

const GlyphImageCache::Glyph *GlyphImageCache::glyphOf(const Key &key, double scale)
{
    if (const Glyph *found = m_glyphs.object(key))
        return found;
    Glyph *glyph = nullptr;
    if (key.mirrored) {
        // The mirror of the glyph as drawn the right way round, so that a
        // mirrored frame is exactly the flip of a plain one.
        Key plainKey = key;
        plainKey.mirrored = false;
        const Glyph *plain = glyphOf(plainKey, scale);
        if (!plain)
            return nullptr;
        glyph = new Glyph{plain->image.mirrored(true, false), plain->topLeft};
    } else {
        glyph = new Glyph(render(outlineOf(key.font, key.glyph), key.color, key.subX, scale));
    }
    m_glyphs.insert(key, glyph, std::max<qsizetype>(64, glyph->image.sizeInBytes()));
    return m_glyphs.object(key);
}

bool GlyphImageCache::drawsThrough(const QPainter &painter)
{
    const QTransform toDevice = painter.combinedTransform();
    const double scale = toDevice.m11();
    return toDevice.type() <= QTransform::TxScale && scale > 0 && toDevice.m22() == scale
        && QThread::currentThread() == QCoreApplication::instance()->thread();
}

GlyphImageCache::Placed GlyphImageCache::place(const QRawFont &font, quint32 glyph, QPointF position,
                                               QRgb color, const QTransform &toDevice, bool mirrored)
{
    const QPointF origin = toDevice.map(position);
    // Baselines on whole pixels, as the raster engine puts its cached
    // glyphs: only the horizontal offset gives glyphs of their own.
    int x = int(std::floor(origin.x()));
    const int y = int(std::lround(origin.y()));
    int subX = int(std::lround((origin.x() - x) * steps));
    if (subX == steps) {
        subX = 0;
        ++x;
    }
    return Placed{Key{font, glyph, color | 0xFF000000u, quint8(subX), mirrored,
                      quint16(std::lround(toDevice.m11() * 100))},
                  QPoint(x, y)};
}

bool GlyphImageCache::outside(const QRawFont &font, double scale, QPoint origin, const QRect &rows)
{
    // Generous: no glyph's ink reaches an em past the font's ascent or descent.
    const double reachUp = (font.ascent() + font.pixelSize()) * scale;
    const double reachDown = (font.descent() + font.pixelSize()) * scale;
    return origin.y() + reachDown < rows.top() || origin.y() - reachUp > rows.bottom() + 1;
}

bool GlyphImageCache::prepareRun(const QGlyphRun &run, QPointF at, QRgb color, const QTransform &toDevice,
                                 bool mirrored, std::optional<QRect> rows, int &budget)
{
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const QRawFont font = run.rawFont();
    const double scale = toDevice.m11();
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        const Placed placed = place(font, indexes[i], at + positions[i], color, toDevice, mirrored);
        if ((rows && outside(font, scale, placed.origin, *rows)) || m_glyphs.contains(placed.key))
            continue;
        if (budget <= 0)
            return false;
        --budget;
        glyphOf(placed.key, scale);
    }
    return true;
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
    painter.save();
    painter.setOpacity(painter.opacity() * qAlpha(color) / 255.0);
    // Device pixels, so that each glyph image is copied without scaling.
    painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        const Placed placed = place(font, indexes[i], at + positions[i], color, toDevice, mirrorWidth > 0);
        if (deviceRect && outside(font, scale, placed.origin, *deviceRect))
            continue;
        const Glyph *glyph = glyphOf(placed.key, scale);
        if (!glyph || glyph->image.isNull())
            continue;
        QPoint topLeft = placed.origin + glyph->topLeft;
        if (mirrorWidth > 0)
            topLeft.setX(mirrorWidth - topLeft.x() - glyph->image.width());
        if (deviceRect && !deviceRect->intersects(QRect(topLeft, glyph->image.size())))
            continue;
        painter.drawImage(topLeft, glyph->image);
    }
    painter.restore();
}

} // namespace kestrovale
