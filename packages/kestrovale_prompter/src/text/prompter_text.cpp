#include "kestrovale/prompter/prompter_text.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/icons/standard_glyph.h"
#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/layout/cutout_safe_insets.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/design/tokens/text_scale.h"
#include "kestrovale/prompter/prompter_mirror.h"
#include "kestrovale/prompter/prompter_text_scrolling.h"
#include "text/paragraph_painter.h"

#include <QEvent>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

// Paragraphs kept as pixmaps this far around the ones in view.
constexpr int keptAround = 8;

// How a paragraph that does not change from frame to frame looks: when this
// is equal, its pixmap is still right.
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
    friend bool operator==(const LookKey &, const LookKey &) = default;
};

struct CachedParagraph {
    LookKey key;
    QPixmap pixmap;
};

} // namespace

struct PrompterText::Private {
    PrompterText *view = nullptr;
    PrompterTextInputs inputs;
    mutable PrompterLayoutModel model;
    mutable quint64 seenGeneration = ~quint64(0);
    double offset = 0;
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
    mutable QImage focusLayer;
    /// The frame painted plain, then flipped once, when the output is mirrored.
    mutable QImage mirrorLayer;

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

    /// Lays out the whole text, or with `throughY` only as far as the
    /// content down to that height and the head's paragraph need.
    void ensureLayout(std::optional<double> throughY = std::nullopt) const;
    void refreshKaraokeLine() const;
    bool isLive(int paragraph) const;
    bool textIsLive(int paragraph) const;
    std::optional<QList<int>> barLines(int paragraph) const;
    LookKey lookOf(int paragraph) const;
    ParagraphLook paragraphLook(int paragraph) const;
    void paint(QPainter &painter, QSizeF size, double devicePixelRatio) const;
    void paintPlain(QPainter &painter, QSizeF size, double devicePixelRatio) const;
    void paintParagraphs(QPainter &painter, double drawnOffset, double devicePixelRatio, int first,
                         int last) const;
};

void PrompterText::Private::ensureLayout(std::optional<double> throughY) const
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
    if (!throughY) {
        model.layOut();
    } else {
        const int paragraphs = model.paragraphCount();
        if (inputs.lastToken && paragraphs > 0)
            model.layOutThrough(model.paragraphOfToken(head()));
        while (!model.isFullyLaidOut()
               && (model.laidOutCount() == 0
                   || model.paragraph(model.laidOutCount() - 1).blockBottom() < *throughY))
            model.layOutMore(4);
    }
    if (model.layoutGeneration() != seenGeneration) {
        seenGeneration = model.layoutGeneration();
        cache.clear();
        liveGlyphs.clear();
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
// those are still drawn from a pixmap.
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
    // passed and how many shine.
    key.passedCount = std::clamp(head() - source.firstToken, -1, source.tokenCount + 1);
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

void PrompterText::Private::paintParagraphs(QPainter &painter, double drawnOffset, double devicePixelRatio,
                                            int first, int last) const
{
    const double left = columnInsets(view).left();
    for (int p = first; p < last; ++p) {
        const ParagraphLayout &layout = model.paragraph(p);
        const double x = left + layout.textLeft;
        if (layout.optional) {
            painter.fillRect(QRectF(left, layout.pillsTop() - drawnOffset, 3,
                                    layout.textTop() + layout.textHeight - layout.pillsTop()),
                             QColor::fromRgba(withOpacity(cuePillColor, 0.45)));
        }
        if (!layout.pills.isEmpty()) {
            const double opacity = markerOpacities.value(p, 0.0);
            if (opacity > 0)
                paintCuePills(painter, layout.pills, QPointF(x, layout.pillsTop() - drawnOffset), opacity);
        }
        // On whole device pixels, so that live and kept paragraphs draw alike.
        const QPointF textAt(std::round(x * devicePixelRatio) / devicePixelRatio,
                             std::round((layout.textTop() - drawnOffset) * devicePixelRatio)
                                 / devicePixelRatio);
        if (textIsLive(p)) {
            liveGlyphs[p].paint(painter, layout, model.words(p), paragraphLook(p), textAt, devicePixelRatio);
            cache.remove(p);
            continue;
        }
        const LookKey key = [&] {
            LookKey k = lookOf(p);
            k.devicePixelRatio = devicePixelRatio;
            return k;
        }();
        auto found = cache.find(p);
        if (found == cache.end() || !(found->key == key)) {
            CachedParagraph entry{
                key, paragraphPixmap(layout, model.words(p), paragraphLook(p), devicePixelRatio)};
            found = cache.insert(p, std::move(entry));
        }
        painter.drawPixmap(textAt + paragraphPixmapOrigin(layout), found->pixmap);
    }
    // Forget what has scrolled far away.
    for (auto it = cache.begin(); it != cache.end();) {
        if (it.key() < first - keptAround || it.key() >= last + keptAround)
            it = cache.erase(it);
        else
            ++it;
    }
    for (auto it = liveGlyphs.begin(); it != liveGlyphs.end();) {
        if (it.key() < first - keptAround || it.key() >= last + keptAround)
            it = liveGlyphs.erase(it);
        else
            ++it;
    }
}

void PrompterText::Private::paint(QPainter &painter, QSizeF size, double devicePixelRatio) const
{
    const PrompterMirror *mirror = PrompterMirror::of(view);
    if (!mirror || !mirror->isMirrored()) {
        paintPlain(painter, size, devicePixelRatio);
        return;
    }
    // The output's mirror, QTransform(-1, 0, 0, 1, W, 0), applied once to the
    // finished frame: drawn through the flip, every cached pixmap and glyph
    // would take the raster engine's slow transformed path.
    const QSize pixels(int(std::ceil(size.width() * devicePixelRatio)),
                       int(std::ceil(size.height() * devicePixelRatio)));
    if (mirrorLayer.size() != pixels || mirrorLayer.devicePixelRatio() != devicePixelRatio) {
        mirrorLayer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        mirrorLayer.setDevicePixelRatio(devicePixelRatio);
    }
    {
        QPainter layer(&mirrorLayer);
        layer.setRenderHints(painter.renderHints());
        paintPlain(layer, size, devicePixelRatio);
    }
    mirrorLayer.mirror(true, false);
    painter.drawImage(QPointF(0, 0), mirrorLayer);
}

void PrompterText::Private::paintPlain(QPainter &painter, QSizeF size, double devicePixelRatio) const
{
    // Whole device pixels, so that pixmaps land crisply and the text does not shimmer.
    const double drawnOffset = std::round(offset * devicePixelRatio) / devicePixelRatio;
    ensureLayout(drawnOffset + size.height());
    painter.fillRect(QRectF(QPointF(0, 0), size), QColor::fromRgba(inputs.groundColor));
    const auto [first, last] = model.visibleParagraphs(drawnOffset, drawnOffset + size.height());
    if (inputs.readingMode != ReadingMode::focus) {
        paintParagraphs(painter, drawnOffset, devicePixelRatio, first, last);
        return;
    }
    // Focus: the text through a vertical mask that keeps the band around the
    // reading line at full strength.
    const QSize pixels(int(std::ceil(size.width() * devicePixelRatio)),
                       int(std::ceil(size.height() * devicePixelRatio)));
    if (focusLayer.size() != pixels || focusLayer.devicePixelRatio() != devicePixelRatio) {
        focusLayer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        focusLayer.setDevicePixelRatio(devicePixelRatio);
    }
    focusLayer.fill(Qt::transparent);
    {
        QPainter layer(&focusLayer);
        layer.setRenderHints(painter.renderHints());
        paintParagraphs(layer, drawnOffset, devicePixelRatio, first, last);
        layer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient mask(0, 0, 0, size.height());
        for (const auto &[position, alpha] : ReadingModes::focusMaskStops(inputs.readingLine))
            mask.setColorAt(position, QColor(0, 0, 0, int(std::lround(alpha * 255))));
        layer.fillRect(QRectF(QPointF(0, 0), size), mask);
    }
    painter.drawImage(QPointF(0, 0), focusLayer);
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
        d->model.setScript(now.script);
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
    d->ensureLayout(std::max(offset, 0.0) + height());
    // The extent is known once the whole text is laid out; until then only the top bounds it.
    if (const auto most = d->model.maxScrollOffset(height()))
        offset = std::clamp(offset, 0.0, *most);
    else
        offset = std::max(offset, 0.0);
    if (offset == d->offset)
        return;
    d->offset = offset;
    update();
}

std::optional<double> PrompterText::maxScrollOffset() const
{
    d->ensureLayout();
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
    d->ensureLayout(d->offset + height());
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
    d->ensureLayout();
    return d->model;
}

const PrompterLayoutModel &PrompterText::partialLayoutModel() const
{
    d->ensureLayout(d->offset + height());
    return d->model;
}

bool PrompterText::layOutMore(int paragraphs)
{
    d->ensureLayout(d->offset + height());
    d->model.layOutMore(paragraphs);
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
    d->ensureLayout(d->offset + height());
    return d->karaoke;
}

bool PrompterText::isParagraphLive(int paragraph) const
{
    d->ensureLayout(d->offset + height());
    return d->isLive(paragraph);
}

bool PrompterText::hasLiveParagraphInView() const
{
    d->ensureLayout(d->offset + height());
    const auto [first, last] = d->model.visibleParagraphs(d->offset, d->offset + height());
    for (int p = first; p < last; ++p) {
        if (d->isLive(p))
            return true;
    }
    return false;
}

QImage PrompterText::renderToImage(double devicePixelRatio) const
{
    QImage image(QSize(int(std::ceil(width() * devicePixelRatio)),
                       int(std::ceil(height() * devicePixelRatio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    d->paint(painter, QSizeF(size()), devicePixelRatio);
    return image;
}

void PrompterText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The target's ratio, so that rendering into an image of another ratio stays sharp.
    d->paint(painter, QSizeF(size()), painter.device()->devicePixelRatioF());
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
