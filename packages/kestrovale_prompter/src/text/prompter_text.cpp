#include "kestrovale/prompter/prompter_text.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/icons/standard_glyph.h"
#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/layout/cutout_safe_insets.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/design/tokens/text_scale.h"
#include "kestrovale/prompter/prompter_mirror.h"
#include "kestrovale/prompter/prompter_text_scrolling.h"
#include "kestrovale/engine/detach.h"
#include "text/image_buffers.h"
#include "text/paragraph_painter.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QHash>
#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <QRegion>
#include <QTextLayout>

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
// How long a read just opened may show only the ground while the images of
// its first view are made, before frames make what is missing themselves.
constexpr double openingLimitMs = 150;

// How a paragraph that does not change from frame to frame looks: when this
// is equal, its image is still right.
struct LookKey {
    quint64 generation = 0;
    double devicePixelRatio = 1;
    ReadingMode mode = ReadingMode::glow;
    QRgb text = 0;
    QRgb fill = 0;
    QRgb ink = 0;
    int passedCount = 0;
    int brightCount = 0;
    int barLine = -1;
    double barAlpha = 0;
    QRgb ground = 0;   ///< what an opaque image is composed on; 0 for a transparent one
    int format = 0;    ///< the opaque image's format
    bool live = false; ///< the steady words of a live paragraph, the moving ones left out
    std::pair<int, int> fadingLines{-1, -1}; ///< of a live karaoke paragraph: the lines left out
    friend bool operator==(const LookKey &, const LookKey &) = default;
};

// Whether two looks of a live paragraph differ only in where the head is.
bool onlyTheHeadMoved(LookKey before, const LookKey &after)
{
    before.passedCount = after.passedCount;
    before.brightCount = after.brightCount;
    return before == after;
}

QList<bool> steadyOf(const QList<bool> &moving)
{
    QList<bool> steady(moving.size());
    std::transform(moving.cbegin(), moving.cend(), steady.begin(), [](bool m) { return !m; });
    return steady;
}

struct CachedPills {
    double devicePixelRatio = 0;
    QPointF subPixel;
    CuePillsImage pills;
    QImage flipped; ///< the image's mirror, once a mirrored frame needs it
};

// Rows of a kept paragraph's image made at a time, where its text is
// large: a paragraph coming into view is made as far as it shows, a band
// each frame or two as it scrolls in, rather than all at once.
constexpr int bandRows = 256;

// A band of a kept paragraph's image, turned in place for a mirrored frame.
struct ImageBand {
    QImage image; ///< in device pixels
    bool mirrored = false;
};

struct CachedParagraph {
    LookKey key;
    /// A live paragraph's words left out of its image, drawn over it on
    /// every frame.
    QList<bool> moving;
    /// The paragraph's image (a live one's of its steady words), in bands of
    /// rows by their first row.
    QMap<int, ImageBand> bands;
    /// How its stretches looked in the images (a live paragraph's, or the
    /// bands of large type), to bring them up to a new head.
    QList<TextLook> looks;
};

// What a frame draws of a kept paragraph: where, and which of its bands.
struct KeptArea {
    QRectF rect; ///< logical; empty where none of it shows
    int fromRow = 0;
    int toRow = 0;
};

// Where a frame draws, or where the next one will: what kept images are
// made for.
struct ViewPlace {
    double drawnOffset = 0;
    QSizeF size;
    FrameFlip flip; ///< the ratio too
    QImage::Format opaqueFormat = QImage::Format_RGB32;
};

// A slice of the time between frames: images are made while it lasts, and
// what it leaves waits for the next.
class Slice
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

} // namespace

struct PrompterText::Private {
    PrompterText *view = nullptr;
    PrompterTextInputs inputs;
    mutable PrompterLayoutModel model;
    mutable quint64 seenGeneration = ~quint64(0);
    /// Moved by the layout (and only by it) when estimated paragraphs above
    /// the reading line get their real heights.
    mutable double offset = 0;
    /// Where the last frame was drawn, to tell a fast chase, and how far
    /// it had moved since the one before.
    mutable std::optional<double> lastDrawnOffset;
    mutable double lastStep = 0;
    /// The last frame's place, for the work between frames.
    mutable std::optional<ViewPlace> lastPlace;
    /// The largest kept image of the last frame: buffers of its size are
    /// made ready between frames.
    mutable qsizetype largestKeptImage = 0;
    /// The images of the next frame are being made between frames.
    mutable bool preparing = false;
    /// A read just opened (a script in a text that had none): until the
    /// images of its first view are made, frames show the ground.
    mutable bool opening = false;
    double openedAtMs = 0;
    /// The last paint showed the ground for a read opening.
    mutable bool groundShownForOpening = false;
    /// What the layout moved the offset by since the scrolling last asked.
    mutable double shiftForScroller = 0;
    double nowMs = 0;
    PassedTimes passed;
    mutable KaraokeLine karaoke;
    bool created = false;
    mutable bool karaokeStale = true; ///< the head or the layout moved since the bar was placed
    QHash<int, double> markerOpacities;
    QList<int> pillParagraphs;
    mutable int brightHead = -1;
    mutable int brightEndValue = 0;
    mutable QHash<int, CachedParagraph> cache;
    mutable QHash<int, LiveGlyphs> liveGlyphs;
    mutable QHash<int, CachedPills> pillImages;
    mutable QImage focusLayer;

    int head() const
    {
        return ReadingModes::head(inputs.lastToken, inputs.highlightLead, inputs.readingMode);
    }

    int brightEnd() const
    {
        const int h = head();
        if (h != brightHead) {
            brightHead = h;
            brightEndValue = ReadingModes::brightEnd(model.script(), h);
        }
        return brightEndValue;
    }

    /// Lays out the whole text, or with `whole` false only what painting
    /// needs now: the head's paragraph and its neighbours, and the
    /// paragraphs in view.
    void ensureLayout(bool whole = false) const;
    /// Takes up the layout's shift in the offset.
    bool followShift() const;
    void refreshKaraokeLine() const;
    bool isLive(int paragraph) const;
    bool textIsLive(int paragraph) const;
    std::optional<QList<int>> barLines(int paragraph) const;
    LookKey lookOf(int paragraph) const;
    /// The words of a live paragraph whose look changes from frame to frame
    /// now: in glow the passed ones still fading (until the head moves, no
    /// other word starts to), in karaoke those on the lines the bar fades on
    /// and off.
    QList<bool> movingWords(int paragraph) const;
    ParagraphLook paragraphLook(int paragraph) const;
    /// With `mayWait`, a read just opened shows the ground until the images
    /// of its first view are made.
    void paint(QPainter &painter, QSizeF size, double devicePixelRatio, bool mayWait) const;
    /// Draws a paragraph's cue pills, their area's top left at `at`, from
    /// an image made once.
    void paintPills(QPainter &painter, int paragraph, QPointF at, double opacity,
                    const FrameFlip &flip) const;
    /// The image of a paragraph's cue pills with their area's top left at
    /// `at`, made where missing.
    CachedPills &pillsImageOf(int paragraph, QPointF at, double devicePixelRatio) const;
    void paintFrame(QPainter &painter, QSizeF size, const FrameFlip &flip, bool mayWait) const;
    /// Where a paragraph's text goes in a frame drawn at `drawnOffset`: on
    /// whole device pixels, so that live and kept paragraphs draw alike.
    QPointF textAt(const ParagraphLayout &layout, double drawnOffset, double devicePixelRatio) const;
    /// An optional paragraph's bar in a frame drawn at `drawnOffset`.
    QRectF barOf(const ParagraphLayout &layout, double drawnOffset) const;
    /// Brings a paragraph's kept images up to its look and makes those of
    /// its rows that `place` shows: in a frame all of them (letting go, in a
    /// `fast` chase, of the bands that left the view), between frames as
    /// many as `slice` has time for, each after its glyphs. Gives what a
    /// frame draws from them, or nothing for a paragraph drawn whole on
    /// every frame.
    std::optional<KeptArea> keepParagraph(int p, const ViewPlace &place, bool fast, Slice *slice) const;
    /// Makes, in a slice of the time between frames, images the next frame
    /// will draw (at the offset the text moves on to, or the view a read
    /// opens on), then memory for later ones; true while some work is left.
    bool prepareSlice() const;
    /// Starts the work between frames, when it is not under way.
    void prepareBetweenFrames() const;
    static QCoro::Task<> runBetweenFrames(QPointer<PrompterText> text);
    void paintParagraphs(QPainter &painter, QSizeF size, double drawnOffset, double devicePixelRatio,
                         int first, int last, const FrameFlip &flip) const;
    void veilOutsideTheFocusBand(QPainter &painter, QSizeF size, double devicePixelRatio) const;
    bool groundIsOpaque() const { return qAlpha(inputs.groundColor) == 255; }
};

bool PrompterText::Private::followShift() const
{
    const double shift = model.takeScrollShift();
    if (shift == 0)
        return false;
    offset += shift;
    shiftForScroller += shift;
    model.setScrollAnchor(offset + model.topPadding());
    return true;
}

void PrompterText::Private::ensureLayout(bool whole) const
{
    PrompterTextStyle style;
    style.font = view->font();
    style.fontScale = inputs.fontScale;
    style.largeTextFrom = inputs.largeTextFrom;
    style.textScaling = TextScale::factor();
    style.readingMode = inputs.readingMode;
    style.direction = view->layoutDirection();
    model.setStyle(style);
    model.setGeometry(PrompterLayoutGeometry{QSizeF(view->size()), columnInsets(view), inputs.readingLine});
    // The reading line stays still while estimates give way to real heights.
    model.setScrollAnchor(offset + model.topPadding());
    if (whole) {
        model.layOut();
    } else if (model.paragraphCount() > 0) {
        if (inputs.lastToken) {
            const int p = model.paragraphOfToken(head());
            for (int q = std::max(0, p - 1); q <= std::min(model.paragraphCount() - 1, p + 1); ++q)
                model.layOutParagraph(q);
        }
        followShift();
        const double viewHeight = view->height();
        model.layOutBetween(offset, offset + viewHeight);
    }
    followShift();
    if (model.layoutGeneration() != seenGeneration) {
        seenGeneration = model.layoutGeneration();
        cache.clear();
        liveGlyphs.clear();
        pillImages.clear();
        karaokeStale = true;
    }
    if (karaokeStale) {
        karaokeStale = false;
        refreshKaraokeLine();
    }
}

void PrompterText::Private::refreshKaraokeLine() const
{
    if (inputs.readingMode != ReadingMode::karaoke)
        return;
    const auto token = ReadingModes::firstSpokenFrom(model.script(), head());
    if (!token)
        return;
    const int paragraph = model.paragraphOfToken(*token);
    const auto word = model.wordOfToken(paragraph, *token);
    const auto lines = model.linesOf(paragraph);
    if (!word || !lines)
        return;
    karaoke.moveTo(KaraokeLine::Place{paragraph, (*lines)[*word]}, nowMs);
}

bool PrompterText::Private::isLive(int paragraph) const
{
    const QList<TokenizedScript::Paragraph> &paragraphs = model.script().paragraphs();
    if (paragraph < 0 || paragraph >= paragraphs.size())
        return false;
    const TokenizedScript::Paragraph &source = paragraphs[paragraph];
    return source.reader || source.inlineCue || textIsLive(paragraph);
}

// Pills change from frame to frame, but their paragraph's words may not:
// those are still drawn from a kept image.
bool PrompterText::Private::textIsLive(int paragraph) const
{
    const TokenizedScript::Paragraph &source = model.script().paragraphs()[paragraph];
    if (inputs.readingMode == ReadingMode::karaoke && karaoke.fading(nowMs)
        && (paragraph == karaoke.current().paragraph || paragraph == karaoke.previous().paragraph))
        return true;
    if (inputs.readingMode == ReadingMode::glow && source.tokenCount > 0) {
        const int h = head();
        return h >= source.firstToken
            && h - ReadingModes::passedMemory < source.firstToken + source.tokenCount;
    }
    return false;
}

std::optional<QList<int>> PrompterText::Private::barLines(int paragraph) const
{
    if (inputs.readingMode != ReadingMode::karaoke)
        return std::nullopt;
    if (paragraph != karaoke.current().paragraph && paragraph != karaoke.previous().paragraph)
        return std::nullopt;
    return model.linesOf(paragraph);
}

ParagraphLook PrompterText::Private::paragraphLook(int paragraph) const
{
    ParagraphLook look;
    look.mode = inputs.readingMode;
    look.textColor = inputs.textColor;
    look.fillColor = inputs.fillColor;
    look.inkColor = inputs.inkColor;
    look.head = head();
    look.brightEnd = brightEnd();
    look.nowMs = nowMs;
    look.passed = &passed;
    look.karaoke = &karaoke;
    look.lines = barLines(paragraph);
    return look;
}

LookKey PrompterText::Private::lookOf(int paragraph) const
{
    const TokenizedScript::Paragraph &source = model.script().paragraphs()[paragraph];
    LookKey key;
    key.generation = model.layoutGeneration();
    key.mode = inputs.readingMode;
    key.text = inputs.textColor;
    key.fill = inputs.fillColor;
    key.ink = inputs.inkColor;
    // The words' looks depend on the head only through how many of them are
    // passed and how many shine, and in some modes not even on that: focus
    // keeps its images as the reader moves on.
    const ReadingModes::HeadDependence depends = ReadingModes::headDependence(inputs.readingMode);
    if (depends.passed)
        key.passedCount = std::clamp(head() - source.firstToken, -1, source.tokenCount + 1);
    if (depends.bright)
        key.brightCount = std::clamp(brightEnd() - source.firstToken, -1, source.tokenCount + 1);
    if (const auto lines = barLines(paragraph)) {
        for (const int line : *lines) {
            const double alpha = karaoke.barAlpha(paragraph, line, nowMs);
            if (alpha > 0) {
                key.barLine = line;
                key.barAlpha = alpha;
                break;
            }
        }
    }
    return key;
}

QList<bool> PrompterText::Private::movingWords(int paragraph) const
{
    const QList<DisplayWord> &words = model.words(paragraph);
    QList<bool> moving(words.size(), false);
    if (inputs.readingMode == ReadingMode::karaoke) {
        // The words of the lines the bar fades on and off.
        const QList<int> &lines = model.paragraph(paragraph).wordLines;
        for (qsizetype i = 0; i < words.size() && i < lines.size(); ++i) {
            const KaraokeLine::Place here{paragraph, lines[i]};
            moving[i] = here == karaoke.current() || here == karaoke.previous();
        }
        return moving;
    }
    const int h = head();
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words[i].token >= h)
            break;
        const auto passedAt = passed.passedAt(words[i].token);
        moving[i] = passedAt && nowMs - *passedAt < ReadingModes::passedFadeMs;
    }
    return moving;
}

namespace {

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

QSize devicePixelsOf(QSizeF size, double devicePixelRatio)
{
    return QSize(int(std::ceil(size.width() * devicePixelRatio)),
                 int(std::ceil(size.height() * devicePixelRatio)));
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

std::optional<KeptArea> PrompterText::Private::keepParagraph(int p, const ViewPlace &place, bool fast,
                                                             Slice *slice) const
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
        && onlyTheHeadMoved(found->key, key)) {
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
            band = found->bands.insert(row, ImageBand{std::move(rows), mirrored});
            if (slice)
                slice->worked();
        }
        area.rect |= QRectF(at + QPointF(0, row / devicePixelRatio),
                            QSizeF(band->image.size()) / devicePixelRatio);
        largestKeptImage = std::max(largestKeptImage, band->image.sizeInBytes());
    }
    return area;
}

void PrompterText::Private::paintParagraphs(QPainter &painter, QSizeF size, double drawnOffset,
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
    const auto drawBands = [&](CachedParagraph &entry, QPointF at, const KeptArea &area, QRegion *uncovered) {
        for (auto band = entry.bands.lowerBound(area.fromRow);
             band != entry.bands.end() && band.key() < area.toRow; ++band) {
            const QPointF bandAt = at + QPointF(0, band.key() / devicePixelRatio);
            drawTurnedDeviceImage(painter, bandAt, band->image, band->mirrored, flip);
            if (uncovered)
                *uncovered -= deviceRectOf(bandAt, band->image.size(), devicePixelRatio);
        }
    };
    if (opaque) {
        // Opaque images are copied, not blended, and the ground is filled
        // only where none of them lies: at a ratio of 2 every full-screen
        // pass costs milliseconds.
        QRegion uncovered(QRect(QPoint(0, 0), devicePixelsOf(size, devicePixelRatio)));
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            CachedParagraph &entry = cache[it.key()];
            const ParagraphLayout &layout = model.paragraph(it.key());
            const QPointF at = textAt(layout, drawnOffset, devicePixelRatio) + paragraphImageOrigin(layout);
            drawBands(entry, at, it.value(), &uncovered);
        }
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
            for (const QRectF &piece : pieces)
                paintOptionalBar(painter, flip.rect(piece));
        }
        if (!layout.pills.isEmpty()) {
            const double opacity = markerOpacities.value(p, 0.0);
            if (opacity > 0)
                paintPills(painter, p, QPointF(x, layout.pillsTop() - drawnOffset), opacity, flip);
        }
        if (keptAt == kept.cend()) {
            liveGlyphs[p].paint(painter, layout, model.words(p), paragraphLook(p), textAtHere,
                                devicePixelRatio, nullptr, flip);
        } else if (const auto entry = cache.find(p); entry->key.live) {
            if (entry->moving.contains(true))
                liveGlyphs[p].paint(painter, layout, model.words(p), paragraphLook(p), textAtHere,
                                    devicePixelRatio, &entry->moving, flip);
        } else if (!opaque) {
            drawBands(*entry, textAtHere + paragraphImageOrigin(layout), *keptAt, nullptr);
        }
    }
    // What the next frame needs, and memory for it, is made after this one.
    prepareBetweenFrames();
}

CachedPills &PrompterText::Private::pillsImageOf(int paragraph, QPointF at, double devicePixelRatio) const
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
    detach(runBetweenFrames(QPointer<PrompterText>(view)), QStringLiteral("prompter images between frames"));
}

QCoro::Task<> PrompterText::Private::runBetweenFrames(QPointer<PrompterText> text)
{
    using namespace std::chrono_literals;
    do {
        QCoro::Task<> turning = QCoro::sleepFor(0ms);
        co_await turning;
    } while (text && text->d->prepareSlice());
    if (text)
        text->d->preparing = false;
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

void PrompterText::Private::paint(QPainter &painter, QSizeF size, double devicePixelRatio, bool mayWait) const
{
    // The output's mirror, QTransform(-1, 0, 0, 1, W, 0), is drawn by placing
    // every image and rectangle at its mirrored place: drawn through the
    // transform, every kept image and glyph would take the raster engine's
    // slow transformed path.
    const PrompterMirror *mirror = PrompterMirror::of(view);
    paintFrame(painter, size,
               FrameFlip{mirror && mirror->isMirrored(), devicePixelsOf(size, devicePixelRatio).width(),
                         devicePixelRatio},
               mayWait);
}

void PrompterText::Private::paintFrame(QPainter &painter, QSizeF size, const FrameFlip &flip,
                                       bool mayWait) const
{
    const double devicePixelRatio = flip.devicePixelRatio;
    // Whole device pixels, so that kept images land crisply and the text does not shimmer.
    ensureLayout();
    double drawnOffset = 0;
    do {
        drawnOffset = std::round(offset * devicePixelRatio) / devicePixelRatio;
        model.layOutBetween(drawnOffset, drawnOffset + size.height());
    } while (followShift());
    if (opening && mayWait && view->isVisible() && nowMs - openedAtMs < openingLimitMs) {
        // A read just opened: its first view takes tens of milliseconds of
        // glyphs and images at large sizes, made between frames while the
        // ground shows, not by one long frame.
        painter.fillRect(QRectF(QPointF(0, 0), size), QColor::fromRgba(inputs.groundColor));
        groundShownForOpening = true;
        lastDrawnOffset.reset();
        lastStep = 0;
        lastPlace = ViewPlace{drawnOffset, size, flip, opaqueFormatFor(painter)};
        prepareBetweenFrames();
        return;
    }
    opening = false;
    groundShownForOpening = false;
    const auto [first, last] = model.visibleParagraphs(drawnOffset, drawnOffset + size.height());
    if (groundIsOpaque()) {
        paintParagraphs(painter, size, drawnOffset, devicePixelRatio, first, last, flip);
        if (inputs.readingMode == ReadingMode::focus)
            veilOutsideTheFocusBand(painter, size, devicePixelRatio);
        return;
    }
    painter.fillRect(QRectF(QPointF(0, 0), size), QColor::fromRgba(inputs.groundColor));
    if (inputs.readingMode != ReadingMode::focus) {
        paintParagraphs(painter, size, drawnOffset, devicePixelRatio, first, last, flip);
        return;
    }
    // Focus on a ground that shows through: the text through a vertical mask
    // that keeps the band around the reading line at full strength.
    const QSize pixels = devicePixelsOf(size, devicePixelRatio);
    if (focusLayer.size() != pixels || focusLayer.devicePixelRatio() != devicePixelRatio) {
        focusLayer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        focusLayer.setDevicePixelRatio(devicePixelRatio);
    }
    focusLayer.fill(Qt::transparent);
    {
        QPainter layer(&focusLayer);
        layer.setRenderHints(painter.renderHints());
        paintParagraphs(layer, size, drawnOffset, devicePixelRatio, first, last, flip);
        layer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient mask(0, 0, 0, size.height());
        for (const auto &[position, alpha] : ReadingModes::focusMaskStops(inputs.readingLine))
            mask.setColorAt(position, QColor(0, 0, 0, int(std::lround(alpha * 255))));
        layer.fillRect(QRectF(QPointF(0, 0), size), mask);
    }
    painter.drawImage(QPointF(0, 0), focusLayer);
}

// On an opaque ground, text masked to a strength m and laid over the ground
// is the unmasked frame with the ground laid over it at 1 - m: one pass over
// the rows outside the band instead of a full-size layer, its clearing, its
// mask and its blend on every frame.
void PrompterText::Private::veilOutsideTheFocusBand(QPainter &painter, QSizeF size,
                                                    double devicePixelRatio) const
{
    const QList<std::pair<double, double>> stops = ReadingModes::focusMaskStops(inputs.readingLine);
    const auto veilOf = [&](double strength) {
        return QColor::fromRgba(withOpacity(inputs.groundColor, 1.0 - strength));
    };
    QLinearGradient veil(0, 0, 0, size.height());
    for (const auto &[position, strength] : stops)
        veil.setColorAt(position, veilOf(strength));
    // Split on whole device rows, so that no row is veiled twice.
    const auto rowAt = [&](double position) {
        return std::round(position * size.height() * devicePixelRatio) / devicePixelRatio;
    };
    for (qsizetype i = 0; i + 1 < stops.size(); ++i) {
        const auto &[from, fromStrength] = stops[i];
        const auto &[to, toStrength] = stops[i + 1];
        const double top = rowAt(from);
        const double bottom = rowAt(to);
        if (bottom <= top || (fromStrength >= 1 && toStrength >= 1))
            continue;
        const QRectF rows(0, top, size.width(), bottom - top);
        // A steady strength is a plain fill, much cheaper than the gradient's.
        if (fromStrength == toStrength)
            painter.fillRect(rows, veilOf(fromStrength));
        else
            painter.fillRect(rows, veil);
    }
}

PrompterText::PrompterText(PrompterTextInputs inputs, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    d->view = this;
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setInputs(std::move(inputs));
    // The chase, the holds and the drags; it holds the window's frame clock while shown.
    new PrompterTextScrolling(this);
}

PrompterText::~PrompterText() = default;

void PrompterText::setInputs(PrompterTextInputs inputs)
{
    const PrompterTextInputs old = std::exchange(d->inputs, std::move(inputs));
    const PrompterTextInputs &now = d->inputs;
    const bool newScript = old.script != now.script || d->model.scriptPointer() != now.script;
    if (newScript) {
        const bool hadText = d->model.paragraphCount() > 0;
        d->model.setScript(now.script);
        if (!hadText && d->model.paragraphCount() > 0) {
            d->opening = true;
            d->openedAtMs = d->nowMs;
        }
        d->passed.clear();
        d->markerOpacities.clear();
        d->karaoke.reset();
        d->cache.clear();
        d->liveGlyphs.clear();
        d->brightHead = -1;
        d->pillParagraphs.clear();
        for (const TokenizedScript::Paragraph &paragraph : d->model.script().paragraphs()) {
            if (paragraph.reader || paragraph.inlineCue)
                d->pillParagraphs.append(paragraph.index);
        }
    }
    if (newScript || old.readers != now.readers)
        d->model.setReaderNames(PrompterReaderNames{now.readers, now.readerLabel});
    // A new script alone leaves the record empty: its words before the head
    // are simply passed, not fading.
    if (!d->created || old.lastToken != now.lastToken || old.highlightLead != now.highlightLead)
        d->passed.sync(d->head(), d->nowMs);
    d->created = true;
    d->karaokeStale = true;
    update();
}

const PrompterTextInputs &PrompterText::inputs() const
{
    return d->inputs;
}

QMarginsF PrompterText::columnInsets(const QWidget *place)
{
    return clearOfCutout(QMarginsF(columnInset, 0, columnInset, 0), PrompterMirror::safeInsetsFor(place));
}

double PrompterText::scrollOffset() const
{
    return d->offset;
}

void PrompterText::setScrollOffset(double offset)
{
    d->ensureLayout();
    // The extent is known once the whole text is laid out; until then only the top bounds it.
    if (const auto most = d->model.maxScrollOffset(height()))
        offset = std::clamp(offset, 0.0, *most);
    else
        offset = std::max(offset, 0.0);
    if (offset == d->offset)
        return;
    d->offset = offset;
    // What comes into view is laid out now; a shift it brings is the scrolling's to take.
    d->ensureLayout();
    update();
}

double PrompterText::takeScrollShift()
{
    return std::exchange(d->shiftForScroller, 0.0);
}

std::optional<double> PrompterText::maxScrollOffset() const
{
    d->ensureLayout(true);
    return d->model.maxScrollOffset(height());
}

void PrompterText::setNow(double nowMs)
{
    d->nowMs = nowMs;
}

double PrompterText::now() const
{
    return d->nowMs;
}

void PrompterText::updateMarkerOpacities()
{
    d->ensureLayout();
    const bool pulse = !KestrovaleMotion::reduced();
    for (const int paragraph : std::as_const(d->pillParagraphs)) {
        std::optional<double> distance;
        if (const auto top = d->model.textTop(paragraph))
            distance = d->model.revealOffset(*top) - d->offset;
        d->markerOpacities.insert(paragraph,
                                  ReadingModes::markerOpacity(distance, height(), d->nowMs, pulse));
    }
}

double PrompterText::markerOpacity(int paragraph) const
{
    return d->markerOpacities.value(paragraph, 0.0);
}

const PrompterLayoutModel &PrompterText::layoutModel() const
{
    d->ensureLayout(true);
    return d->model;
}

const PrompterLayoutModel &PrompterText::partialLayoutModel() const
{
    d->ensureLayout();
    return d->model;
}

bool PrompterText::layOutMore(int paragraphs)
{
    d->ensureLayout();
    d->model.layOutMore(paragraphs);
    d->followShift();
    return !d->model.isFullyLaidOut();
}

int PrompterText::head() const
{
    return d->head();
}

const PassedTimes &PrompterText::passedTimes() const
{
    return d->passed;
}

const KaraokeLine &PrompterText::karaokeLine() const
{
    d->ensureLayout();
    return d->karaoke;
}

bool PrompterText::isParagraphLive(int paragraph) const
{
    d->ensureLayout();
    return d->isLive(paragraph);
}

bool PrompterText::hasLiveParagraphInView() const
{
    d->ensureLayout();
    const auto [first, last] = d->model.visibleParagraphs(d->offset, d->offset + height());
    for (int p = first; p < last; ++p) {
        if (d->isLive(p))
            return true;
    }
    return false;
}

bool PrompterText::hasFirstViewToShow() const
{
    return d->groundShownForOpening && !d->opening;
}

QImage PrompterText::renderToImage(double devicePixelRatio) const
{
    QImage image(QSize(int(std::ceil(width() * devicePixelRatio)),
                       int(std::ceil(height() * devicePixelRatio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    d->paint(painter, QSizeF(size()), devicePixelRatio, false);
    return image;
}

void PrompterText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    d->paint(painter, QSizeF(size()), targetPixelRatio(painter), true);
}

void PrompterText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}

void PrompterText::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        update();
}

} // namespace kestrovale
