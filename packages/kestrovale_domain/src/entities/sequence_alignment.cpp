/*
 * Aligns two integer sequences with a table of common lengths, filled from the ends backwards and
 * then walked once from the start to collect the matching positions.
 */
#include "sequence_alignment.h"

#include <QtGlobal>

#include <algorithm>

namespace kestrovale {

QList<std::pair<qsizetype, qsizetype>> longestCommonSubsequence(const std::vector<int> &a,
                                                                const std::vector<int> &b)
{
    const qsizetype m = qsizetype(a.size());
    const qsizetype n = qsizetype(b.size());
    QList<std::pair<qsizetype, qsizetype>> pairs;
    if (m == 0 || n == 0)
        return pairs;
    // Counts never exceed the shorter side, which the callers keep small.
    const size_t width = size_t(n + 1);
    std::vector<quint16> table(size_t(m + 1) * width, 0);
    auto at = [&](qsizetype x, qsizetype y) -> quint16 & { return table[size_t(x) * width + size_t(y)]; };
    // Each cell becomes the longest common length of a from x and b from y; the zero row and
    // column stand for a used-up side.
    for (qsizetype x = m - 1; x >= 0; --x) {
        for (qsizetype y = n - 1; y >= 0; --y) {
            at(x, y) = a[size_t(x)] == b[size_t(y)] ? quint16(at(x + 1, y + 1) + 1)
                                                    : std::max(at(x + 1, y), at(x, y + 1));
        }
    }
    qsizetype x = 0;
    qsizetype y = 0;
    while (x < m && y < n) {
        if (a[size_t(x)] == b[size_t(y)]) {
            pairs.append({x, y});
            ++x;
            ++y;
        } else if (at(x + 1, y) < at(x, y + 1)) {
            ++y;
        } else {
            // With a = {1, 2} and b = {2, 1} both steps keep length 1, so x advances and the
            // result is (1, 0).
            ++x;
        }
    }
    return pairs;
}

} // namespace kestrovale
