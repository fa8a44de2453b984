#pragma once

#include "kestrovale/prompter/display_words.h"
#include "kestrovale/prompter/prompter_layout_model.h"
#include "kestrovale/prompter/reading_modes.h"

#include <QHash>
#include <QList>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QRgb>
#include <QTextLayout>

#include <optional>

class QPainter;

namespace kestrovale {

/// What a paragraph's words are drawn with at one moment.
struct ParagraphLook {
    ReadingMode mode = ReadingMode::glow;
    QRgb textColor = 0xFFFFFFFF;
    QRgb fillColor = 0;
    QRgb inkColor = 0;
    int head = 0;
    int brightEnd = 0;
    double nowMs = 0;
    const PassedTimes *passed = nullptr;
    const KaraokeLine *karaoke = nullptr;
    /// Each word's line, given only to the paragraphs the karaoke bar is on.
    std::optional<QList<int>> lines;
};

/// One stretch of a paragraph's text and what it is drawn in.
struct TextLook {
    int start = 0;
    int length = 0;
    QRgb color = 0;
    std::optional<QRgb> ground; ///< the karaoke bar behind it
    friend bool operator==(const TextLook &, const TextLook &) = default;
};

/// The colours and grounds of a paragraph's text, stretch by stretch, in
/// order; separators included. Merged where neighbours look alike, unless
/// `merge` is false: then every piece of a word and every separator is a
/// stretch of its own, so that stretches stay put while their looks change.
QList<TextLook> textLooksOf(const ParagraphLayout &layout, const QList<DisplayWord> &words,
                            const ParagraphLook &look, int paragraph, bool merge = true);

/// What lies under a paragraph's text where the view's ground is opaque: the
/// ground and the part of an optional paragraph's bar the image covers
/// (in the image's own logical coordinates).
struct PixmapGround {
    QRgb color = 0xFF000000;
    std::optional<QRectF> bar;
    /// The opaque format to make the image in: the frame's own, so that
    /// drawing it is a straight copy of its rows, not a conversion.
    QImage::Format format = QImage::Format_RGB32;
};

/// The opaque format of what `painter` paints into: its own when it is an
/// image of 32-bit pixels, else RGB32.
QImage::Format opaqueFormatFor(const QPainter &painter);

/// Where a frame's paragraphs go: as they are, or mirrored across the frame.
/// A mirrored frame is drawn straight into its target, each image flipped
/// once and put at its mirrored place and each rectangle mirrored, rather
/// than drawn plain, flipped and copied: two more passes over every pixel,
/// more than the whole frame costs at a ratio of 2.
struct FrameFlip {
    bool mirrored = false;
    int deviceWidth = 0; ///< the frame's width in device pixels
    double devicePixelRatio = 1;

    QRectF rect(const QRectF &rect) const
    {
        if (!mirrored)
            return rect;
        return QRectF(deviceWidth / devicePixelRatio - rect.right(), rect.top(), rect.width(), rect.height());
    }
    QRect deviceRect(const QRect &rect) const
    {
        if (!mirrored)
            return rect;
        return QRect(deviceWidth - rect.x() - rect.width(), rect.y(), rect.width(), rect.height());
    }
};

/// Draws an image of device pixels with its top left at `at` (logical,
/// rounded to whole device pixels) through `flip`: mirrored, `flipped` (the
/// image's mirror, made from it when empty) goes where the image's mirror lies.
void drawFlippedDeviceImage(QPainter &painter, QPointF at, const QImage &image, QImage &flipped,
                            const FrameFlip &flip);
/// The same for an image that may be turned in place: flipped where it is
/// held the other way round (`imageMirrored` says how it is held), so that
/// a mirrored frame neither copies nor keeps a second image of it. Only the
/// parts of it in `area` are drawn (its device pixels as held unmirrored,
/// as `inkAreaOf` gives them).
void drawTurnedDeviceImage(QPainter &painter, QPointF at, QImage &image, bool &imageMirrored,
                           const QRegion &area, const FrameFlip &flip);

/// A paragraph's words drawn on every frame, each at its look's alpha:
/// large glyphs from `GlyphImageCache`, smaller ones from an image per
/// stretch and opaque colour, made once.
class LiveGlyphs
{
public:
    /// Draws the paragraph's text with its top left at `at` (whole device
    /// pixels); with `drawn`, only the words (by index) it marks.
    void paint(QPainter &painter, const ParagraphLayout &layout, const QList<DisplayWord> &words,
               const ParagraphLook &look, QPointF at, double devicePixelRatio,
               const QList<bool> *drawn = nullptr, const FrameFlip &flip = {});
    /// An opaque image of the paragraph's text (`paragraphImage`'s size and
    /// origin) on `ground`, with only the words `drawn` marks, drawn from
    /// the same glyph images as `paint`: the steady part of a live
    /// paragraph, over which the changing words are drawn each frame.
    QImage steadyImage(const ParagraphLayout &layout, const QList<DisplayWord> &words,
                       const ParagraphLook &look, double devicePixelRatio, const PixmapGround &ground,
                       const QList<bool> &drawn);
    /// The `height` rows of it from `top` (device pixels), `mirrored` the
    /// mirror of those: the same pixels, for a paragraph kept in bands.
    QImage steadyImageRows(const ParagraphLayout &layout, const QList<DisplayWord> &words,
                           const ParagraphLook &look, double devicePixelRatio, const PixmapGround &ground,
                           const QList<bool> &drawn, bool mirrored, int top, int height);
    /// Brings rows `steadyImageRows` made for another look or other words
    /// (held `mirrored` or not) up to `look` and `drawn` within `changed`
    /// (device pixels of the whole image, as `changedTextArea` gives them):
    /// the same pixels as made afresh.
    void redrawSteadyRows(QImage &rows, const ParagraphLayout &layout, const QList<DisplayWord> &words,
                          const ParagraphLook &look, double devicePixelRatio, const PixmapGround &ground,
                          const QList<bool> &drawn, bool mirrored, int top, const QRegion &changed);

private:
    struct Stretch {
        QPointF origin;
        QImage image;   ///< in device pixels, at a ratio of 1
        QImage flipped; ///< its mirror, once a mirrored frame needs it
    };
    /// Large glyphs, for the words `drawn` marks (all without it), straight
    /// from their glyph images: a stretch image per word costs tens of
    /// milliseconds to make for a whole paragraph, and drawing them is no
    /// cheaper than drawing the glyphs. With `mirrorWidth`, mirrored across it.
    static void paintGlyphRuns(QPainter &painter, const ParagraphLayout &layout, const QList<TextLook> &looks,
                               QPointF at, const QList<bool> *drawn, int mirrorWidth);
    /// The karaoke bar under the words `drawn` marks (all without it).
    static void paintBar(QPainter &painter, const ParagraphLayout &layout, const QList<TextLook> &looks,
                         QPointF at, const QList<bool> *drawn, const FrameFlip &flip);
    /// Draws rows of a steady image (in device pixels) afresh, or within
    /// `clip` (their own device pixels) on the ground filled there.
    void drawSteadyRows(QImage &rows, const ParagraphLayout &layout, const QList<DisplayWord> &words,
                        const ParagraphLook &look, double devicePixelRatio, const PixmapGround &ground,
                        const QList<bool> &drawn, bool mirrored, int top, const QRegion *clip);
    /// The stretch's glyph image in its colour made opaque, made on first use.
    Stretch &stretchOf(const QTextLayout &text, const TextLook &stretch);
    void useRatio(double devicePixelRatio);

    double m_devicePixelRatio = 0;
    QHash<quint64, Stretch> m_stretches;
};

/// The device pixels of a paragraph's image (as `paragraphImage` places its
/// text) where its stretches look otherwise in `after` than in `before`
/// (both as `textLooksOf` gives them unmerged), counting only the words
/// `beforeDrawn` and `afterDrawn` mark (all without them). Nothing where
/// the stretches themselves differ, or a karaoke bar changed or lies under
/// a word that did: only a fresh image draws those.
std::optional<QRegion> changedTextArea(const ParagraphLayout &layout, const QList<TextLook> &before,
                                       const QList<TextLook> &after, double devicePixelRatio,
                                       const QList<bool> *beforeDrawn = nullptr,
                                       const QList<bool> *afterDrawn = nullptr);

/// The device rows of a paragraph's image (as `paragraphImage` places its
/// text), as ranges from one row to the row past the last, of the lines
/// where a stretch looks otherwise in `after` than in `before` (karaoke bar
/// included) or a word is drawn in one and not the other (by `beforeDrawn`
/// and `afterDrawn`; all without them), with room for glyphs that reach
/// past their lines. Nothing where the stretches themselves differ.
std::optional<QList<std::pair<int, int>>> changedLineRows(
    const ParagraphLayout &layout, const QList<TextLook> &before, const QList<TextLook> &after,
    double devicePixelRatio, const QList<bool> *beforeDrawn = nullptr,
    const QList<bool> *afterDrawn = nullptr);

/// Draws a paragraph's text with its top left at `at`: the laid-out text
/// once per colour, clipped to the stretches of that colour.
/// With `mirrorWidth` (device pixels), mirrored across that width, which
/// only a paragraph `drawnFromGlyphImages` can be.
void paintParagraphText(QPainter &painter, const ParagraphLayout &layout, const QList<DisplayWord> &words,
                        const ParagraphLook &look, QPointF at, int mirrorWidth = 0);

/// Whether the paragraph's glyphs are drawn from `GlyphImageCache` at that
/// ratio: they are too large for the raster engine's own cache.
bool drawnFromGlyphImages(const ParagraphLayout &layout, double devicePixelRatio);

/// The paragraph's text drawn at that pixel ratio into an image of device
/// pixels (its own ratio 1, so that it is drawn through `drawDeviceImage`);
/// it goes at the text's top left plus `paragraphImageOrigin`. Transparent
/// without a `ground`; with one it is opaque, composed on it, so that drawing
/// it is a copy of its pixels rather than a blend.
/// `mirrored`, the image is the mirror of that.
QImage paragraphImage(const ParagraphLayout &layout, const QList<DisplayWord> &words,
                      const ParagraphLook &look, double devicePixelRatio,
                      const std::optional<PixmapGround> &ground = std::nullopt, bool mirrored = false);
QPointF paragraphImageOrigin(const ParagraphLayout &layout);
/// Makes ahead, at most `budget` of them (counted down), the glyph images
/// that drawing the paragraph's image at that ratio (`paragraphImage`, its
/// rows, or a live paragraph's steady image) takes from `GlyphImageCache`,
/// mirrored or not; with `rows` (device pixels of the image), only those of
/// the glyphs reaching them. True once every one is made; at once for a
/// paragraph not `drawnFromGlyphImages`.
bool prepareParagraphGlyphs(const ParagraphLayout &layout, const QList<DisplayWord> &words,
                            const ParagraphLook &look, double devicePixelRatio, bool mirrored,
                            std::optional<QRect> rows, int &budget);
/// The size of `paragraphImage`, in device pixels.
QSize paragraphImageSize(const ParagraphLayout &layout, double devicePixelRatio);
/// The `height` rows of `paragraphImage` from `top` (device pixels): the same
/// pixels, for a paragraph kept in bands made as they come into view.
QImage paragraphImageRows(const ParagraphLayout &layout, const QList<DisplayWord> &words,
                          const ParagraphLook &look, double devicePixelRatio,
                          const std::optional<PixmapGround> &ground, bool mirrored, int top, int height);

/// Brings rows `paragraphImageRows` made for another look (`top` on, held
/// `mirrored` or not) up to `look` within `changed` (device pixels of the
/// whole image, as `changedTextArea` gives them): the same pixels as made
/// afresh, for a paragraph `drawnFromGlyphImages`, at the cost of the
/// words that changed.
void redrawParagraphImageRows(QImage &rows, const ParagraphLayout &layout, const QList<DisplayWord> &words,
                              const ParagraphLook &look, double devicePixelRatio,
                              const std::optional<PixmapGround> &ground, bool mirrored, int top,
                              const QRegion &changed);

/// Draws an image of device pixels with its top left at `at` (logical,
/// rounded to whole device pixels). Under the ratio's scale the raster
/// engine would take its scaling loops even where nothing scales; in device
/// pixels it copies or blends the rows straight.
void drawDeviceImage(QPainter &painter, QPointF at, const QImage &image, double devicePixelRatio);

/// Draws (a piece of) an optional paragraph's bar.
void paintOptionalBar(QPainter &painter, const QRectF &rect);

/// Draws a paragraph's cue pills with the top left of their area at `at`.
void paintCuePills(QPainter &painter, const QList<CuePillLayout> &pills, QPointF at, double opacity);

/// A paragraph's cue pills drawn once at full strength, to be drawn at their
/// changing opacity from then on: their outlines, marks and labels filled
/// again on every frame take the raster engine over a millisecond at a
/// ratio of 2.
struct CuePillsImage {
    QImage image;  ///< in device pixels, at a ratio of 1
    QPoint offset; ///< from the area's top left in whole device pixels to the image's
};
/// The pills with their area's top left `subPixel` (0 to 1 device pixels)
/// past a whole device pixel.
CuePillsImage cuePillsImage(const QList<CuePillLayout> &pills, double devicePixelRatio, QPointF subPixel);

} // namespace kestrovale
