#pragma once

#include "kestrovale/core/white_space.h"
#include "kestrovale/design/formatted_text/kept_stretch.h"

#include <QList>
#include <QStringView>

#include <vector>

namespace kestrovale {

/// The most cells of the table a line's middle is compared in. Counts are
/// 16-bit: within this bound no common subsequence is longer than 1,999.
constexpr qint64 kMaxLcsCells = 4'000'000;

/// Whether the middles of m and n tokens are compared: their table of
/// (m + 1) × (n + 1) cells stays within the bound. Above it nothing of the
/// middles is kept.
bool lcsTableFits(qsizetype m, qsizetype n);

/// The tokens a line is matched by, as the ECMAScript pattern
/// "[\p{L}\p{N}\p{M}]+|\s+|." in Unicode mode finds them: runs of letters,
/// digits and marks, runs of white space, any other single code point.
std::vector<TextSpan> stretchTokens(QStringView line);

QList<KeptStretch> keptStretchesOf(QStringView old, QStringView now);

} // namespace kestrovale
