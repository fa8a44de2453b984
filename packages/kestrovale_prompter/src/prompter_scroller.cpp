#include "kestrovale/prompter/prompter_scroller.h"

#include "kestrovale/prompter/prompter_scroll_layout.h"
#include "kestrovale/rirurozari/tokenized_script.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrovale {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
/// A jump of more than a viewport on a display window travels at most this
/// many viewport heights a second.
constexpr double cappedViewportsPerSecond = 1.25;

} // namespace

struct PrompterScroller::Private {
    explicit Private(const PrompterScrollLayout &layout_) : layout(layout_) {}

    const PrompterScrollLayout &layout;
    Callbacks callbacks;
    std::optional<int> lastToken;
    int headLead = 0;
    bool limitChaseSpeed = false;
    double readingLine = 0.4;

    double offset = 0;
    qint64 now = 0;
    qint64 previousTick = 0;
    qint64 holdUntil = 0;
    bool dragging = false;
    bool scrubbing = false;
    std::optional<QPointF> dragStartPoint;
    mutable int paragraphHint = 0;

    const TokenizedScript &script() const { return layout.script(); }
    int tokenCount() const { return script().tokenCount(); }

    double clampToExtent(double value) const
    {
        return std::clamp(value, 0.0, std::max(0.0, layout.maxScrollOffset()));
    }

    /// The offset that brings a band one pixel high at content position y to the reading line.
    double revealOffset(double y) const
    {
        return y - std::clamp(readingLine, 0.0, 1.0) * (layout.viewportHeight() - 1.0);
    }

    double revealTop(int paragraph) const
    {
        const auto place = layout.paragraphPlace(paragraph);
        return place ? revealOffset(place->textTop) : infinity;
    }

    double revealEnd() const
    {
        const auto top = layout.endMarkTop();
        return top ? revealOffset(*top) : infinity;
    }

    std::optional<double> target() const
    {
        const int count = tokenCount();
        if (!lastToken || count == 0)
            return std::nullopt;
        const int head = *lastToken + 1 + headLead;
        const auto &tokens = script().tokens();
        int t = head;
        for (int i = std::max(head, 0); i < count; ++i) {
            if (!tokens[i].silent) {
                t = i;
                break;
            }
        }
        t = std::clamp(t, 0, count - 1);
        const int p = tokens[t].paragraph;
        const auto place = layout.paragraphPlace(p);
        if (!place)
            return std::nullopt;
        const auto &paragraph = script().paragraphs()[p];
        const double phi = paragraph.tokenCount < 2
            ? 0.0
            : double(t - paragraph.firstToken) / double(paragraph.tokenCount - 1);
        const double fraction = layout.tokenFraction(p, t).value_or(phi);
        return revealOffset(place->textTop + place->textHeight * fraction);
    }

    /// Closes 3·dt of the gap, an exponential approach with a time constant
    /// of a third of a second; a frame of a third of a second or more closes it.
    bool chaseTo(double targetOffset, double dt)
    {
        const double gap = targetOffset - offset;
        const double k = std::clamp(3.0 * dt, 0.0, 1.0);
        double step = k * gap;
        if (limitChaseSpeed) {
            const double viewport = layout.viewportHeight();
            const double cap = viewport * cappedViewportsPerSecond * dt;
            if (std::abs(gap) > viewport && std::abs(step) > cap)
                step = std::copysign(cap, step);
        }
        if (std::abs(step) < restingStep)
            return false;
        offset += step;
        return true;
    }

    int readingParagraphAt(double o) const
    {
        const int count = int(script().paragraphs().size());
        int p = std::clamp(paragraphHint, 0, std::max(0, count - 1));
        while (p + 1 < count && revealTop(p + 1) <= o)
            ++p;
        while (p > 0 && revealTop(p) > o)
            --p;
        paragraphHint = p;
        return p;
    }

    void maybeOpenScrub(QPointF point)
    {
        if (scrubbing || !callbacks.onSeek || !dragStartPoint)
            return;
        const double distance = std::abs(point.y() - dragStartPoint->y());
        if (distance != 0 && distance >= scrubThreshold) {
            scrubbing = true;
            if (callbacks.onBeginScrub)
                callbacks.onBeginScrub();
        }
    }
};

PrompterScroller::PrompterScroller(const PrompterScrollLayout &layout) : d(std::make_unique<Private>(layout))
{
}

PrompterScroller::~PrompterScroller() = default;

void PrompterScroller::setCallbacks(Callbacks callbacks)
{
    d->callbacks = std::move(callbacks);
}

void PrompterScroller::setPosition(std::optional<int> lastToken, int headLead)
{
    if (d->lastToken && !lastToken)
        d->holdUntil = 0;
    d->lastToken = lastToken;
    d->headLead = headLead;
}

std::optional<int> PrompterScroller::lastToken() const
{
    return d->lastToken;
}

void PrompterScroller::setLimitChaseSpeed(bool limit)
{
    d->limitChaseSpeed = limit;
}

void PrompterScroller::setReadingLine(double fraction)
{
    d->readingLine = fraction;
}

void PrompterScroller::resetForScript()
{
    d->paragraphHint = 0;
}

double PrompterScroller::offset() const
{
    return d->offset;
}

void PrompterScroller::shiftOffset(double delta)
{
    d->offset += delta;
}

bool PrompterScroller::clampOffset()
{
    const double clamped = d->clampToExtent(d->offset);
    if (clamped == d->offset)
        return false;
    d->offset = clamped;
    return true;
}

std::optional<double> PrompterScroller::targetOffset() const
{
    return d->target();
}

bool PrompterScroller::jumpToTarget()
{
    if (!d->layout.hasViewport())
        return false;
    const auto target = d->target();
    if (!target)
        return false;
    const double next = d->clampToExtent(*target);
    if (next == d->offset)
        return false;
    d->offset = next;
    return true;
}

bool PrompterScroller::tick(qint64 elapsedMicroseconds)
{
    d->now = elapsedMicroseconds;
    const double dt = double(elapsedMicroseconds - d->previousTick) / 1e6;
    d->previousTick = elapsedMicroseconds;
    if (!d->layout.hasViewport())
        return false;
    if (dt <= 0 || d->dragging || d->now < d->holdUntil)
        return false;
    const auto target = d->target();
    return d->chaseTo(target ? d->clampToExtent(*target) : 0.0, dt);
}

qint64 PrompterScroller::now() const
{
    return d->now;
}

qint64 PrompterScroller::holdUntil() const
{
    return d->holdUntil;
}

void PrompterScroller::pointerDown(QPointF point)
{
    d->dragStartPoint = point;
}

void PrompterScroller::dragStart(QPointF point)
{
    d->dragging = true;
    if (!d->dragStartPoint)
        d->dragStartPoint = point;
    d->maybeOpenScrub(point);
}

bool PrompterScroller::dragUpdate(QPointF point, double deltaY)
{
    d->maybeOpenScrub(point);
    const double before = d->offset;
    d->offset = d->clampToExtent(d->offset - deltaY);
    d->holdUntil = d->now + dragHoldUs;
    return d->offset != before;
}

void PrompterScroller::dragEnd()
{
    d->dragStartPoint.reset();
    d->dragging = false;
    if (!d->scrubbing)
        return;
    d->scrubbing = false;
    if (!d->callbacks.onSeek)
        return;
    int seek = 0;
    if (const auto under = readingLineToken()) {
        seek = snapToSentence(*under);
        d->holdUntil = d->now + scrubHoldUs;
    } else {
        seek = d->lastToken ? *d->lastToken + 1 : 0;
    }
    d->callbacks.onSeek(seek);
}

bool PrompterScroller::isDragging() const
{
    return d->dragging;
}

bool PrompterScroller::isScrubbing() const
{
    return d->scrubbing;
}

std::optional<int> PrompterScroller::readingLineToken() const
{
    const int count = d->tokenCount();
    if (!d->layout.hasViewport() || count == 0)
        return std::nullopt;
    const auto &paragraphs = d->script().paragraphs();
    const double o = d->offset;
    const int p = d->readingParagraphAt(o);
    const auto &paragraph = paragraphs[p];
    int token = paragraph.firstToken;
    if (paragraph.tokenCount > 0) {
        const double top = d->revealTop(p);
        const double next = p + 1 < int(paragraphs.size()) ? d->revealTop(p + 1) : d->revealEnd();
        const double span = std::isfinite(next) && next > top ? next - top : 0.0;
        // The words' own height, not the span to the next paragraph's words:
        // that span also holds the gap below and the next paragraph's cue
        // pills, which would stretch the words over them.
        const auto place = d->layout.paragraphPlace(p);
        const double wordsHeight = span > 0 && place ? std::min(span, place->textHeight) : 0.0;
        const int words = d->layout.wordCount(p);
        if (words > 0 && wordsHeight > 0) {
            const double at = d->layout.wordAt(p, (o - top) / wordsHeight);
            const int w = std::clamp(int(std::floor(at + 0.000001)), 0, words - 1);
            token = d->layout.wordToken(p, w);
        }
    }
    return std::clamp(token, 0, count - 1);
}

int PrompterScroller::snapToSentence(int token) const
{
    const auto &starts = d->layout.sentenceStarts();
    if (starts.isEmpty())
        return 0;
    const auto after = std::upper_bound(starts.begin(), starts.end(), token);
    return after == starts.begin() ? starts.front() : *(after - 1);
}

} // namespace kestrovale
