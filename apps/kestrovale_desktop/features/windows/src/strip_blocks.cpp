/*
 * Stacks text blocks in one column and scrolls it so that the place reached stays in view. New
 * inputs are laid out again only when a value the layout depends on differs; then `place` picks a
 * goal offset and either jumps there or starts a periodic timer that eases `m_offset` towards it.
 * Painting only reads the finished layouts and that offset, and `changed` is emitted after new
 * inputs and after each scroll step. Slots in `m_blocks` match the input blocks by index, blank
 * ones included.
 */
#include "kestrovale/windows/strip_blocks.h"

#include "kestrovale/design/tokens/motion.h"

#include "strip_layout.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

const QEasingCurve &easeInOut()
{
    static const QEasingCurve curve = cubicBezier(0.42, 0, 0.58, 1);
    return curve;
}

} // namespace

StripBlocks::StripBlocks(std::shared_ptr<MonotonicClock> clock, std::shared_ptr<TimerSource> timers)
    : m_clock(std::move(clock)), m_timers(std::move(timers))
{
}

StripBlocks::~StripBlocks()
{
    // The timer's callback captures `this`, so it must not outlive the object.
    if (m_scrollTimer)
        m_timers->cancel(*m_scrollTimer);
}

void StripBlocks::setInputs(StripBlocksInputs inputs)
{
    // Only what `layOut` reads: the place and the line count only scroll,
    // and the look's other values (opacity, highlight, the words kept
    // around) are not paragraph mode's.
    const StripLook &look = inputs.look;
    const StripLook &laidLook = m_inputs.look;
    // The comparison needs the old inputs, so it comes before they are replaced below.
    const bool relayOut = m_blocks.empty() || inputs.blocks != m_inputs.blocks || inputs.font != m_inputs.font
        || inputs.width != m_inputs.width || inputs.rightToLeft != m_inputs.rightToLeft
        || look.color() != laidLook.color() || look.fontScale() != laidLook.fontScale()
        || look.lineSpacing() != laidLook.lineSpacing();
    m_inputs = std::move(inputs);
    if (relayOut)
        layOut();
    place();
    Q_EMIT changed();
}

double StripBlocks::opacityOf(int block) const
{
    // Blocks still to come are dimmed to half, and those already passed a little further.
    if (block == current())
        return 1;
    return block > current() ? 0.5 : 0.35;
}

void StripBlocks::layOut()
{
    m_blocks.clear();
    // One slot per input block, so an index means the same block in both lists.
    m_blocks.resize(size_t(m_inputs.blocks.size()));
    const StripMetrics metrics = stripMetricsOf(m_inputs.look);
    const QColor ink = QColor::fromRgba(m_inputs.look.color());
    QColor mark = ink;
    mark.setAlphaF(ink.alphaF() * 0.6f);
    double top = 0;
    for (qsizetype index = 0; index < m_inputs.blocks.size(); ++index) {
        const StripBlockText &block = m_inputs.blocks[index];
        const QString text = block.text.trimmed();
        // A blank block keeps a null layout and adds no height, so the next block takes its place
        // in the column.
        if (text.isEmpty())
            continue;
        strip_layout::Spans spans;
        if (block.original)
            spans.add(u"○ "_s, mark, 500);
        spans.add(text, ink, 500);
        Block &laid = m_blocks[size_t(index)];
        // An original block is laid out left to right even when the inputs ask for right to left.
        laid.layout = strip_layout::layOut(spans, m_inputs.font, metrics, m_inputs.width,
                                           m_inputs.rightToLeft && !block.original);
        laid.top = top;
        laid.height = laid.layout->lineCount() * metrics.lineHeight;
        top += laid.height;
    }
    m_end = top;
}

const QTextLayout *StripBlocks::blockLayout(int block) const
{
    if (block < 0 || size_t(block) >= m_blocks.size())
        return nullptr;
    return m_blocks[size_t(block)].layout.get();
}

std::optional<double> StripBlocks::blockTop(int block) const
{
    if (!blockLayout(block))
        return std::nullopt;
    return m_blocks[size_t(block)].top;
}

double StripBlocks::viewportHeight() const
{
    return m_inputs.lines * stripMetricsOf(m_inputs.look).lineHeight;
}

double StripBlocks::columnHeight() const
{
    // The extra viewport below the text makes the scroll extent equal to `m_end`, so even the last
    // line can reach the top.
    return m_end + viewportHeight();
}

void StripBlocks::place()
{
    const int block = current();
    const double fraction = m_inputs.place ? m_inputs.place->fraction : 0;
    // A block without a layout leaves the offset and `m_lastPlaced` as they were.
    if (!blockLayout(block))
        return;
    const double lineHeight = stripMetricsOf(m_inputs.look).lineHeight;
    const Block &laid = m_blocks[size_t(block)];
    const int lines = std::max(1, int(std::round(laid.height / lineHeight)));
    const int line = std::clamp(int(std::floor(fraction * lines)) - (m_inputs.lines >= 2 ? 1 : 0), 0,
                                lines - 1);
    const double extent = std::max(0.0, columnHeight() - viewportHeight());
    const double goal = std::clamp(laid.top + line * lineHeight, 0.0, extent);

    const bool changedBlock = m_lastPlaced != block;
    const bool placedBefore = m_lastPlaced.has_value();
    m_lastPlaced = block;
    if (std::abs(goal - m_offset) < 0.5)
        return;
    // A scroll already heading for this goal keeps its start time, so repeated inputs do not
    // restart the easing.
    if (m_scrollTarget && std::abs(goal - *m_scrollTarget) < 0.5)
        return;
    m_scrollTarget = goal;
    if (!placedBefore || KestrovaleMotion::reduced()) {
        // Cut at once, as the subtitles do: a scroll already running stops.
        m_offset = goal;
        if (m_scrollTimer)
            m_timers->cancel(*m_scrollTimer);
        m_scrollTimer.reset();
        return;
    }
    // Starting from the present offset lets a scroll be redirected halfway without a jump; the
    // running timer is reused.
    m_scrollFrom = m_offset;
    m_scrollStartUs = m_clock->nowMicroseconds();
    m_scrollUs = changedBlock ? 320'000 : 200'000;
    m_lastScrollMs = m_scrollUs / 1000;
    if (!m_scrollTimer)
        m_scrollTimer = m_timers->periodic(strip_layout::frameInterval, [this] { scrollTick(); });
}

void StripBlocks::scrollTick()
{
    const double progress = std::clamp(
        double(m_clock->nowMicroseconds() - m_scrollStartUs) / double(m_scrollUs), 0.0, 1.0);
    m_offset = m_scrollFrom + (*m_scrollTarget - m_scrollFrom) * easeInOut().valueForProgress(progress);
    if (progress >= 1) {
        // The exact goal replaces the eased value, so no rounding error is left when the timer
        // stops.
        m_offset = *m_scrollTarget;
        m_timers->cancel(*m_scrollTimer);
        m_scrollTimer.reset();
    }
    Q_EMIT changed();
}

void StripBlocks::paint(QPainter &painter, QPointF origin) const
{
    painter.save();
    painter.setClipRect(QRectF(origin, QSizeF(std::max(1.0, m_inputs.width), viewportHeight())));
    for (size_t block = 0; block < m_blocks.size(); ++block) {
        const Block &laid = m_blocks[block];
        // Blocks wholly above or below the viewport are skipped, as are blank ones.
        if (!laid.layout || laid.top + laid.height < m_offset || laid.top > m_offset + viewportHeight())
            continue;
        painter.setOpacity(opacityOf(int(block)));
        laid.layout->draw(&painter, origin + QPointF(0, laid.top - m_offset));
    }
    painter.restore();
}

} // namespace kestrovale
