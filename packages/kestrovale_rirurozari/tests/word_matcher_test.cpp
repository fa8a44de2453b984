/*
 * Pins down when a heard word counts as a script word and how the edit distance behind such
 * tolerance is cut short. A table of word pairs runs through the yes-or-no match, while direct
 * calls check the distance with a limit as third argument. Both functions are static, so no state
 * passes between cases and their order is free.
 */
#include "kestrovale/rirurozari/word_matcher.h"

#include <gtest/gtest.h>

#include <QString>

namespace kestrovale {
namespace {

TEST(WordMatcherTest, MatchesByItsRules)
{
    // Rows sit on both sides of a threshold, so moving one flips a row. A shared start of 7 in 10
    // units gives 0.7 and passes 0.68; 6 in 10 gives 0.6 and fails. The edits allowed grow with
    // length: none at 4 letters, one at 5 to 7, two at 8 and 9. "garden" and "harden" are one edit
    // apart, yet the differing first unit rules them out.
    const struct {
        const char16_t *script;
        const char16_t *heard;
        bool matches;
        const char *why;
    } cases[] = {
        {u"cat", u"cat", true, "equal words"},
        {u"12", u"12", true, "equal digit tokens"},
        {u"12", u"13", false, "different digit tokens"},
        {u"100", u"1000", false, "a digit token is no prefix"},
        {u"5abcde", u"5abcdf", false, "a word beginning with a digit is exact"},
        {u"abcdef", u"5bcdef", false, "the heard word begins with a digit"},
        {u"ab", u"abc", false, "shorter than 3"},
        {u"abc", u"abd", false, "longer shorter than 4"},
        {u"cat", u"cats", false, "4 letters allow no edit and the prefix is only 3"},
        {u"cart", u"card", false, "4 letters allow no edit"},
        {u"rabbit", u"rabbits", true, "a prefix of 4 or more"},
        {u"reading", u"read", true, "the heard word is a prefix of 4"},
        {u"read", u"reading", true, "the script word is a prefix of 4"},
        {u"abcdefghij", u"abcdefgxyz", true, "7 of 10 in common: at least 0.68"},
        {u"abcdefghij", u"abcdefxyzw", false, "6 of 10 in common and 4 edits"},
        {u"international", u"internet", false, "short prefix and too different in length"},
        {u"garden", u"harden", false, "first units differ"},
        {u"hello", u"hallo", true, "one wrong letter in 5"},
        {u"rabbit", u"rabbet", true, "one wrong letter in 6"},
        {u"picture", u"pikture", true, "one wrong letter in 7"},
        {u"picture", u"pakture", false, "two wrong letters in 7"},
        {u"garden", u"gadren", false, "two edits in 6"},
        {u"elephant", u"elefxant", true, "two wrong letters in 8"},
        {u"elephants", u"elxphxnts", true, "two wrong letters in 9"},
        {u"elephant", u"exexhxnt", false, "three wrong letters in 8"},
        {u"mountain", u"moutn", false, "lengths differ by more than the edits allowed"},
        {u"abcdefgh", u"abxdefghij", false, "within the length limit but three edits"},
        {u"привет", u"привед", true, "Cyrillic, a common prefix of 5 of 6"},
        {u"молоко", u"малоко", true, "Cyrillic, one wrong letter"},
    };
    for (const auto &testCase : cases) {
        // EXPECT lets the remaining rows run after a failure; all rows share this line, so the
        // streamed reason tells which one failed.
        EXPECT_EQ(WordMatcher::matches(testCase.script, testCase.heard), testCase.matches) << testCase.why;
    }
}

TEST(WordMatcherTest, LevenshteinDistanceGivesUpPastItsLimit)
{
    EXPECT_EQ(WordMatcher::levenshteinDistance(u"kitten", u"sitting", 5), 3);
    // The true distance is 3, but past the limit the answer is limit + 1, here 2.
    EXPECT_EQ(WordMatcher::levenshteinDistance(u"kitten", u"sitting", 1), 2);
    // Dropping "f" and adding "n" makes 2 edits: a distance equal to the limit is still exact.
    EXPECT_EQ(WordMatcher::levenshteinDistance(u"flaw", u"lawn", 2), 2);
    // With an empty side the result is the other's length, 3, even beyond the limit, not limit +
    // 1.
    EXPECT_EQ(WordMatcher::levenshteinDistance(u"", u"abc", 0), 3);
    EXPECT_EQ(WordMatcher::levenshteinDistance(u"abc", u"", 1), 3);
    EXPECT_EQ(WordMatcher::levenshteinDistance(u"abc", u"abc", 0), 0);
    EXPECT_EQ(WordMatcher::levenshteinDistance(u"abcdefgh", u"hgfedcba", 2), 3);
    // Longer than the rows kept on the stack.
    const QString longWord(100, u'a');
    // One added unit at the end of 100 equal ones gives 1.
    EXPECT_EQ(WordMatcher::levenshteinDistance(longWord, QString(longWord + u'b'), 2), 1);
}

} // namespace
} // namespace kestrovale
