/*
 * Shows a track of words as wrapped blocks, with words fading around a gliding position and the
 * column scrolling to follow it. `setInputs` hands the position to `m_glide`, whose `moved` signal
 * runs `frame`. Each block has a blank plain layout that supplies its height, and blocks near the
 * glide also get a live layout with visible words. A frame restores the old live blocks, lays out
 * the new ones, corrects the tops below them and then places the scroll. Scroll steps change only
 * `m_offset` and lay nothing out.
 */
#include "kestrovale/windows/strip_subtitles.h"

#include "kestrovale/design/tokens/motion.h"

#include "strip_layout.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr qint64 scrollUs = 260'000;
const QString originalMark = u"○ "_s;

const QEasingCurve &scrollCurve()
{
    static const QEasingCurve curve = cubicBezier(0.215, 0.61, 0.355, 1);
    return curve;
}

} // namespace

StripSubtitles::StripSubtitles(std::shared_ptr<MonotonicClock> clock, std::shared_ptr<TimerSource> timers)
    : m_clock(clock), m_timers(timers), m_glide(std::move(clock), std::move(timers))
{
    // Both `cut` and `hear` emit `moved`, so either one leads to a frame without a direct call.
    connect(&m_glide, &StripGlide::moved, this, &StripSubtitles::frame);
}

StripSubtitles::~StripSubtitles()
{
    if (m_scrollTimer)
        m_timers->cancel(*m_scrollTimer);
}

int StripSubtitles::wordCount() const
{
    return m_inputs.track ? int(m_inputs.track->words.size()) : 0;
}

int StripSubtitles::clampWord(int word) const
{
    // With no words the upper bound would be -1, below the lower one, which `std::clamp` does not
    // allow.
    return wordCount() == 0 ? 0 : std::clamp(word, 0, wordCount() - 1);
}

int StripSubtitles::blockOf(int word) const
{
    if (!m_inputs.track)
        return 0;
    const QList<int> &starts = m_inputs.track->blockStarts;
    // Finds the last block starting at or before the word: with starts 0, 5 and 9, word 6 stops at
    // index 2 and gives block 1. Where blocks share a start, the last of them is chosen.
    const auto after = std::upper_bound(starts.begin(), starts.end(), word);
    return after == starts.begin() ? 0 : int(after - starts.begin()) - 1;
}

int StripSubtitles::offsetInBlock(int word) const
{
    const int block = blockOf(word);
    const SubtitleTrack::BlockWords words = m_inputs.track->blockWords(block);
    // Must match the text built in `layOutBlock`: 2 units for the mark and its space, then each
    // word plus one space. In a marked block of "to be or", the third word starts at 2 + 3 + 3 =
    // 8.
    int offset = m_inputs.track->fallbackBlocks.contains(block) ? 2 : 0;
    for (int j = words.first; j < word; ++j)
        offset += int(m_inputs.track->words[j].size()) + 1;
    return offset;
}

int StripSubtitles::said() const
{
    return wordCount() == 0 ? 0 : int(std::floor(m_glide.shown()));
}

std::optional<std::pair<int, int>> StripSubtitles::liveBlocks() const
{
    if (wordCount() == 0)
        return std::nullopt;
    const StripLook &look = m_inputs.look;
    // The range runs from the shown position to the target, so words the glide has yet to cross
    // are live too. One extra word on each side goes beyond what the look asks for.
    const int from = clampWord(int(std::floor(m_glide.shown())) - look.wordsBefore() - 1);
    const int to = clampWord(m_glide.target() + look.wordsAfter() + 1);
    return std::pair(blockOf(from), blockOf(to));
}

void StripSubtitles::setInputs(StripSubtitlesInputs inputs)
{
    const bool newTrack = inputs.track != m_inputs.track;
    // The plain layouts give only the blocks' heights: colour, opacity,
    // accent and the words kept around change only the live blocks, which
    // every frame lays out again.
    const bool newGeometry = newTrack || inputs.font != m_inputs.font || inputs.width != m_inputs.width
        || inputs.rightToLeft != m_inputs.rightToLeft || inputs.look.fontScale() != m_inputs.look.fontScale()
        || inputs.look.lineSpacing() != m_inputs.look.lineSpacing()
        || inputs.look.highlight() != m_inputs.look.highlight();
    // Taken while the old inputs are still there. The room is the number of empty lines above the
    // first block, so a change of it only shifts the tops: 2 more lines of 30 move every block
    // down by 60.
    const int roomGrown = stripRoom(inputs.lines, inputs.look) - stripRoom(m_inputs.lines, m_inputs.look);
    m_inputs = std::move(inputs);
    if (newGeometry)
        clearCache();
    else if (roomGrown != 0 && m_geometryKnown)
        for (Block &block : m_blocks)
            block.top += roomGrown * metrics().lineHeight;
    if (newTrack) {
        // A new track makes `place` jump to its position instead of scrolling there from the old
        // one.
        m_placed = false;
        m_lastLead.reset();
    }
    const int target = clampWord(m_inputs.position);
    // Each branch ends in one frame; the last calls it directly because the glide has nothing new
    // to announce.
    if (newTrack)
        m_glide.cut(target);
    else if (target != m_glide.target())
        m_glide.hear(target);
    else
        frame();
}

void StripSubtitles::clearCache()
{
    m_blocks.clear();
    // The live range indexes `m_blocks`, so it cannot outlast them.
    m_live.reset();
    m_geometryKnown = false;
}

std::unique_ptr<QTextLayout> StripSubtitles::layOutBlock(int block, std::optional<double> shown) const
{
    const SubtitleTrack &track = *m_inputs.track;
    const SubtitleTrack::BlockWords words = track.blockWords(block);
    const StripLook &look = m_inputs.look;
    const StripMetrics metrics = stripMetricsOf(look);
    const QColor ink = QColor::fromRgba(look.color());
    // Without a shown position no word is current, since -1 matches no index, and every alpha is
    // 0: the layout serves for measuring only.
    const int current = shown ? int(std::floor(*shown)) : -1;
    const auto visibility = [&](int word) { return shown ? stripVisibility(word, *shown, look) : 0.0; };
    const auto inkAt = [&](double alpha) {
        QColor color = ink;
        color.setAlphaF(float(std::clamp(ink.alphaF() * alpha, 0.0, 1.0)));
        return color;
    };

    strip_layout::Spans spans;
    // The mark fades with the block's first word, at 60 percent of its visibility.
    if (track.fallbackBlocks.contains(block))
        spans.add(originalMark, inkAt(visibility(words.first) * 0.6), 500);
    for (int j = words.first; j < words.first + words.count; ++j) {
        if (j > words.first)
            spans.space();
        const QString &word = track.words[j];
        const double x = visibility(j);
        const StripWordStyle style = stripWordStyle(look.highlight(), j, int(word.size()), current, x);
        const QColor color = inkAt(style.alpha);
        // The word's leading units are set in weight 800 and the rest in the style's own weight;
        // the accent background applies only to words without such a part.
        if (style.strongUnits > 0) {
            spans.add(word.left(style.strongUnits), color, 800);
            if (style.strongUnits < word.size())
                spans.add(word.mid(style.strongUnits), color, style.weight);
        } else {
            spans.add(word, color, style.weight,
                      style.accentBehind ? std::optional(m_inputs.accent) : std::nullopt);
        }
    }
    return strip_layout::layOut(spans, m_inputs.font, metrics, m_inputs.width, m_inputs.rightToLeft);
}

void StripSubtitles::frame()
{
    m_laidOutLastFrame = 0;
    if (wordCount() == 0) {
        clearCache();
        Q_EMIT changed();
        return;
    }
    const SubtitleTrack &track = *m_inputs.track;
    const int blockCount = int(track.blockStarts.size());
    const double lineHeight = metrics().lineHeight;
    if (!m_geometryKnown) {
        m_blocks.clear();
        m_blocks.resize(size_t(blockCount));
        double top = stripRoom(m_inputs.lines, m_inputs.look) * lineHeight;
        for (int block = 0; block < blockCount; ++block) {
            Block &laid = m_blocks[size_t(block)];
            laid.top = top;
            // An empty block keeps its top but gets no layout and takes no height.
            if (track.blockWords(block).count == 0)
                continue;
            laid.plain = layOutBlock(block, std::nullopt);
            laid.plainHeight = laid.plain->lineCount() * lineHeight;
            laid.height = laid.plainHeight;
            top += laid.height;
            ++m_laidOutLastFrame;
        }
        m_geometryKnown = true;
    }
    // The live blocks of the last frame go back to their plain layout.
    if (m_live)
        for (int block = m_live->first; block <= m_live->second; ++block) {
            // Every old live block goes back to its plain height before the new range is chosen,
            // so blocks that leave the range do not keep a wrapped line's extra height.
            m_blocks[size_t(block)].live.reset();
            setDrawnHeight(block, m_blocks[size_t(block)].plainHeight);
        }
    m_live = liveBlocks();
    const double shown = m_glide.shown();
    for (int block = m_live->first; block <= m_live->second; ++block) {
        if (track.blockWords(block).count == 0)
            continue;
        Block &laid = m_blocks[size_t(block)];
        laid.live = layOutBlock(block, shown);
        // Glow's bold current word can wrap a live block onto another line.
        setDrawnHeight(block, laid.live->lineCount() * lineHeight);
        ++m_laidOutLastFrame;
    }
    // Placing comes last because it reads the live layouts and the corrected tops.
    place();
    Q_EMIT changed();
}

void StripSubtitles::setDrawnHeight(int block, double height)
{
    // Only the difference is passed on: a block growing from 60 to 90 moves each later block down
    // by 30.
    const double grown = height - m_blocks[size_t(block)].height;
    if (grown == 0)
        return;
    m_blocks[size_t(block)].height = height;
    for (size_t later = size_t(block) + 1; later < m_blocks.size(); ++later)
        m_blocks[later].top += grown;
}

double StripSubtitles::viewportHeight() const
{
    return m_inputs.lines * metrics().lineHeight;
}

double StripSubtitles::columnHeight() const
{
    if (m_blocks.empty())
        return viewportHeight();
    const Block &last = m_blocks.back();
    // As `last.top` already includes the room above, the scroll extent comes out as the bottom of
    // the text.
    return last.top + last.height + viewportHeight();
}

std::optional<double> StripSubtitles::blockTop(int block) const
{
    if (block < 0 || size_t(block) >= m_blocks.size() || !m_blocks[size_t(block)].plain)
        return std::nullopt;
    return m_blocks[size_t(block)].top;
}

const QTextLayout *StripSubtitles::blockLayout(int block) const
{
    if (block < 0 || size_t(block) >= m_blocks.size())
        return nullptr;
    const Block &laid = m_blocks[size_t(block)];
    return laid.live ? laid.live.get() : laid.plain.get();
}

void StripSubtitles::place()
{
    // The scroll follows the glide's target and not the shown position, so it sets off as soon as
    // a word is heard.
    const int target = clampWord(m_glide.target());
    const int block = blockOf(target);
    const QTextLayout *layout = blockLayout(block);
    if (!layout)
        return;
    const double lineHeight = metrics().lineHeight;
    const QTextLine line = layout->lineForTextPosition(offsetInBlock(target));
    const double y = (line.isValid() ? line.y() : 0) + m_blocks[size_t(block)].top;
    const int lead = stripLead(m_inputs.lines, m_inputs.look);
    const double extent = std::max(0.0, columnHeight() - viewportHeight());
    // Rounding to whole lines removes the small offset that centres text in its line. With a line
    // height of 30, y = 153 is row 5; a lead of 1 gives a goal of 120.
    const double goal = std::clamp((std::round(y / lineHeight) - lead) * lineHeight, 0.0, extent);

    const bool first = !m_placed;
    m_placed = true;
    const bool leadChanged = m_lastLead && *m_lastLead != lead;
    m_lastLead = lead;
    if (std::abs(goal - m_offset) < 0.5) {
        // A timer still running finds no target at its next tick and cancels itself there.
        m_scrollTarget.reset();
        return;
    }
    if (!leadChanged && m_scrollTarget && std::abs(goal - *m_scrollTarget) < 0.5)
        return;
    // Only short moves are animated, up to 75 pixels at a line height of 30. The first placement,
    // a changed lead, reduced motion and longer moves jump straight to the goal.
    if (!first && std::abs(goal - m_offset) <= 2.5 * lineHeight && !leadChanged
        && !KestrovaleMotion::reduced()) {
        m_scrollTarget = goal;
        // A redirected scroll starts again from where it is now, on the same timer.
        m_scrollFrom = m_offset;
        m_scrollStartUs = m_clock->nowMicroseconds();
        if (!m_scrollTimer)
            m_scrollTimer = m_timers->periodic(strip_layout::frameInterval, [this] { scrollTick(); });
        return;
    }
    m_scrollTarget.reset();
    if (m_scrollTimer)
        m_timers->cancel(*m_scrollTimer);
    m_scrollTimer.reset();
    m_offset = goal;
}

void StripSubtitles::scrollTick()
{
    if (!m_scrollTarget) {
        m_timers->cancel(*m_scrollTimer);
        m_scrollTimer.reset();
        return;
    }
    const double progress = std::clamp(double(m_clock->nowMicroseconds() - m_scrollStartUs) / scrollUs, 0.0,
                                       1.0);
    m_offset = m_scrollFrom + (*m_scrollTarget - m_scrollFrom) * scrollCurve().valueForProgress(progress);
    if (progress >= 1) {
        // The target is cleared once reached, so a later `place` compares its goal with the offset
        // alone.
        m_offset = *m_scrollTarget;
        m_scrollTarget.reset();
        m_timers->cancel(*m_scrollTimer);
        m_scrollTimer.reset();
    }
    Q_EMIT changed();
}

void StripSubtitles::paint(QPainter &painter, QPointF origin) const
{
    if (!m_live)
        return;
    // Only live blocks have visible words: the plain ones are laid out blank.
    painter.save();
    painter.setClipRect(QRectF(origin, QSizeF(std::max(1.0, m_inputs.width), viewportHeight())));
    for (int block = m_live->first; block <= m_live->second; ++block) {
        const Block &laid = m_blocks[size_t(block)];
        // Empty blocks inside the live range have no live layout to draw.
        if (laid.live)
            laid.live->draw(&painter, origin + QPointF(0, laid.top - m_offset));
    }
    painter.restore();
}

} // namespace kestrovale
