/*
 * Turns a token position into the block being read and the part of it already read. blockRangesOf
 * lays the paragraphs' token ranges over the blocks, and follow looks a position up in such
 * ranges. Its answer also depends on earlier calls: the block and position kept from the last one
 * decide between easing into the next block and jumping.
 */
#include "kestrovale/rirurozari/block_follower.h"

#include <algorithm>

namespace kestrovale {
namespace {

// Small forward steps near the end of a block walk on in order.
constexpr int stepReach = 5;

} // namespace

QList<BlockRange> blockRangesOf(const TokenizedScript &script, const QList<bool> &pairsWithNext)
{
    const auto &paragraphs = script.paragraphs();
    QList<BlockRange> ranges;
    ranges.reserve(pairsWithNext.size());
    qsizetype cursor = 0;
    int runningEnd = 0;
    for (const bool paired : pairsWithNext) {
        if (paired && cursor < paragraphs.size()) {
            const auto &paragraph = paragraphs[cursor++];
            ranges.append(BlockRange{paragraph.tokenCount, paragraph.firstToken});
            runningEnd = paragraph.firstToken + paragraph.tokenCount;
        } else {
            // Unpaired blocks, and paired ones beyond the last paragraph, get an empty range and
            // use up no paragraph.
            ranges.append(BlockRange{0, runningEnd});
        }
    }
    return ranges;
}

std::optional<BlockProgress> BlockFollower::follow(std::optional<int> token)
{
    const int spoken = token ? *token + 1 : 0;
    const int blockCount = int(m_ranges.size());

    std::optional<int> candidate;
    std::optional<int> lastSpokenBlock;
    for (int block = 0; block < blockCount; ++block) {
        const BlockRange &range = m_ranges[block];
        if (range.count == 0)
            continue;
        lastSpokenBlock = block;
        // In a block of tokens 0 to 9, token 9 makes spoken 10, so the block after it is already
        // the candidate.
        if (!candidate && range.first + range.count > spoken)
            candidate = block;
    }
    if (!candidate)
        candidate = lastSpokenBlock;
    if (!candidate)
        return std::nullopt;

    if (!m_current || *m_current < 0 || *m_current >= blockCount || m_ranges[*m_current].count == 0)
        m_current = candidate;

    if (*m_current != *candidate) {
        const BlockRange &current = m_ranges[*m_current];
        const int left = current.first + current.count - m_lastSpoken;
        // At least about half the block must be read: of 4 tokens at most (4 + 1) / 2 = 2 may be
        // left.
        const bool steppingOn = spoken >= m_lastSpoken && spoken - m_lastSpoken <= stepReach
            && left <= stepReach && (current.count + 1) / 2 >= left;
        if (steppingOn) {
            for (int block = *m_current + 1; block < blockCount; ++block) {
                const BlockRange &next = m_ranges[block];
                if (next.count == 0)
                    continue;
                // A block is entered at its second token, or at its only one; until then the
                // finished block stays current and the clamp below holds its fraction at 1.
                if (spoken - next.first < std::min(next.count, 2))
                    break;
                m_current = block;
            }
        } else {
            m_current = candidate;
        }
    }

    m_lastSpoken = spoken;
    const BlockRange &range = m_ranges[*m_current];
    const double fraction = std::clamp(double(spoken - range.first) / double(range.count), 0.0, 1.0);
    return BlockProgress{*m_current, fraction};
}

} // namespace kestrovale
