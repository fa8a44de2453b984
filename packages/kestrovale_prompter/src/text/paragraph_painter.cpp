/*
 * Turns a laid-out paragraph into pixels, either straight onto a painter or into opaque images of
 * whole paragraphs or bands of their rows. textLooksOf first cuts the text into stretches with a
 * colour and perhaps a karaoke ground; the painting functions then fill the grounds and lay the
 * glyphs over them, from shared glyph images, cached stretch images or QTextLayout itself. To
 * update a kept image, changedTextArea compares two lists of looks, and the redraw functions clear
 * and draw again just the region it gives. Images are painted with their device pixel ratio set
 * and handed on with a ratio of 1, as the functions that place them work in device pixels. Change
 * regions are in unmirrored pixels of the whole paragraph image and are shifted and flipped only
 * when applied to a band.
 */
#include "text/paragraph_painter.h"

#include "text/glyph_image_cache.h"
#include "text/image_buffers.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/icons/standard_glyph.h"
#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/painting/target_pixel_ratio.h"

#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

bool isNote(const DisplayPiece &piece)
{
    return (piece.bits & TextBits::note) != 0;
}

// Half the pixel size, or 0.7 of the point size when the font was set in points, as pixelSize() is
// then -1. Rounded up to whole layout units: 41 pixels give 21. The image's origin, its size and
// the rows of a changed line all rest on this value, so they must keep taking it from here.
double overhangOf(const ParagraphLayout &layout)
{
    // Italic and heavy glyphs may reach past the wrap width.
    return std::ceil(layout.text->font().pixelSize() > 0 ? layout.text->font().pixelSize() * 0.5
                                                         : layout.text->font().pointSizeF() * 0.7);
}

// The device pixels, from the text's origin, that an image of the runs
// covers: their bounds with room for the glyphs' edges; empty where they
// hold no ink.
QRect areaOf(const QList<QGlyphRun> &runs, const QFont &font, double devicePixelRatio)
{
    QRectF bounds;
    for (const QGlyphRun &run : runs)
        bounds |= run.boundingRect();
    // Tested before the padding, which would turn bounds without ink into a real rectangle.
    if (bounds.isEmpty())
        return {};
    const double pad = std::ceil(font.pointSizeF() * 0.5);
    bounds.adjust(-pad, -pad, pad, pad);
    // QRect takes its second corner as the last pixel inside, so this holds one pixel more than
    // the rounding asks for: at a ratio of 2, bounds from 1.3 to 10.2 become pixels 2 to 21,
    // though the ink ends in pixel 20.
    return QRect(QPoint(int(std::floor(bounds.left() * devicePixelRatio)),
                        int(std::floor(bounds.top() * devicePixelRatio))),
                 QPoint(int(std::ceil(bounds.right() * devicePixelRatio)),
                        int(std::ceil(bounds.bottom() * devicePixelRatio))));
}

// The same for a stretch, whether an image of it is made or not.
QRect stretchArea(const QTextLayout &text, const TextLook &stretch, double devicePixelRatio)
{
    return areaOf(text.glyphRuns(stretch.start, stretch.length), text.font(), devicePixelRatio);
}

// Clips `painter` (on an image of `rect`, at `devicePixelRatio`) to `clip`
// (device pixels) and fills the ground there, as a fresh image holds it.
void fillUnder(QPainter &painter, const QRegion &clip, const QColor &ground, double devicePixelRatio,
               const QRect &rect)
{
    // Undoes the image's pixel ratio, so that the clip and the rectangle are both read as device
    // pixels.
    painter.setWorldTransform(QTransform::fromScale(1 / devicePixelRatio, 1 / devicePixelRatio));
    painter.setClipRegion(clip);
    // Source replaces the old pixels. Blended over them, a transparent ground would change nothing
    // and the old glyphs would show through the new ones.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect, ground);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Only the transform goes back: the clip stays set, and what the caller draws next is held
    // inside it.
    painter.resetTransform();
}

// The part of `changed` (device pixels of a paragraph's whole image) that
// falls in rows from `top` held `mirrored`, in their own pixels.
QRegion rowsClipOf(const QRegion &changed, const QImage &rows, bool mirrored, int top)
{
    // With top at 40, a change at row 45 falls in row 5 of the band; whatever lies outside the
    // band is cut off here.
    const QRegion clip = changed.translated(0, -top) & rows.rect();
    if (!mirrored)
        return clip;
    // Each rectangle keeps its rows and width and swaps sides: in rows 200 pixels wide, one at 30
    // with a width of 50 lands at 200 - 30 - 50 = 120.
    QRegion flipped;
    for (const QRect &rect : clip)
        flipped += QRect(rows.width() - rect.x() - rect.width(), rect.y(), rect.width(), rect.height());
    return flipped;
}

// The word a stretch belongs to.
qsizetype wordOf(const ParagraphLayout &layout, const TextLook &stretch)
{
    // The last word that starts at or before the stretch, which needs wordStarts in ascending
    // order. With starts 0, 6 and 10, a stretch at 5 gives word 0, so a separator counts with the
    // word before it. A stretch ahead of the first start gives -1, which callers holding a list of
    // drawn words check for.
    return std::upper_bound(layout.wordStarts.cbegin(), layout.wordStarts.cend(), stretch.start)
        - layout.wordStarts.cbegin() - 1;
}

bool isSeparator(const ParagraphLayout &layout, const TextLook &stretch)
{
    // Works on looks that were not merged: a separator joined to its word is longer than one
    // character and passes for text.
    const QChar first = layout.text->text().at(stretch.start);
    return stretch.length == 1 && (first == u' ' || first == QChar(QChar::LineSeparator));
}

// The word a stretch belongs to, unless it is a separator or its word is
// not among those `drawn` marks.
std::optional<qsizetype> drawnWordOf(const ParagraphLayout &layout, const TextLook &stretch,
                                     const QList<bool> *drawn)
{
    if (isSeparator(layout, stretch))
        return std::nullopt;
    const qsizetype word = wordOf(layout, stretch);
    // No list means that every word is drawn. A word the list does not reach counts as not drawn.
    if (drawn && (word < 0 || word >= drawn->size() || !(*drawn)[word]))
        return std::nullopt;
    return word;
}

} // namespace

// Walks the words in order and gives stretches in text order: a word, or its pieces one by one,
// then the single character that separates it from the next word. wordStarts must hold an entry
// for each word, and so must look.lines when a karaoke is set. With `merge`, touching stretches of
// one look become one; without it, words and separators stay apart and keep their start and length
// when only colours change.
QList<TextLook> textLooksOf(const ParagraphLayout &layout, const QList<DisplayWord> &words,
                            const ParagraphLook &look, int paragraph, bool merge)
{
    QList<TextLook> looks;
    auto push = [&looks, merge](int start, int length, QRgb color, std::optional<QRgb> ground) {
        if (length <= 0)
            return;
        if (merge && !looks.isEmpty()) {
            TextLook &last = looks.last();
            // A joined stretch must carry on exactly where the last one ended, or it would take in
            // characters that belong to neither.
            if (last.color == color && last.ground == ground && last.start + last.length == start) {
                last.length += length;
                return;
            }
        }
        looks.append(TextLook{start, length, color, ground});
    };
    const qsizetype count = words.size();
    for (qsizetype i = 0; i < count; ++i) {
        const DisplayWord &word = words[i];
        const int start = layout.wordStarts[i];
        const auto passedAt = look.passed ? look.passed->passedAt(word.token) : std::nullopt;
        QRgb color = withOpacity(look.textColor,
                                 ReadingModes::wordOpacity(look.mode, word.token, look.head, look.brightEnd,
                                                           passedAt, look.nowMs));
        // Without both the lines and the karaoke there is no bar. The steps below read look.lines
        // only after testing bar > 0, which keeps them off a null pointer.
        const double bar = look.lines && look.karaoke
            ? look.karaoke->barAlpha(paragraph, (*look.lines)[i], look.nowMs)
            : 0.0;
        std::optional<QRgb> ground;
        if (bar > 0)
            ground = withOpacity(look.fillColor, bar);
        // The text switches to the ink colour in one step and at full opacity, whatever the
        // reading mode gave it: at a bar of 0.49 the word still has its mode's colour, at 0.5 it
        // has the ink's.
        if (bar >= 0.5)
            color = withOpacity(look.inkColor, 1.0);

        if (word.pieces.isEmpty()) {
            push(start, int(word.text.size()), color, ground);
        } else {
            // Notes fade by a rule of their own and take neither the bar nor its ink colour, even
            // inside a word that lies on the bar.
            const QRgb noteColor = withOpacity(look.textColor,
                                               ReadingModes::noteOpacity(look.mode, word.token, look.head));
            int at = start;
            for (const DisplayPiece &piece : word.pieces) {
                // A note's opening and closing marks are characters of the laid-out text but not
                // of the piece: a note of 4 letters that both opens and closes takes 6. A wrong
                // length here would shift the colours of the pieces after it, up to the start of
                // the next word.
                const int length = int(piece.text.size())
                    + (isNote(piece) ? (piece.opensNote ? 1 : 0) + (piece.closesNote ? 1 : 0) : 0);
                if (isNote(piece))
                    push(at, length, noteColor, std::nullopt);
                else
                    push(at, length, color, ground);
                at += length;
            }
        }
        if (i + 1 == count)
            break;
        // The bar runs on under the space to the next word of its line, but
        // stops at notes and line ends.
        const DisplayWord &next = words[i + 1];
        // The test of bar > 0 has to come first, as it also vouches for look.lines in the last
        // term.
        const bool bridges = bar > 0 && !word.breakAfter
            && (word.pieces.isEmpty() || !isNote(word.pieces.last()))
            && (next.pieces.isEmpty() || !isNote(next.pieces.first()))
            && (*look.lines)[i + 1] == (*look.lines)[i];
        // The separator sits right behind the word as drawn: a word of 2 characters at 0 has it at
        // 2, and the next word starts at 3. It is pushed without a ground too, so that the
        // stretches follow on without a gap and can merge.
        push(start + word.drawnLength(), 1, color, bridges ? ground : std::nullopt);
    }
    return looks;
}

bool drawnFromGlyphImages(const ParagraphLayout &layout, double devicePixelRatio)
{
    // One face size a paragraph: its first glyph tells.
    const QList<QGlyphRun> first = layout.text->glyphRuns(0, 1);
    // A paragraph without glyphs answers false and takes the path of ordinary text, which has
    // nothing to draw.
    return !first.isEmpty() && GlyphImageCache::draws(first.first(), devicePixelRatio);
}

// `at` is where the text's origin goes; `mirrorWidth` is the width in device pixels of a mirrored
// target, or 0. Grounds are filled first, line by line, in the loop that also gathers the clip
// areas, so that they lie under the glyphs. Only the glyph images turn the glyphs themselves by
// `mirrorWidth`; on the path through QTextLayout it moves just the bar, and paragraphImageRows
// therefore passes a width only where glyph images serve the paragraph.
void paintParagraphText(QPainter &painter, const ParagraphLayout &layout, const QList<DisplayWord> &words,
                        const ParagraphLook &look, QPointF at, int mirrorWidth)
{
    const QTextLayout &text = *layout.text;
    const double ratio = targetPixelRatio(painter);
    // Large glyphs come from images of their own, stretch by stretch: no
    // clip, and no outline filled again.
    const bool large = drawnFromGlyphImages(layout, ratio) && GlyphImageCache::drawsThrough(painter);
    const FrameFlip placed{mirrorWidth > 0, mirrorWidth, ratio};
    // Merged looks will do here, as nothing is looked up by stretch, and fewer stretches mean
    // fewer clip rectangles and glyph runs.
    const QList<TextLook> looks = textLooksOf(layout, words, look, layout.index);
    // Not as selections: QTextLayout draws a selection that reaches a line's
    // end from inside it, or one of several on a line, in the pen's colour.
    // Each colour is drawn once instead, under a clip of its stretches'
    // areas: their parts of the lines, each as tall as the line's pitch and,
    // at a line's ends, reaching past the column, so that the areas tile
    // the text and no glyph is cut or drawn twice.
    constexpr double far = 1e6;
    const int lineCount = text.lineCount();
    const double pitch = lineCount > 0 ? layout.textHeight / lineCount : 0;
    const bool rightToLeft = text.textOption().textDirection() == Qt::RightToLeft;
    QHash<QRgb, QPainterPath> areas;
    QList<QRgb> colors;
    for (const TextLook &stretch : looks) {
        const int end = stretch.start + stretch.length;
        for (int i = 0; i < lineCount; ++i) {
            const QTextLine line = text.lineAt(i);
            const int lineStart = line.textStart();
            const int lineEnd = lineStart + line.textLength();
            const int from = std::max(stretch.start, lineStart);
            const int to = std::min(end, lineEnd);
            if (from >= to)
                continue;
            const double fromX = line.cursorToX(from);
            const double toX = line.cursorToX(to);
            if (stretch.ground) {
                // The karaoke bar, as a selection's ground would be.
                painter.fillRect(placed.rect(QRectF(at.x() + std::min(fromX, toX), at.y() + line.y(),
                                                    std::abs(toX - fromX), line.height())),
                                 QColor::fromRgba(*stretch.ground));
            }
            if (large)
                continue;
            // In right-to-left text the later cursor position is the one further left, so the two
            // are sorted before they make a rectangle.
            double left = std::min(fromX, toX);
            double right = std::max(fromX, toX);
            // A line's first character is at its right end in right-to-left text, so the side to
            // open depends on the direction. Left to right, a stretch from 8 to 15 on a line from
            // 0 to 15 keeps its left edge and runs out to 1e6 on the right.
            if (from == lineStart)
                (rightToLeft ? right : left) = rightToLeft ? far : -far;
            if (to == lineEnd)
                (rightToLeft ? left : right) = rightToLeft ? -far : far;
            // The list keeps the colours in the order they first occur, which the hash does not,
            // and its size tells below whether a clip is needed at all.
            if (!areas.contains(stretch.color))
                colors.append(stretch.color);
            // Centred on the line and one pitch tall: a line at 48, 40 high with a pitch of 48,
            // gets 44 to 92, and the next one at 96 begins its area at 92.
            areas[stretch.color].addRect(
                QRectF(at.x() + left, at.y() + line.y() - (pitch - line.height()) / 2, right - left, pitch));
        }
    }
    if (large) {
        GlyphImageCache &glyphs = GlyphImageCache::shared();
        for (const TextLook &stretch : looks) {
            for (const QGlyphRun &run : text.glyphRuns(stretch.start, stretch.length))
                glyphs.drawRun(painter, run, at, stretch.color, mirrorWidth);
        }
        return;
    }
    if (colors.size() == 1) {
        // One colour (most paragraphs): no clip to pay for.
        painter.setPen(QColor::fromRgba(colors.first()));
        text.draw(&painter, at);
        return;
    }
    // The whole text is drawn once for each colour, and the clip lets through only that colour's
    // stretches. With no colours, for a text without stretches, nothing is drawn.
    for (const QRgb color : std::as_const(colors)) {
        painter.save();
        // Intersected, not replaced: a redraw has already clipped the painter to the changed
        // pixels, and drawing outside them would lay glyphs a second time over those that stand
        // there.
        painter.setClipPath(areas.value(color), Qt::IntersectClip);
        painter.setPen(QColor::fromRgba(color));
        text.draw(&painter, at);
        painter.restore();
    }
}

// The whole paragraph as one unmirrored band from row 0.
QImage LiveGlyphs::steadyImage(const ParagraphLayout &layout, const QList<DisplayWord> &words,
                               const ParagraphLook &look, double devicePixelRatio, const PixmapGround &ground,
                               const QList<bool> &drawn)
{
    return steadyImageRows(layout, words, look, devicePixelRatio, ground, drawn, false, 0,
                           paragraphImageSize(layout, devicePixelRatio).height());
}

QImage LiveGlyphs::steadyImageRows(const ParagraphLayout &layout, const QList<DisplayWord> &words,
                                   const ParagraphLook &look, double devicePixelRatio,
                                   const PixmapGround &ground, const QList<bool> &drawn, bool mirrored,
                                   int top, int height)
{
    // The band is as wide as the whole paragraph's image and at least one row high, so that an
    // empty band still gives an image that can be painted on. The fill covers it before anything
    // is drawn, so what the buffer held before does not matter.
    QImage image = ImageBuffers::shared().image(
        QSize(paragraphImageSize(layout, devicePixelRatio).width(), std::max(1, height)), ground.format);
    image.fill(QColor::fromRgba(ground.color));
    drawSteadyRows(image, layout, words, look, devicePixelRatio, ground, drawn, mirrored, top, nullptr);
    return image;
}

// `changed` is in unmirrored pixels of the whole paragraph's image, as changedTextArea gives it.
// `rows` must have been drawn with the same ratio, ground, `mirrored` and `top`, or the new pixels
// will not meet the old ones. Where the change misses the band, the image is left alone.
void LiveGlyphs::redrawSteadyRows(QImage &rows, const ParagraphLayout &layout,
                                  const QList<DisplayWord> &words, const ParagraphLook &look,
                                  double devicePixelRatio, const PixmapGround &ground,
                                  const QList<bool> &drawn, bool mirrored, int top, const QRegion &changed)
{
    const QRegion clip = rowsClipOf(changed, rows, mirrored, top);
    if (!clip.isEmpty())
        drawSteadyRows(rows, layout, words, look, devicePixelRatio, ground, drawn, mirrored, top, &clip);
}

void LiveGlyphs::drawSteadyRows(QImage &rows, const ParagraphLayout &layout, const QList<DisplayWord> &words,
                                const ParagraphLook &look, double devicePixelRatio,
                                const PixmapGround &ground, const QList<bool> &drawn, bool mirrored, int top,
                                const QRegion *clip)
{
    // The ratio lets the painter work in layout units. It goes back to 1 only after the inner
    // block has ended the painter, and it must: the image is later placed pixel for pixel, and at
    // a ratio of 2 it would come out at half its size.
    rows.setDevicePixelRatio(devicePixelRatio);
    {
        QPainter painter(&rows);
        painter.setRenderHint(QPainter::Antialiasing);
        if (clip)
            fillUnder(painter, *clip, QColor::fromRgba(ground.color), devicePixelRatio, rows.rect());
        // Whole device rows up, as the rows of a paragraph's image.
        painter.translate(0, -top / devicePixelRatio);
        const FrameFlip flip{mirrored, rows.width(), devicePixelRatio};
        if (ground.bar)
            paintOptionalBar(painter, flip.rect(*ground.bar));
        paint(painter, layout, words, look, -paragraphImageOrigin(layout), devicePixelRatio, &drawn, flip);
    }
    rows.setDevicePixelRatio(1);
}

// Finds the image of a stretch, or makes and keeps it. The image is drawn in the opaque colour,
// and paint() adds the alpha, so a word that fades needs one image and not one for each step. The
// reference points into m_stretches: use it before the next call, which may insert an entry.
LiveGlyphs::Stretch &LiveGlyphs::stretchOf(const QTextLayout &text, const TextLook &stretch)
{
    const double devicePixelRatio = m_devicePixelRatio;
    const QRgb opaque = stretch.color | 0xFF000000u;
    // Start from bit 40, the low 16 bits of the length from bit 24, the colour without its alpha
    // below. Neither the text nor the ratio is part of the key, so an entry is right only for
    // those it was made with; useRatio empties the cache when the ratio changes.
    const quint64 key = (quint64(quint32(stretch.start)) << 40)
        ^ (quint64(quint32(stretch.length) & 0xFFFF) << 24) ^ (opaque & 0xFFFFFFu);
    auto found = m_stretches.find(key);
    if (found != m_stretches.end())
        return *found;
    const QList<QGlyphRun> runs = text.glyphRuns(stretch.start, stretch.length);
    Stretch made;
    // A stretch without ink is kept too, with a null image that paint() skips, so that its runs
    // are not measured again in every frame.
    if (const QRect device = areaOf(runs, text.font(), devicePixelRatio); !device.isEmpty()) {
        // The image starts on a whole device pixel, and its origin is that pixel in layout units
        // from the text's origin. The same offset is taken off when the glyphs are drawn and added
        // again when the image is placed.
        made.origin = QPointF(device.topLeft()) / devicePixelRatio;
        made.image = QImage(device.size(), QImage::Format_ARGB32_Premultiplied);
        made.image.setDevicePixelRatio(devicePixelRatio);
        made.image.fill(Qt::transparent);
        {
            QPainter glyphs(&made.image);
            glyphs.setRenderHint(QPainter::Antialiasing);
            glyphs.translate(-made.origin);
            glyphs.setPen(QColor::fromRgba(opaque));
            for (const QGlyphRun &run : runs) {
                if (GlyphImageCache::draws(run, devicePixelRatio))
                    GlyphImageCache::shared().drawRun(glyphs, run, QPointF(0, 0), opaque);
                else
                    glyphs.drawGlyphRun(QPointF(0, 0), run);
            }
        }
        made.image.setDevicePixelRatio(1);
    }
    return *m_stretches.insert(key, std::move(made));
}

// Must run before stretchOf, whose keys do not tell one ratio from another; paint() calls it
// first.
void LiveGlyphs::useRatio(double devicePixelRatio)
{
    if (devicePixelRatio != m_devicePixelRatio) {
        m_stretches.clear();
        m_devicePixelRatio = devicePixelRatio;
    }
}

// Compares two looks of one layout and gives the pixels to draw again, in the unmirrored image of
// the whole paragraph. An empty region means that nothing visible changed. No value means that a
// redraw under a clip will not do and a fresh image is needed: the stretches were cut differently,
// or a karaoke bar is involved in the change.
std::optional<QRegion> changedTextArea(const ParagraphLayout &layout, const QList<TextLook> &before,
                                       const QList<TextLook> &after, double devicePixelRatio,
                                       const QList<bool> *beforeDrawn, const QList<bool> *afterDrawn)
{
    if (before.size() != after.size())
        return std::nullopt;
    // From the text's origin to the image's: with an overhang of 20 and a ratio of 2, the text
    // starts 40 pixels into the image.
    const QPointF at = -paragraphImageOrigin(layout) * devicePixelRatio;
    // The karaoke bar an image holds under a stretch: under the words it
    // draws and the separators after them.
    const auto barUnder = [&](const TextLook &stretch, const QList<bool> *drawn) -> std::optional<QRgb> {
        if (!stretch.ground)
            return std::nullopt;
        // Not drawnWordOf, which leaves separators out: the bar runs on under them and has to be
        // compared there as well.
        const qsizetype word = wordOf(layout, stretch);
        if (drawn && (word < 0 || word >= drawn->size() || !(*drawn)[word]))
            return std::nullopt;
        return stretch.ground;
    };
    QRegion changed;
    for (qsizetype i = 0; i < after.size(); ++i) {
        const TextLook &was = before[i];
        const TextLook &is = after[i];
        if (was.start != is.start || was.length != is.length)
            return std::nullopt;
        // A karaoke bar's edges fall between pixels, and drawn again under a
        // clip they round a level apart: a bar that changed, or a word on a
        // bar that did, takes a fresh image. A bar that stays (the one the
        // reader's line holds once it has slid there) may neighbour the
        // words drawn again.
        if (barUnder(was, beforeDrawn) != barUnder(is, afterDrawn))
            return std::nullopt;
        const bool wasDrawn = drawnWordOf(layout, was, beforeDrawn).has_value();
        const bool isDrawn = drawnWordOf(layout, is, afterDrawn).has_value();
        // A word in neither image may change its colour freely, as it shows in neither. One that
        // appears, goes away or changes colour while shown is drawn again.
        if (wasDrawn == isDrawn && (!isDrawn || was.color == is.color))
            continue;
        if (was.ground || is.ground)
            return std::nullopt;
        const QRect area = stretchArea(*layout.text, is, devicePixelRatio);
        if (area.isEmpty())
            continue;
        const QPointF topLeft = at + QPointF(area.topLeft());
        // The offset may be a fraction of a pixel, as with an overhang of 21 at a ratio of 1.25,
        // which gives 26.25. It is rounded after the sum, as drawDeviceImage rounds the place of a
        // stretch's image.
        changed += QRect(QPoint(int(std::round(topLeft.x())), int(std::round(topLeft.y()))), area.size());
    }
    return changed;
}

// The coarser counterpart of changedTextArea: it gives the device rows, from the first to just
// past the last, of the lines that changed, and it takes changes of the bar as well. A line at 48,
// 40 high with a reach of 20 at a ratio of 2, gives 56 to 216. The rows are not cut to the image:
// the first line's start is negative, and neighbouring lines may overlap.
std::optional<QList<std::pair<int, int>>> changedLineRows(
    const ParagraphLayout &layout, const QList<TextLook> &before, const QList<TextLook> &after,
    double devicePixelRatio, const QList<bool> *beforeDrawn, const QList<bool> *afterDrawn)
{
    if (before.size() != after.size())
        return std::nullopt;
    const QTextLayout &text = *layout.text;
    const double reach = overhangOf(layout);
    QList<std::pair<int, int>> rows;
    int lastLine = -1;
    for (qsizetype i = 0; i < after.size(); ++i) {
        const TextLook &was = before[i];
        const TextLook &is = after[i];
        if (was.start != is.start || was.length != is.length)
            return std::nullopt;
        const bool wasDrawn = drawnWordOf(layout, was, beforeDrawn).has_value();
        const bool isDrawn = drawnWordOf(layout, is, afterDrawn).has_value();
        // Separators carry only the bar.
        const bool same = was.ground == is.ground && wasDrawn == isDrawn
            && (!isDrawn || was.color == is.color);
        if (same)
            continue;
        const QTextLine line = text.lineForTextPosition(is.start);
        // Looks come in text order, so remembering the last line is enough to list a line once,
        // however many of its words changed.
        if (!line.isValid() || line.lineNumber() == lastLine)
            continue;
        lastLine = line.lineNumber();
        rows.append({int(std::floor((line.y() - reach) * devicePixelRatio)),
                     int(std::ceil((line.y() + line.height() + reach) * devicePixelRatio))});
    }
    return rows;
}

void LiveGlyphs::paintGlyphRuns(QPainter &painter, const ParagraphLayout &layout,
                                const QList<TextLook> &looks, QPointF at, const QList<bool> *drawn,
                                int mirrorWidth)
{
    // Neighbouring words of one look go as one run, the separators between
    // them with them: they hold no ink.
    const QTextLayout &text = *layout.text;
    GlyphImageCache &glyphs = GlyphImageCache::shared();
    // The stretch being gathered; `from` below 0 means that there is none.
    struct Run {
        int from = -1;
        int to = 0;
        QRgb color = 0;
    } run;
    const auto drawPending = [&] {
        if (run.from < 0)
            return;
        for (const QGlyphRun &glyphRun : text.glyphRuns(run.from, run.to - run.from))
            glyphs.drawRun(painter, glyphRun, at, run.color, mirrorWidth);
        run.from = -1;
    };
    for (const TextLook &stretch : looks) {
        if (isSeparator(layout, stretch))
            continue;
        // A word left out has to end the run, or its glyphs would be drawn as part of the range
        // around it.
        if (!drawnWordOf(layout, stretch, drawn)) {
            drawPending();
            continue;
        }
        if (run.from >= 0 && run.color == stretch.color) {
            // The end jumps over the separator skipped before: a run from 0 to 2, followed by a
            // word from 3 to 5 in the same colour, becomes 0 to 5.
            run.to = stretch.start + stretch.length;
            continue;
        }
        drawPending();
        run = Run{stretch.start, stretch.start + stretch.length, stretch.color};
    }
    // The last run has no later stretch to end it.
    drawPending();
}

void LiveGlyphs::paintBar(QPainter &painter, const ParagraphLayout &layout, const QList<TextLook> &looks,
                          QPointF at, const QList<bool> *drawn, const FrameFlip &flip)
{
    const QTextLayout &text = *layout.text;
    // The karaoke bar first, line by line, as a selection's ground would be;
    // under the words drawn only. Neighbours of one colour on a line are
    // filled as one: every fill of a fraction of a pixel costs the raster
    // engine its rasteriser, and their shared edges would show as seams.
    struct Run {
        int line = -1;
        int from = 0;
        int to = 0;
        QRgb color = 0;
    } run;
    const auto fillRun = [&] {
        // Nothing gathered yet, as on the first call, or when no drawn word has a bar.
        if (run.line < 0)
            return;
        const QTextLine line = text.lineAt(run.line);
        const double x1 = line.cursorToX(run.from);
        const double x2 = line.cursorToX(run.to);
        painter.fillRect(flip.rect(QRectF(at.x() + std::min(x1, x2), at.y() + line.y(), std::abs(x2 - x1),
                                          line.height())),
                         QColor::fromRgba(run.color));
        run.line = -1;
    };
    for (const TextLook &stretch : looks) {
        if (!stretch.ground)
            continue;
        // Tested by hand because drawnWordOf would also drop the separators and leave gaps in the
        // bar between words.
        if (drawn) {
            const qsizetype word = wordOf(layout, stretch);
            if (word < 0 || word >= drawn->size() || !(*drawn)[word])
                continue;
        }
        const int end = stretch.start + stretch.length;
        for (int i = 0; i < text.lineCount(); ++i) {
            const QTextLine line = text.lineAt(i);
            const int from = std::max(stretch.start, line.textStart());
            const int to = std::min(end, line.textStart() + line.textLength());
            if (from >= to)
                continue;
            // Joined only where line, colour and position all carry on. A stretch that wraps is
            // filled as one part on each line, since its two ends lie in different rows.
            if (run.line == i && run.to == from && run.color == *stretch.ground) {
                run.to = to;
                continue;
            }
            fillRun();
            run = Run{i, from, to, *stretch.ground};
        }
    }
    fillRun();
}

// Draws the words marked in `drawn`, or all of them where it is null: first the bar, then the
// glyphs, so that the text lies on top. Small text goes through the kept images of stretches,
// large text through the shared glyph images.
void LiveGlyphs::paint(QPainter &painter, const ParagraphLayout &layout, const QList<DisplayWord> &words,
                       const ParagraphLook &look, QPointF at, double devicePixelRatio,
                       const QList<bool> *drawn, const FrameFlip &frameFlip)
{
    FrameFlip flip = frameFlip;
    // The ratio passed in wins over the flip's own, so that the bar, the stretch images and their
    // places agree on one ratio.
    flip.devicePixelRatio = devicePixelRatio;
    useRatio(devicePixelRatio);
    // Not merged: isSeparator needs the separators apart, and a word has to keep its start and
    // length, which are part of its key in the cache, while the colours around it change.
    const QList<TextLook> looks = textLooksOf(layout, words, look, layout.index, false);
    const QTextLayout &text = *layout.text;
    paintBar(painter, layout, looks, at, drawn, flip);
    if (drawnFromGlyphImages(layout, devicePixelRatio) && GlyphImageCache::drawsThrough(painter)) {
        paintGlyphRuns(painter, layout, looks, at, drawn, flip.mirrored ? flip.deviceWidth : 0);
        return;
    }
    const double opacity = painter.opacity();
    for (const TextLook &stretch : looks) {
        if (!drawnWordOf(layout, stretch, drawn))
            continue;
        // Not a copy, so that the flipped image made while drawing stays in the cache for the next
        // frame.
        Stretch *found = &stretchOf(text, stretch);
        if (found->image.isNull())
            continue;
        // The alpha that the cached image leaves out, on top of the painter's own opacity: an
        // alpha of 128 under an opacity of 0.5 draws at about 0.25. The painter's value is put
        // back after the loop.
        painter.setOpacity(opacity * qAlpha(stretch.color) / 255.0);
        drawFlippedDeviceImage(painter, at + found->origin, found->image, found->flipped, flip);
    }
    painter.setOpacity(opacity);
}

// The target's own format where it is one of the two that are kept, else RGB32, which also answers
// for a painter that has no engine. The device type has to be tested before the cast, as only an
// image may be read as one.
QImage::Format opaqueFormatFor(const QPainter &painter)
{
    const QPaintDevice *device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    if (device && device->devType() == QInternal::Image) {
        const QImage::Format format = static_cast<const QImage *>(device)->format();
        if (format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32)
            return format;
    }
    return QImage::Format_RGB32;
}

// Expects an image with a ratio of 1 on a painter scaled by `devicePixelRatio`. Undoing that scale
// lays one image pixel on one device pixel, and the rounding keeps it from falling between two:
// 10.3 at a ratio of 1.5 is 15.45 and goes to pixel 15.
void drawDeviceImage(QPainter &painter, QPointF at, const QImage &image, double devicePixelRatio)
{
    painter.save();
    painter.scale(1 / devicePixelRatio, 1 / devicePixelRatio);
    painter.drawImage(QPointF(std::round(at.x() * devicePixelRatio), std::round(at.y() * devicePixelRatio)),
                      image);
    painter.restore();
}

namespace {

// Where an image of device pixels placed at `at` goes in the frame `flip`
// describes: its mirror's place when the frame is mirrored.
QPointF placeThrough(const FrameFlip &flip, QPointF at, int imageWidth)
{
    if (!flip.mirrored)
        return at;
    // Rounded before it is mirrored, so that the mirrored place is the exact mirror of the plain
    // one. In a frame 1000 pixels wide at a ratio of 2, an image 300 pixels wide at 20 starts at
    // pixel 40, and mirrored at 1000 - 40 - 300 = 660, which is 330 in layout units.
    const int x = int(std::round(at.x() * flip.devicePixelRatio));
    return QPointF(double(flip.deviceWidth - x - imageWidth) / flip.devicePixelRatio, at.y());
}

} // namespace

void drawFlippedDeviceImage(QPainter &painter, QPointF at, const QImage &image, QImage &flipped,
                            const FrameFlip &flip)
{
    // Made on the first mirrored draw and kept in the caller's `flipped`. Whoever changes `image`
    // has to reset `flipped` as well, or the old picture goes on being drawn.
    if (flip.mirrored && flipped.isNull())
        flipped = image.mirrored(true, false);
    drawDeviceImage(painter, placeThrough(flip, at, image.width()), flip.mirrored ? flipped : image,
                    flip.devicePixelRatio);
}

// Draws only the parts of the image in `area`, and leaves the pixels around them to the caller. In
// place of a second copy, the image itself is turned when its state differs from the frame's, and
// `imageMirrored` records how it is now held; the two must be kept together.
void drawTurnedDeviceImage(QPainter &painter, QPointF at, QImage &image, bool &imageMirrored,
                           const QRegion &area, const FrameFlip &flip)
{
    if (imageMirrored != flip.mirrored) {
        image.mirror(true, false);
        imageMirrored = flip.mirrored;
    }
    const double devicePixelRatio = flip.devicePixelRatio;
    const QPointF place = placeThrough(flip, at, image.width());
    const QPointF origin(std::round(place.x() * devicePixelRatio), std::round(place.y() * devicePixelRatio));
    painter.save();
    painter.scale(1 / devicePixelRatio, 1 / devicePixelRatio);
    for (const QRect &part : area) {
        // `area` is in unmirrored pixels even when the image is held mirrored, so the part swaps
        // sides before it serves as both source and place.
        const QRect held = flip.mirrored
            ? QRect(image.width() - part.x() - part.width(), part.y(), part.width(), part.height())
            : part;
        painter.drawImage(origin + QPointF(held.topLeft()), image, held);
    }
    painter.restore();
}

// Prepares the glyph images a paragraph will need before it is drawn. `budget` is shared by all
// the runs, by reference; the first run that prepareRun turns down ends the walk with false, and
// the runs behind it are not looked at. A paragraph that uses no glyph images has nothing to
// prepare and is ready at once.
bool prepareParagraphGlyphs(const ParagraphLayout &layout, const QList<DisplayWord> &words,
                            const ParagraphLook &look, double devicePixelRatio, bool mirrored,
                            std::optional<QRect> rows, int &budget)
{
    if (!drawnFromGlyphImages(layout, devicePixelRatio))
        return true;
    // Every glyph in its stretch's colour, placed as the image places it:
    // the keys the drawing looks up, however it splits the text into runs.
    const QTextLayout &text = *layout.text;
    const QPointF at = -paragraphImageOrigin(layout);
    const QTransform toDevice = QTransform::fromScale(devicePixelRatio, devicePixelRatio);
    GlyphImageCache &glyphs = GlyphImageCache::shared();
    for (const TextLook &stretch : textLooksOf(layout, words, look, layout.index)) {
        for (const QGlyphRun &run : text.glyphRuns(stretch.start, stretch.length)) {
            if (!glyphs.prepareRun(run, at, stretch.color, toDevice, mirrored, rows, budget))
                return false;
        }
    }
    return true;
}

QPointF paragraphImageOrigin(const ParagraphLayout &layout)
{
    // Negative, as the image begins one overhang to the left of the text. Painting at minus this
    // origin puts the text back in its place inside the image.
    return QPointF(-overhangOf(layout), 0);
}

QSize paragraphImageSize(const ParagraphLayout &layout, double devicePixelRatio)
{
    // Room for the overhang on both sides: a text 600 wide with an overhang of 20 is 640, or 960
    // pixels at a ratio of 1.5. The height is at least 1, so that a paragraph without lines still
    // has an image.
    const double overhang = overhangOf(layout);
    const QSizeF size(layout.textWidth + 2 * overhang, std::max(1.0, layout.textHeight));
    return QSize(int(std::ceil(size.width() * devicePixelRatio)),
                 int(std::ceil(size.height() * devicePixelRatio)));
}

QImage paragraphImage(const ParagraphLayout &layout, const QList<DisplayWord> &words,
                      const ParagraphLook &look, double devicePixelRatio,
                      const std::optional<PixmapGround> &ground, bool mirrored)
{
    return paragraphImageRows(layout, words, look, devicePixelRatio, ground, mirrored, 0,
                              paragraphImageSize(layout, devicePixelRatio).height());
}

namespace {

// Draws rows of a paragraph's image from `top` into `image`, whose ratio is
// set to the drawing's: the ground, the bar, the text, mirrored across
// `mirrorWidth` where given; with `clip` (device pixels of `image`), only
// within it, the ground filled there first.
void drawParagraphRows(QImage &image, const ParagraphLayout &layout, const QList<DisplayWord> &words,
                       const ParagraphLook &look, double devicePixelRatio,
                       const std::optional<PixmapGround> &ground, int mirrorWidth, int top,
                       const QRegion *clip)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (clip) {
        // The clip is set here, before the translation below, as it is in pixels of this band and
        // not of the whole paragraph.
        fillUnder(painter, *clip, ground ? QColor::fromRgba(ground->color) : QColor(Qt::transparent),
                  devicePixelRatio, image.rect());
    }
    // Whole device rows up, so that every band holds the same pixels as
    // the image of the whole paragraph.
    painter.translate(0, -top / devicePixelRatio);
    if (ground && ground->bar)
        paintOptionalBar(painter,
                         FrameFlip{mirrorWidth > 0, mirrorWidth, devicePixelRatio}.rect(*ground->bar));
    paintParagraphText(painter, layout, words, look, -paragraphImageOrigin(layout), mirrorWidth);
}

} // namespace

QImage paragraphImageRows(const ParagraphLayout &layout, const QList<DisplayWord> &words,
                          const ParagraphLook &look, double devicePixelRatio,
                          const std::optional<PixmapGround> &ground, bool mirrored, int top, int height)
{
    // Opaque on an opaque ground, so that it is copied into the frame row by
    // row (into an RGB32 or ARGB32_Premultiplied target alike) instead of blended.
    QImage image = ImageBuffers::shared().image(
        QSize(paragraphImageSize(layout, devicePixelRatio).width(), std::max(1, height)),
        ground ? ground->format : QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(ground ? QColor::fromRgba(ground->color) : QColor(Qt::transparent));
    // Mirrored as it is drawn where the glyphs allow, else turned once drawn.
    const bool drawnMirrored = mirrored && drawnFromGlyphImages(layout, devicePixelRatio);
    // A width of 0 draws the image plain, for the turn below. Only one of the two may mirror, or
    // the text would come out the right way round again.
    drawParagraphRows(image, layout, words, look, devicePixelRatio, ground, drawnMirrored ? image.width() : 0,
                      top, nullptr);
    if (mirrored && !drawnMirrored)
        image.mirror(true, false);
    image.setDevicePixelRatio(1);
    return image;
}

void redrawParagraphImageRows(QImage &rows, const ParagraphLayout &layout, const QList<DisplayWord> &words,
                              const ParagraphLook &look, double devicePixelRatio,
                              const std::optional<PixmapGround> &ground, bool mirrored, int top,
                              const QRegion &changed)
{
    const QRegion clip = rowsClipOf(changed, rows, mirrored, top);
    // The change lies in other rows, and this band stays as it is.
    if (clip.isEmpty())
        return;
    rows.setDevicePixelRatio(devicePixelRatio);
    drawParagraphRows(rows, layout, words, look, devicePixelRatio, ground, mirrored ? rows.width() : 0, top,
                      &clip);
    rows.setDevicePixelRatio(1);
}

void paintOptionalBar(QPainter &painter, const QRectF &rect)
{
    painter.fillRect(rect, QColor::fromRgba(withOpacity(cuePillColor, 0.45)));
}

void paintCuePills(QPainter &painter, const QList<CuePillLayout> &pills, QPointF at, double opacity)
{
    painter.save();
    // Multiplied with the painter's opacity, so that pills inside something that fades do so with
    // it.
    painter.setOpacity(painter.opacity() * opacity);
    painter.translate(at);
    for (const CuePillLayout &pill : pills) {
        const QColor color = QColor::fromRgba(pill.color);
        // Half the height gives fully round ends, up to a radius of 100: a pill 30 high gets 15.
        const double radius = std::min(100.0, pill.rect.height() / 2);
        painter.setPen(QPen(QColor::fromRgba(withOpacity(pill.color, 0.55)), 1.2));
        painter.setBrush(QColor::fromRgba(withOpacity(pill.color, 0.18)));
        // Drawn in by 0.6, half the pen's width of 1.2, so that the outline stays within
        // pill.rect, the rectangle cuePillsImage measures its image by.
        painter.drawRoundedRect(pill.rect.adjusted(0.6, 0.6, -0.6, -0.6), radius, radius);
        if (pill.mark == CuePillLayout::Mark::sparkle) {
            paintVectorIcon(painter, standardGlyphPath(StandardGlyph::sparkle), pill.markRect.topLeft(),
                            pill.markRect.width(), color, iconGridStroke, false);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(pill.markRect);
        }
        // The label is drawn in the pen's colour, and by now the pen is the outline's or none,
        // depending on the mark.
        painter.setPen(color);
        painter.setBrush(Qt::NoBrush);
        if (pill.labelLayout)
            pill.labelLayout->draw(&painter, pill.labelPosition);
    }
    painter.restore();
}

// An image of the pills with its place in device pixels. `subPixel` is in device pixels too: it is
// the fraction by which the pills miss the pixel grid, drawn into the image so that the image
// itself can go on whole pixels. Without pills, or with empty ones, the result is empty.
CuePillsImage cuePillsImage(const QList<CuePillLayout> &pills, double devicePixelRatio, QPointF subPixel)
{
    QRectF area;
    for (const CuePillLayout &pill : pills)
        area |= pill.rect;
    if (area.isEmpty())
        return {};
    // A device pixel of room for the antialiased outline.
    const QRect device(QPoint(int(std::floor(area.left() * devicePixelRatio + subPixel.x())) - 1,
                              int(std::floor(area.top() * devicePixelRatio + subPixel.y())) - 1),
                       QPoint(int(std::ceil(area.right() * devicePixelRatio + subPixel.x())) + 1,
                              int(std::ceil(area.bottom() * devicePixelRatio + subPixel.y())) + 1));
    CuePillsImage made{QImage(device.size(), QImage::Format_ARGB32_Premultiplied), device.topLeft()};
    made.image.fill(Qt::transparent);
    {
        QPainter painter(&made.image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The image keeps a ratio of 1, so the scale is set by hand, after a translation in device
        // pixels; the other way round, the translation would be scaled as well. At a ratio of 2
        // and a subPixel of 0.3, a left edge of 10.4 falls at 21.1, the image starts at 20, and
        // the edge lies 1.1 pixels into it.
        painter.translate(subPixel - QPointF(device.topLeft()));
        painter.scale(devicePixelRatio, devicePixelRatio);
        // At full opacity, so that the same image serves for any opacity it is later drawn with.
        paintCuePills(painter, pills, QPointF(0, 0), 1.0);
    }
    return made;
}

} // namespace kestrovale
