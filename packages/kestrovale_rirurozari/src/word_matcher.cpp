/*
 * Decides whether a heard word counts as a given script word. matches tries equality and a shared
 * prefix first and falls back to an edit distance whose allowance grows with word length.
 * levenshteinDistance may stop early above its limit, so a result beyond the limit says only that
 * the words are too far apart.
 */
#include "kestrovale/rirurozari/word_matcher.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kestrovale {
namespace {

bool beginsWithDigit(QStringView word)
{
    return !word.isEmpty() && word[0] >= u'0' && word[0] <= u'9';
}

} // namespace

bool WordMatcher::matches(QStringView scriptWord, QStringView heardWord)
{
    const qsizetype shorter = std::min(scriptWord.size(), heardWord.size());
    const qsizetype longer = std::max(scriptWord.size(), heardWord.size());
    qsizetype prefix = 0;
    while (prefix < shorter && scriptWord[prefix] == heardWord[prefix])
        ++prefix;
    if (prefix == longer)
        return true; // equal
    // Digit tokens stand for exact numbers.
    if (beginsWithDigit(scriptWord) || beginsWithDigit(heardWord))
        return false;
    // Unequal words pass only if the shorter has three units and the longer four.
    if (shorter < 3 || longer < 4)
        return false;
    // A prefix of 7 in 10 units passes; 6 in 9 is 0.667 and goes on to the edit distance.
    if (prefix >= 4 && (prefix == shorter || double(prefix) / double(longer) >= 0.68))
        return true;
    if (scriptWord[0] != heardWord[0])
        return false;

    const int allowed = longer >= 8 ? 2 : (longer >= 5 ? 1 : 0);
    // The distance is at least the difference in length, so such pairs need no table.
    if (allowed == 0 || longer - shorter > allowed)
        return false;
    return levenshteinDistance(scriptWord, heardWord, allowed) <= allowed;
}

int WordMatcher::levenshteinDistance(QStringView a, QStringView b, int limit)
{
    if (a.isEmpty())
        return int(b.size());
    if (b.isEmpty())
        return int(a.size());
    const qsizetype columns = b.size() + 1;
    // Words are short; the rows live on the stack unless a word is long.
    std::array<int, 64> previousSmall{};
    std::array<int, 64> currentSmall{};
    std::vector<int> previousLarge;
    std::vector<int> currentLarge;
    int *previous = previousSmall.data();
    int *current = currentSmall.data();
    if (columns > qsizetype(previousSmall.size())) {
        previousLarge.resize(size_t(columns));
        currentLarge.resize(size_t(columns));
        previous = previousLarge.data();
        current = currentLarge.data();
    }
    for (qsizetype j = 0; j < columns; ++j)
        previous[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = int(i);
        int smallest = current[0];
        for (qsizetype j = 1; j < columns; ++j) {
            const int substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
            smallest = std::min(smallest, current[j]);
        }
        // The smallest value of a row cannot fall in later rows, so the final distance is above
        // the limit too.
        if (smallest > limit)
            return limit + 1;
        std::swap(previous, current);
    }
    // The last swap left the finished row in previous.
    return previous[columns - 1];
}

} // namespace kestrovale
