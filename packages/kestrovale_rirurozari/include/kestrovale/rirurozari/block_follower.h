#pragma once

#include "kestrovale/rirurozari/tokenized_script.h"

#include <QList>

#include <optional>

namespace kestrovale {

/// The tokens of one block of a shown version: those of the script
/// paragraph it pairs with, or none (count 0) for a block without a spoken
/// counterpart.
struct BlockRange {
    int count = 0;
    int first = 0;
    friend bool operator==(const BlockRange &, const BlockRange &) = default;
};

/// Pairs the blocks of a version with the script's paragraphs in order;
/// `pairsWithNext` tells for each block whether it pairs with the next
/// spoken paragraph.
QList<BlockRange> blockRangesOf(const TokenizedScript &script, const QList<bool> &pairsWithNext);

/// Where the reading stands inside a shown block.
struct BlockProgress {
    int block = 0;
    double fraction = 0; ///< read so far, 0 to 1
    friend bool operator==(const BlockProgress &, const BlockProgress &) = default;
};

/// Turns the token being read into a place inside the blocks of a version
/// shown on a screen or strip. Reading on across a block end steps to the
/// next block only once its second token is read, so that the block just
/// finished stays in view while the next one begins.
class BlockFollower
{
public:
    explicit BlockFollower(QList<BlockRange> ranges) : m_ranges(std::move(ranges)) {}

    std::optional<BlockProgress> follow(std::optional<int> token);

    const QList<BlockRange> &ranges() const { return m_ranges; }

private:
    QList<BlockRange> m_ranges;
    std::optional<int> m_current;
    int m_lastSpoken = 0;
};

} // namespace kestrovale
