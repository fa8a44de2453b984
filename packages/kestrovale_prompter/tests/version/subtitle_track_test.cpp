/*
 * Checks how version text is cut into words and sentences, and how a reading position in the
 * source is carried over to a version word. Words are split at white space, sentences are ranges
 * over those words, and versionWordAt uses the sentences when both sides have the same number of
 * them. Otherwise it scales over the whole block.
 */
#include "kestrovale/prompter/version/subtitle_track.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

QStringList words(const char *text)
{
    return versionWordsOf(QString::fromUtf8(text));
}

TEST(SubtitleTrackTest, BlocksStartWhereTheirWordsBegin)
{
    const SubtitleTrack track = SubtitleTrack::ofWords({words("a b"), {}, words("c d e")});
    EXPECT_EQ(track.words, words("a b c d e"));
    EXPECT_EQ(track.blockStarts, (QList<int>{0, 2, 2}));
    EXPECT_TRUE(track.fallbackBlocks.isEmpty());
    // The pair is the word count followed by the index of the block's first word.
    EXPECT_EQ(track.blockWords(0), (SubtitleTrack::BlockWords{2, 0}));
    EXPECT_EQ(track.blockWords(1), (SubtitleTrack::BlockWords{0, 2}));
    EXPECT_EQ(track.blockWords(2), (SubtitleTrack::BlockWords{3, 2}));
    // A block index outside the track gives no words, placed after the last of the five.
    EXPECT_EQ(track.blockWords(7), (SubtitleTrack::BlockWords{0, 5}));
}

TEST(SubtitleTrackTest, WordsSplitAtAnyWhiteSpace)
{
    // The no-break space separates words here as well, so it does not hold two of them together.
    EXPECT_EQ(versionWordsOf(u"  eins\u00A0zwei\tdrei \n"_s), (QStringList{u"eins"_s, u"zwei"_s, u"drei"_s}));
    EXPECT_TRUE(versionWordsOf(u"   "_s).isEmpty());
}

TEST(SentenceSpansTest, EndsAtMarksPastClosingQuotesAndBrackets)
{
    using Spans = QList<std::pair<int, int>>;
    // Spans are half-open word ranges. A mark counts at the end of a word, after any closing
    // quotes or brackets, so "3.5" ends nothing. A closing quote standing alone is a word of its
    // own and opens the next span, as in the fourth row.
    const struct {
        const char *text;
        Spans spans;
    } rows[] = {
        {"One two. Three", Spans{{0, 2}, {2, 3}}},
        {"He said \"stop.\" Then left!", Spans{{0, 3}, {3, 5}}},
        {"(Really?) Yes… fine", Spans{{0, 1}, {1, 2}, {2, 3}}},
        {"Wait.) » ok", Spans{{0, 1}, {1, 3}}},
        {"終わり。 次！ 本当？", Spans{{0, 1}, {1, 2}, {2, 3}}},
        {"no marks at all", Spans{{0, 4}}},
        {"", Spans{}},
        {"3.5 is a number", Spans{{0, 4}}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(sentenceSpans(words(row.text)), row.spans) << row.text;
}

TEST(VersionWordAtTest, MapsSentenceBySentenceWhenTheCountsAgree)
{
    const QStringList source = words("One two three. Four five six seven.");
    const QStringList version = words("Un deux. Trois quatre cinq six sept huit.");
    // Halfway through the second source sentence (word 5 of 3..6) lands in the
    // middle of the second version sentence (words 2..7).
    EXPECT_EQ(versionWordAt(source, 7, 5, version), 5);
    EXPECT_EQ(versionWordAt(source, 7, 3, version), 2) << "a sentence's first word maps to the other's first";
    // Last word meets last word: 3 × 5 / 3 = 5, and 2 + 5 = 7.
    EXPECT_EQ(versionWordAt(source, 7, 6, version), 7);
    EXPECT_EQ(versionWordAt(source, 7, 1, version), 1) << "1 × 1 / 2 = 0.5 rounds away from zero";
    EXPECT_EQ(versionWordAt(source, 7, 1, words("Un. Deux trois.")), 0)
        << "a one-word sentence takes its word";
}

TEST(VersionWordAtTest, MapsInProportionOtherwise)
{
    const QStringList source = words("One two three. Four five six seven.");
    // One sentence against two, so the whole block is scaled from last index 6 to last index 3.
    const QStringList version = words("Un deux trois quatre");
    EXPECT_EQ(versionWordAt(source, 7, 5, version), 3) << "5 × 3 / 6 = 2.5 rounds away from zero";
    EXPECT_EQ(versionWordAt(source, 7, 0, version), 0);
    EXPECT_EQ(versionWordAt(source, 7, 99, version), 3) << "reading past the block clamps";
    EXPECT_EQ(versionWordAt(source, 7, -4, version), 0);
}

TEST(VersionWordAtTest, EdgeCases)
{
    const QStringList three = words("a b c");
    EXPECT_EQ(versionWordAt(three, 3, 2, {}), 0) << "no version words";
    EXPECT_EQ(versionWordAt(three, 0, 2, three), 0) << "no tokens";
    EXPECT_EQ(versionWordAt(three, 3, 2, words("solo")), 0) << "a one-word block always maps to its word";
    // Five tokens have last index 4, so 4 × 2 / 4 = 2.
    EXPECT_EQ(versionWordAt({}, 5, 4, words("a b c")), 2) << "without source words the tokens stand in";
    // Six source words over three tokens: token 1 read stands for source word 2.
    EXPECT_EQ(versionWordAt(words("a b c d e f"), 3, 1, words("u v w x y z")), 2);
}

} // namespace
