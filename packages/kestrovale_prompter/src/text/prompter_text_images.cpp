// The images a prompter text keeps its paragraphs as: made (or brought up
// to a new head) in a frame where missing, and ahead of the frame that will
// draw them in the time between frames.
#include "text/image_buffers.h"
#include "text/ink_area.h"
#include "text/paragraph_painter.h"
#include "text/prompter_text_private.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace kestrovale {

namespace {

// Buffers kept ready for the images of the next paragraphs to come into
// view, and how much of their memory the time between frames touches at a
// time.
constexpr int readyBuffers = 2;
constexpr qsizetype touchedPerStep = 1024 * 1024;

// The work between frames goes in slices this long, each followed by a
// turn of the event loop, so that a frame falling due waits at most for one.
constexpr qint64 sliceNs = 2'000'000;
// Glyph images, and paragraphs' display words, made at a time within a
// slice, between looks at the clock.
constexpr int glyphsPerStep = 8;
constexpr int wordsPerStep = 32;

// Rows of a kept paragraph's image made at a time, where its text is
// large: a paragraph coming into view is made as far as it shows, a band
// each frame or two as it scrolls in, rather than all at once.
constexpr int bandRows = 256;

QList<bool> steadyOf(const QList<bool> &moving)
{
    QList<bool> steady(moving.size());
    std::transform(moving.cbegin(), moving.cend(), steady.begin(), [](bool m) { return !m; });
    return steady;
}

// `rect` less `hole`, as up to four rectangles.
QList<QRectF> outsideOf(const QRectF &rect, const QRectF &hole)
{
    const QRectF common = rect & hole;
    if (common.isEmpty())
        return {rect};
    QList<QRectF> parts;
    if (rect.top() < common.top())
        parts.append(QRectF(rect.left(), rect.top(), rect.width(), common.top() - rect.top()));
    if (common.bottom() < rect.bottom())
        parts.append(QRectF(rect.left(), common.bottom(), rect.width(), rect.bottom() - common.bottom()));
    if (rect.left() < common.left())
        parts.append(QRectF(rect.left(), common.top(), common.left() - rect.left(), common.height()));
    if (common.right() < rect.right())
        parts.append(QRectF(common.right(), common.top(), rect.right() - common.right(), common.height()));
    return parts;
}

// The device pixels an image of device pixels covers with its top left at
// `at` (logical), placed as `drawDeviceImage` places it.
QRect deviceRectOf(QPointF at, QSize imageSize, double devicePixelRatio)
{
    return QRect(QPoint(int(std::lround(at.x() * devicePixelRatio)),
                        int(std::lround(at.y() * devicePixelRatio))),
                 imageSize);
}

} // namespace

// A slice of the time between frames: images are made while it lasts, and
// what it leaves waits for the next.
class PrompterText::Private::Slice
{
public:
    Slice() { m_started.start(); }
    /// Its time is up, once it has done some work: every slice moves the
    /// work on, however slow the machine.
    bool over() const { return m_worked && m_started.nsecsElapsed() >= sliceNs; }
    void worked() { m_worked = true; }
    void leaveTheRest() { m_leftSome = true; }
    bool leftSome() const { return m_leftSome; }

private:
    QElapsedTimer m_started;
    bool m_worked = false;
    bool m_leftSome = false;
};

QPointF PrompterText::Private::textAt(const ParagraphLayout &layout, double drawnOffset,
                                      double devicePixelRatio) const
{
    const double left = columnInsets(view).left();
    return QPointF(std::round((left + layout.textLeft) * devicePixelRatio) / devicePixelRatio,
                   std::round((layout.textTop() - drawnOffset) * devicePixelRatio) / devicePixelRatio);
}

QRectF PrompterText::Private::barOf(const ParagraphLayout &layout, double drawnOffset) const
{
    return QRectF(columnInsets(view).left(), layout.pillsTop() - drawnOffset, 3,
                  layout.textTop() + layout.textHeight - layout.pillsTop());
}

std::optional<PrompterText::Private::KeptArea> PrompterText::Private::keepParagraph(
    int p, const ViewPlace &place, bool fast, Slice *slice) const
{
    const double devicePixelRatio = place.flip.devicePixelRatio;
    const bool opaque = groundIsOpaque();
    const QRgb ground = inputs.groundColor;
    // A live glow or karaoke paragraph on an opaque ground is kept too,
    // as the image of its steady words: only the fading ones (and the
    // bar) are drawn each frame. One with no steady word (every word
    // fading after a seek) has nothing to keep.
    const bool live = textIsLive(p);
    const QList<bool> moving = live ? movingWords(p) : QList<bool>();
    if (live
        && (!(opaque
              && (inputs.readingMode == ReadingMode::glow || inputs.readingMode == ReadingMode::karaoke))
            || !moving.contains(false))) {
        cache.remove(p);
        return std::nullopt;
    }
    const ParagraphLayout &layout = model.paragraph(p);
    const QList<DisplayWord> &words = model.words(p);
    const QPointF at = textAt(layout, place.drawnOffset, devicePixelRatio) + paragraphImageOrigin(layout);
    const LookKey key = [&] {
        LookKey k = lookOf(p);
        k.devicePixelRatio = devicePixelRatio;
        k.ground = opaque ? ground : 0;
        k.live = live;
        if (live && inputs.readingMode == ReadingMode::karaoke) {
            // The bar's strength changes every frame, but only on the
            // lines drawn over the image.
            k.barLine = -1;
            k.barAlpha = 0;
            k.fadingLines = {karaoke.current().paragraph == p ? karaoke.current().line : -1,
                             karaoke.previous().paragraph == p ? karaoke.previous().line : -1};
        }
        k.format = opaque ? int(place.opaqueFormat) : 0;
        return k;
    }();
    auto found = cache.find(p);
    std::optional<PixmapGround> under;
    if (opaque) {
        under = PixmapGround{ground, std::nullopt, place.opaqueFormat};
        if (layout.optional)
            under->bar = barOf(layout, place.drawnOffset).translated(-at);
    }
    // Between frames an image is made only once its glyphs are, a few at a
    // time, and memory touched for it, while the slice lasts: each of them
    // takes milliseconds for a paragraph of large type at a ratio of 2.
    const auto readyToMake = [&](const ParagraphLook &look, bool mirrored, QRect rows) {
        if (!slice)
            return true;
        const qsizetype bytes = qsizetype(rows.width()) * rows.height() * 4;
        bool glyphs = false;
        while (!slice->over()) {
            int budget = glyphsPerStep;
            glyphs = glyphs
                || prepareParagraphGlyphs(layout, words, look, devicePixelRatio, mirrored, rows, budget);
            const bool memory = glyphs && ImageBuffers::shared().prepare(bytes, 1, touchedPerStep);
            if (memory)
                return true;
            slice->worked();
        }
        slice->leaveTheRest();
        return false;
    };
    const bool large = drawnFromGlyphImages(layout, devicePixelRatio);
    if (found != cache.end() && (live || large) && !(found->key == key)
        && key.onlyTheHeadMovedFrom(found->key)) {
        // The head moved on within the paragraph: its bands are drawn again
        // only where a word's look changed (or, live, where a word started
        // or stopped fading), a word or two rather than the paragraph.
        const ParagraphLook look = paragraphLook(p);
        QList<TextLook> looks = textLooksOf(layout, words, look, p, false);
        const QList<bool> steadyBefore = steadyOf(found->moving);
        const QList<bool> steadyNow = steadyOf(moving);
        if (const auto changed = changedTextArea(layout, found->looks, looks, devicePixelRatio,
                                                 live ? &steadyBefore : nullptr,
                                                 live ? &steadyNow : nullptr)) {
            for (auto band = found->bands.begin(); band != found->bands.end(); ++band) {
                // What is drawn again may hold ink where there was none.
                band->ink += changed->translated(0, -band.key()) & band->image.rect();
                if (live) {
                    liveGlyphs[p].redrawSteadyRows(band->image, layout, words, look, devicePixelRatio, *under,
                                                   steadyNow, band->mirrored, band.key(), *changed);
                } else {
                    redrawParagraphImageRows(band->image, layout, words, look, devicePixelRatio, under,
                                             band->mirrored, band.key(), *changed);
                }
            }
            found->key = key;
            found->looks = std::move(looks);
            found->moving = moving;
        }
    }
    if (found != cache.end() && large && !(found->key == key) && key.onlyTheWordsLooksMovedFrom(found->key)) {
        // The karaoke bar moved to another line, or the paragraph turned live
        // or steady: only the rows of the lines whose words look otherwise
        // (or are left out, or drawn again) are drawn again, whole rows, so
        // that no clip cuts through a bar; not the paragraph's every band
        // in one frame. A live paragraph's bands and the others' draw the
        // same words alike.
        const ParagraphLook look = paragraphLook(p);
        const QList<TextLook> looks = textLooksOf(layout, words, look, p, false);
        const QList<bool> steadyBefore = steadyOf(found->moving);
        const QList<bool> steadyNow = steadyOf(moving);
        if (const auto changed = changedLineRows(layout, found->looks, looks, devicePixelRatio,
                                                 found->key.live ? &steadyBefore : nullptr,
                                                 live ? &steadyNow : nullptr)) {
            const int width = paragraphImageSize(layout, devicePixelRatio).width();
            QRegion rows;
            for (const auto &[from, to] : *changed)
                rows += QRect(0, from, width, to - from);
            for (auto band = found->bands.begin(); band != found->bands.end(); ++band) {
                band->ink += rows.translated(0, -band.key()) & band->image.rect();
                if (live) {
                    liveGlyphs[p].redrawSteadyRows(band->image, layout, words, look, devicePixelRatio, *under,
                                                   steadyNow, band->mirrored, band.key(), rows);
                } else {
                    redrawParagraphImageRows(band->image, layout, words, look, devicePixelRatio, under,
                                             band->mirrored, band.key(), rows);
                }
            }
            found->key = key;
            found->looks = looks;
            found->moving = moving;
        }
    }
    if (found == cache.end() || !(found->key == key)) {
        CachedParagraph entry{.key = key, .moving = moving};
        if (live || large)
            entry.looks = textLooksOf(layout, words, paragraphLook(p), p, false);
        found = cache.insert(p, std::move(entry));
    }
    // The bands in view, each made (the way round the frame wants it)
    // when it first shows.
    const QSize whole = paragraphImageSize(layout, devicePixelRatio);
    const int rowsPerBand = large ? bandRows : whole.height();
    const int top = int(std::lround(at.y() * devicePixelRatio));
    const int frameRows = devicePixelsOf(place.size, devicePixelRatio).height();
    // The rows in view, from the start of the band they begin in; none
    // where only the paragraph's pills or spacing show.
    KeptArea area;
    const int shownFrom = std::clamp(-top, 0, whole.height());
    const int shownTo = std::clamp(frameRows - top, 0, whole.height());
    if (shownFrom < shownTo) {
        area.fromRow = shownFrom / rowsPerBand * rowsPerBand;
        area.toRow = shownTo;
    }
    if (fast) {
        // Nor will the bands that left the view.
        for (auto band = found->bands.begin(); band != found->bands.end();) {
            if (band.key() < area.fromRow || band.key() >= area.toRow)
                band = found->bands.erase(band);
            else
                ++band;
        }
    }
    const bool mirrored = place.flip.mirrored;
    for (int row = area.fromRow; row < area.toRow; row += rowsPerBand) {
        const int height = std::min(rowsPerBand, whole.height() - row);
        auto band = found->bands.find(row);
        if (band == found->bands.end()) {
            const ParagraphLook look = paragraphLook(p);
            if (!readyToMake(look, mirrored, QRect(0, row, whole.width(), height)))
                break;
            // A live paragraph's bands hold its steady words, those of the
            // others all of them.
            QImage rows = live
                ? liveGlyphs[p].steadyImageRows(layout, words, look, devicePixelRatio, *under,
                                                steadyOf(found->moving), mirrored, row, height)
                : paragraphImageRows(layout, words, look, devicePixelRatio, under, mirrored, row, height);
            const QRegion ink = inkAreaOf(rows, opaque ? ground : 0, mirrored);
            band = found->bands.insert(row, ImageBand{std::move(rows), mirrored, ink});
            if (slice)
                slice->worked();
        }
        area.rect |= QRectF(at + QPointF(0, row / devicePixelRatio),
                            QSizeF(band->image.size()) / devicePixelRatio);
        largestKeptImage = std::max(largestKeptImage, band->image.sizeInBytes());
    }
    return area;
}

QRegion PrompterText::Private::paintParagraphs(QPainter &painter, QSizeF size, double drawnOffset,
                                               double devicePixelRatio, int first, int last,
                                               const FrameFlip &flip) const
{
    const double left = columnInsets(view).left();
    const bool opaque = groundIsOpaque();
    const QRgb ground = inputs.groundColor;
    const ViewPlace place{drawnOffset, size, flip, opaqueFormatFor(painter)};
    // Forget what has scrolled more than a view away, whatever the size of
    // the type, before this frame makes any image: images of large type at a
    // ratio of 2 run to megabytes a band, and those let go here are the
    // pixels the paragraphs coming into view are made on, rather than fresh
    // memory. In a fast chase (more than a quarter of the view since the last
    // frame) the text will not come back soon: all but the view's own go.
    const bool fast = lastDrawnOffset && std::abs(drawnOffset - *lastDrawnOffset) > size.height() / 4;
    // A step of more than a view is a jump, which the next frame does not
    // repeat; a chase moves less.
    lastStep = lastDrawnOffset && std::abs(drawnOffset - *lastDrawnOffset) < size.height()
        ? drawnOffset - *lastDrawnOffset
        : 0;
    lastDrawnOffset = drawnOffset;
    lastPlace = place;
    const auto [keptFirst, keptLast] = model.visibleParagraphs(drawnOffset - size.height(),
                                                               drawnOffset + 2 * size.height());
    const auto forgetFarFrom = [](auto &images, int from, int to) {
        for (auto it = images.begin(); it != images.end();) {
            if (it.key() < from || it.key() >= to)
                it = images.erase(it);
            else
                ++it;
        }
    };
    forgetFarFrom(cache, fast ? first : keptFirst, fast ? last : keptLast);
    forgetFarFrom(liveGlyphs, keptFirst, keptLast);
    forgetFarFrom(pillImages, keptFirst, keptLast);
    // The kept paragraphs' images, made again where their look changed.
    QHash<int, KeptArea> kept;
    largestKeptImage = 0;
    for (int p = first; p < last; ++p) {
        if (const auto area = keepParagraph(p, place, fast, nullptr))
            kept.insert(p, *area);
    }
    // The device pixels of the frame (unmirrored) drawn in other than the ground.
    QRegion inked;
    const auto drawBands = [&](CachedParagraph &entry, QPointF at, const KeptArea &area) {
        for (auto band = entry.bands.lowerBound(area.fromRow);
             band != entry.bands.end() && band.key() < area.toRow; ++band) {
            const QPointF bandAt = at + QPointF(0, band.key() / devicePixelRatio);
            drawTurnedDeviceImage(painter, bandAt, band->image, band->mirrored, band->ink, flip);
            inked += band->ink.translated(
                deviceRectOf(bandAt, band->image.size(), devicePixelRatio).topLeft());
        }
    };
    const auto inkedAt = [&](const QRectF &logical) {
        inked += QRectF(logical.topLeft() * devicePixelRatio, logical.size() * devicePixelRatio)
                     .toAlignedRect();
    };
    if (opaque) {
        // Opaque images are copied, not blended, where they hold ink, and
        // the ground is filled where none does: at a ratio of 2 every
        // full-screen pass costs milliseconds.
        QRegion uncovered(QRect(QPoint(0, 0), devicePixelsOf(size, devicePixelRatio)));
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            CachedParagraph &entry = cache[it.key()];
            const ParagraphLayout &layout = model.paragraph(it.key());
            const QPointF at = textAt(layout, drawnOffset, devicePixelRatio) + paragraphImageOrigin(layout);
            drawBands(entry, at, it.value());
        }
        uncovered -= inked;
        painter.scale(1 / devicePixelRatio, 1 / devicePixelRatio);
        for (const QRect &rect : uncovered)
            painter.fillRect(flip.deviceRect(rect), QColor::fromRgba(ground));
        painter.restore();
    }
    for (int p = first; p < last; ++p) {
        const ParagraphLayout &layout = model.paragraph(p);
        const double x = left + layout.textLeft;
        const QPointF textAtHere = textAt(layout, drawnOffset, devicePixelRatio);
        const auto keptAt = kept.constFind(p);
        if (layout.optional) {
            // Where an opaque image lies, the bar is already in it.
            const QRectF bar = barOf(layout, drawnOffset);
            const QList<QRectF> pieces = opaque && keptAt != kept.cend() ? outsideOf(bar, keptAt->rect)
                                                                         : QList<QRectF>{bar};
            for (const QRectF &piece : pieces) {
                paintOptionalBar(painter, flip.rect(piece));
                inkedAt(piece);
            }
        }
        if (!layout.pills.isEmpty()) {
            const double opacity = markerOpacities.value(p, 0.0);
            if (opacity > 0) {
                paintPills(painter, p, QPointF(x, layout.pillsTop() - drawnOffset), opacity, flip);
                // A device pixel above for the outline's edge.
                inkedAt(QRectF(0, layout.pillsTop() - drawnOffset - 1 / devicePixelRatio, size.width(),
                               layout.pillsHeight + 1 / devicePixelRatio));
            }
        }
        // Words drawn on every frame: the rows of the paragraph's text, whole,
        // with room for glyphs that reach past its lines.
        const double reach = -paragraphImageOrigin(layout).x();
        const QRectF textRows(0, textAtHere.y() - reach, size.width(), layout.textHeight + 2 * reach);
        if (keptAt == kept.cend()) {
            liveGlyphs[p].paint(painter, layout, model.words(p), paragraphLook(p), textAtHere,
                                devicePixelRatio, nullptr, flip);
            inkedAt(textRows);
        } else if (const auto entry = cache.find(p); entry->key.live) {
            if (entry->moving.contains(true)) {
                liveGlyphs[p].paint(painter, layout, model.words(p), paragraphLook(p), textAtHere,
                                    devicePixelRatio, &entry->moving, flip);
                inkedAt(textRows);
            }
        } else if (!opaque) {
            drawBands(*entry, textAtHere + paragraphImageOrigin(layout), *keptAt);
        }
    }
    // What the next frame needs, and memory for it, is made after this one.
    prepareBetweenFrames();
    QRegion inkedAsHeld;
    for (const QRect &rect : inked)
        inkedAsHeld += flip.deviceRect(rect);
    return inkedAsHeld;
}

PrompterText::Private::CachedPills &PrompterText::Private::pillsImageOf(int paragraph, QPointF at,
                                                                        double devicePixelRatio) const
{
    // In eighths of a device pixel, so that rounding as the text scrolls
    // does not make the image again.
    const QPoint eighths = (at * devicePixelRatio * 8).toPoint();
    const QPoint whole(eighths.x() >> 3, eighths.y() >> 3);
    const QPointF subPixel = QPointF(eighths - whole * 8) / 8;
    auto found = pillImages.find(paragraph);
    if (found == pillImages.end() || found->devicePixelRatio != devicePixelRatio
        || found->subPixel != subPixel) {
        found = pillImages.insert(paragraph,
                                  CachedPills{devicePixelRatio, subPixel,
                                              cuePillsImage(model.paragraph(paragraph).pills,
                                                            devicePixelRatio, subPixel)});
    }
    return *found;
}

void PrompterText::Private::paintPills(QPainter &painter, int paragraph, QPointF at, double opacity,
                                       const FrameFlip &flip) const
{
    const double devicePixelRatio = flip.devicePixelRatio;
    CachedPills &pills = pillsImageOf(paragraph, at, devicePixelRatio);
    if (pills.pills.image.isNull())
        return;
    // The whole device pixels its image was made past (see `pillsImageOf`).
    const QPoint eighths = (at * devicePixelRatio * 8).toPoint();
    const QPoint whole(eighths.x() >> 3, eighths.y() >> 3);
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    drawFlippedDeviceImage(painter, QPointF(whole + pills.pills.offset) / devicePixelRatio, pills.pills.image,
                           pills.flipped, flip);
    painter.restore();
}

void PrompterText::Private::prepareBetweenFrames() const
{
    if (preparing || !lastPlace || !view->isVisible())
        return;
    preparing = true;
    betweenFrames.start();
}

void PrompterText::Private::runBetweenFrames() const
{
    if (prepareSlice())
        betweenFrames.start();
    else
        preparing = false;
}

bool PrompterText::Private::prepareSlice() const
{
    if (!lastPlace || !view->isVisible() || model.paragraphCount() == 0)
        return false;
    Slice slice;
    // As a frame would find them: inputs that changed since drop the images.
    ensureLayout();
    ViewPlace next = *lastPlace;
    const double devicePixelRatio = next.flip.devicePixelRatio;
    // Where the next frame will draw if the text moves on as it did, with a
    // tenth of the step to spare either way; at a read's opening, the view
    // it opens on.
    const double step = opening ? 0.0 : lastStep;
    const double spare = std::abs(step) / 10;
    next.drawnOffset = std::round((offset + step - spare) * devicePixelRatio) / devicePixelRatio;
    next.size.setHeight(next.size.height() + 2 * spare);
    // Laid out as the frame would lay it out; what that moves above the
    // reading line moves the offset, and the next slice starts again.
    model.layOutBetween(next.drawnOffset, next.drawnOffset + next.size.height());
    if (followShift())
        return true;
    const auto [first, last] = model.visibleParagraphs(next.drawnOffset,
                                                       next.drawnOffset + next.size.height());
    const double left = columnInsets(view).left();
    for (int p = first; p < last && !slice.leftSome(); ++p) {
        if (slice.over()) {
            slice.leaveTheRest();
            break;
        }
        keepParagraph(p, next, false, &slice);
        const ParagraphLayout &layout = model.paragraph(p);
        if (!layout.pills.isEmpty() && !slice.leftSome())
            pillsImageOf(p, QPointF(left + layout.textLeft, layout.pillsTop() - next.drawnOffset),
                         devicePixelRatio);
    }
    if (slice.leftSome())
        return true;
    if (opening) {
        // The first view is ready: it shows at once.
        opening = false;
        view->repaint();
    }
    const auto stepsUntilReady = [&slice](const auto &work) {
        bool ready = work();
        slice.worked();
        while (!ready && !slice.over())
            ready = work();
        return ready;
    };
    if (!stepsUntilReady([&] {
            return ImageBuffers::shared().prepare(largestKeptImage, readyBuffers, touchedPerStep);
        }))
        return true;
    // Then the display words of the paragraphs not laid out yet, which a
    // scrub's sentence starts need.
    return !stepsUntilReady([&] { return model.prepareWords(wordsPerStep); });
}

} // namespace kestrovale
