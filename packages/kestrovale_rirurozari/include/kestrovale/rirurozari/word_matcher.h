#pragma once

#include <QStringView>

namespace kestrovale {

/// The fuzzy comparison of a script word with a heard word, both folded.
/// Lengths and distances count UTF-16 units.
class WordMatcher
{
public:
    /// Equal words; else, for words that are no digit tokens and long
    /// enough, a long common prefix or a small edit distance.
    static bool matches(QStringView scriptWord, QStringView heardWord);

    /// Edit distance with unit costs; gives `limit` + 1 as soon as a row's
    /// smallest value exceeds `limit`.
    static int levenshteinDistance(QStringView a, QStringView b, int limit);
};

} // namespace kestrovale
