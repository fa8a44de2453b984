#pragma once

#include <QList>

#include <utility>
#include <vector>

namespace kestrovale {

/// A longest common subsequence of two sequences of small integers, as
/// (position in a, position in b) pairs increasing on both sides. On a tie
/// the walk advances `a` (so an unmatched element of `a` is passed first).
/// The caller bounds the table: it holds (a.size() + 1) × (b.size() + 1)
/// cells, and the shorter side must not exceed 65535.
QList<std::pair<qsizetype, qsizetype>> longestCommonSubsequence(const std::vector<int> &a,
                                                                const std::vector<int> &b);

} // namespace kestrovale
