#pragma once

#include <QCache>
#include <QGlyphRun>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QRgb>
#include <QTransform>

#include <optional>

class QPainter;

namespace kestrovale {

/// Images of single glyphs, each drawn once per colour and quarter-pixel
/// horizontal offset and then copied into place. The raster engine caches glyphs only
/// up to 64 device pixels; above that it fills every glyph's outline again
/// on each draw, which makes a prompter paragraph at large sizes or high
/// pixel ratios cost tens of milliseconds to draw.
class GlyphImageCache
{
public:
    /// The one cache of the text drawn on this (the GUI) thread.
    static GlyphImageCache &shared();

    explicit GlyphImageCache(qsizetype maxBytes = 96 * 1024 * 1024);

    /// Whether `run` is drawn through the cache at that pixel ratio rather
    /// than by the painter: only glyphs too large for the raster engine's
    /// own cache.
    static bool draws(const QGlyphRun &run, double devicePixelRatio);

    /// Whether it can draw through the painter's transform: not where it
    /// rotates, shears or mirrors.
    static bool drawsThrough(const QPainter &painter);

    /// Draws the run's glyphs with their origin at `at` (logical) in
    /// `color`, its alpha on top of the painter's opacity. Falls back on the
    /// painter where the transform does not suit it. With `mirrorWidth` (in
    /// device pixels, and a transform that suits it), each glyph goes
    /// flipped to its place mirrored across that width.
    void drawRun(QPainter &painter, const QGlyphRun &run, QPointF at, QRgb color, int mirrorWidth = 0);

    /// Makes ahead, at most `budget` of them (which it counts down), the
    /// images `drawRun` would draw the run with through a painter whose
    /// transform to the device is `toDevice` (a scale and a move), mirrored
    /// or not; with `rows` (device), only those of glyphs that reach them.
    /// True once every one is made. The same pixels as made on demand.
    bool prepareRun(const QGlyphRun &run, QPointF at, QRgb color, const QTransform &toDevice, bool mirrored,
                    std::optional<QRect> rows, int &budget);

    qsizetype glyphCount() const { return m_glyphs.count(); }

private:
    struct Key {
        QRawFont font;
        quint32 glyph = 0;
        quint32 color = 0;
        quint8 subX = 0; ///< quarter pixels
        bool mirrored = false;
        quint16 scale100 = 0; ///< the device scale, in hundredths
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, key.font, key.glyph, key.color, key.subX, key.mirrored, key.scale100);
        }
    };
    struct Glyph {
        QImage image;   ///< premultiplied, in device pixels
        QPoint topLeft; ///< from the glyph's whole-pixel origin
    };
    /// A glyph's outline at its font's size, read from the font once for
    /// every colour, offset and scale it is drawn in.
    struct Outline {
        QPainterPath path;
        QRectF bounds;
    };
    struct OutlineKey {
        QRawFont font;
        quint32 glyph = 0;
        friend bool operator==(const OutlineKey &, const OutlineKey &) = default;
        friend size_t qHash(const OutlineKey &key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, key.font, key.glyph);
        }
    };
    /// Where a glyph of the run goes: its key and its whole-pixel origin.
    struct Placed {
        Key key;
        QPoint origin;
    };
    /// The glyph at `position` of the run placed through `toDevice`.
    static Placed place(const QRawFont &font, quint32 glyph, QPointF position, QRgb color,
                        const QTransform &toDevice, bool mirrored);
    /// Whether no ink of a glyph placed at `origin` can reach `rows`.
    static bool outside(const QRawFont &font, double scale, QPoint origin, const QRect &rows);
    const Glyph *glyphOf(const Key &key, double scale);
    const Outline &outlineOf(const QRawFont &font, quint32 glyph);
    static Glyph render(const Outline &outline, QRgb color, int subX, double scale);

    QCache<Key, Glyph> m_glyphs;
    QCache<OutlineKey, Outline> m_outlines;
};

} // namespace kestrovale
