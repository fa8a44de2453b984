#include "kestrovale/prompter/prompter_text.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/icons/standard_glyph.h"
#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/layout/cutout_safe_insets.h"
#include "kestrovale/design/painting/target_pixel_ratio.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/design/tokens/text_scale.h"
#include "kestrovale/prompter/prompter_mirror.h"
#include "kestrovale/prompter/prompter_text_scrolling.h"
#include "text/paragraph_painter.h"
#include "text/prompter_text_private.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

// How long a read just opened may show only the ground while the images of
// its first view are made, before frames make what is missing themselves.
constexpr double openingLimitMs = 150;

// Qt's raster engine hands a blend of 96 rows or more to its thread pool and
// waits for the pool to finish it: on a busy machine the frame then waits
// for threads the scheduler runs late. The veil is laid in fills of fewer
// rows, on the thread that paints.
constexpr int veilRowsPerFill = 64;

} // namespace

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

PrompterText::Private::LookKey PrompterText::Private::lookOf(int paragraph) const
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
        const QRegion inked = paintParagraphs(painter, size, drawnOffset, devicePixelRatio, first, last,
                                              flip);
        if (inputs.readingMode == ReadingMode::focus)
            veilOutsideTheFocusBand(painter, size, devicePixelRatio, inked);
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
// mask and its blend on every frame. The ground veiled is the ground again,
// so only what was drawn over it takes the veil, where a column of the
// ground veiled the same way shows that its rounding keeps it so.
void PrompterText::Private::veilOutsideTheFocusBand(QPainter &painter, QSizeF size, double devicePixelRatio,
                                                    const QRegion &inked) const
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
    const auto paintVeil = [&](QPainter &onto, QSizeF area, const QRegion *within) {
        for (qsizetype i = 0; i + 1 < stops.size(); ++i) {
            const auto &[from, fromStrength] = stops[i];
            const auto &[to, toStrength] = stops[i + 1];
            const double top = rowAt(from);
            const double bottom = rowAt(to);
            if (bottom <= top || (fromStrength >= 1 && toStrength >= 1))
                continue;
            const QRectF rows(0, top, area.width(), bottom - top);
            QList<QRectF> parts{rows};
            if (within) {
                parts.clear();
                const QRect deviceRows(QPoint(0, int(std::lround(top * devicePixelRatio))),
                                       QPoint(int(std::lround(area.width() * devicePixelRatio)) - 1,
                                              int(std::lround(bottom * devicePixelRatio)) - 1));
                for (const QRect &part : within->intersected(deviceRows))
                    parts.append(QRectF(QPointF(part.topLeft()) / devicePixelRatio,
                                        QSizeF(part.size()) / devicePixelRatio));
            }
            for (const QRectF &part : std::as_const(parts)) {
                // Parts lie on whole device rows, and so do their pieces.
                const int partBottom = int(std::lround(part.bottom() * devicePixelRatio));
                for (int row = int(std::lround(part.top() * devicePixelRatio)); row < partBottom;
                     row += veilRowsPerFill) {
                    const QRectF piece(part.left(), row / devicePixelRatio, part.width(),
                                       (std::min(row + veilRowsPerFill, partBottom) - row)
                                           / devicePixelRatio);
                    // A steady strength is a plain fill, much cheaper than the gradient's.
                    if (fromStrength == toStrength)
                        onto.fillRect(piece, veilOf(fromStrength));
                    else
                        onto.fillRect(piece, veil);
                }
            }
        }
    };
    const VeilCheck check{inputs.groundColor, devicePixelsOf(size, devicePixelRatio).height(),
                          devicePixelRatio, inputs.readingLine, opaqueFormatFor(painter)};
    if (!(veilChecked && veilChecked->first == check)) {
        // A strip as wide as the fills' fast loops take, as tall as the frame.
        QImage strip(QSize(64, check.rows), check.format);
        strip.fill(QColor::fromRgba(inputs.groundColor));
        strip.setDevicePixelRatio(devicePixelRatio);
        {
            QPainter veiled(&strip);
            veiled.setRenderHints(painter.renderHints());
            paintVeil(veiled, QSizeF(strip.size()) / devicePixelRatio, nullptr);
        }
        bool same = true;
        for (int y = 0; y < strip.height() && same; ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(strip.constScanLine(y));
            same = std::all_of(row, row + strip.width(),
                               [&](QRgb pixel) { return pixel == inputs.groundColor; });
        }
        veilChecked = {check, same};
    }
    if (veilChecked->second)
        paintVeil(painter, size, &inked);
    else
        paintVeil(painter, size, nullptr);
}

PrompterText::PrompterText(PrompterTextInputs inputs, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    d->view = this;
    // A turn of the event loop between slices, so that input and frames
    // that fall due come first.
    d->betweenFrames.setSingleShot(true);
    d->betweenFrames.setInterval(0);
    connect(&d->betweenFrames, &QTimer::timeout, this, [this] { d->runBetweenFrames(); });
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

bool PrompterText::isMakingImagesBetweenFrames() const
{
    return d->preparing;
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
