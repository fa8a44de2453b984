/*
 * Checks the map between display words and script tokens, the pairing of blocks with paragraphs,
 * and the follower that turns a token position into a block and the fraction read. A display word
 * such as a dash has no token, so both directions need an answer for gaps as well as for positions
 * out of range. Block ranges are written as token count, then first token. BlockFollower remembers
 * where it was, so the order of the follow calls within a test matters.
 */
#include "kestrovale/rirurozari/block_follower.h"
#include "kestrovale/rirurozari/reader_tokenization.h"

#include <gtest/gtest.h>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

// Display words come from splitting at spaces, tokens from the script's own word rule, so the two
// lists differ in length once a piece holds nothing to speak.
ReaderTokenization tokenizationOf(const QString &text)
{
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    return ReaderTokenization(TokenizedScript::fromParagraphs({{std::nullopt, text}}), words);
}

TEST(ReaderTokenizationTest, MapsDisplayWordsAndTokensBothWays)
{
    // Display words: 0 "Hello," 1 "—" 2 "world" 3 "..." 4 "again"
    const ReaderTokenization reader = tokenizationOf(u"Hello, — world ... again"_s);
    // A word without a token points forward: "—" shares token 1 with "world", and "..." token 2
    // with "again".
    EXPECT_EQ(reader.wordToToken(), (QList<int>{0, 1, 1, 2, 2}));
    EXPECT_EQ(reader.tokenToWord(), (QList<int>{0, 2, 4}));
    EXPECT_EQ(reader.script().tokenCount(), 3);

    const struct {
        int word;
        int token;
    } wire[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {100, 2}, {-3, 0}};
    for (const auto &testCase : wire)
        EXPECT_EQ(reader.wirePositionOf(testCase.word), testCase.token) << testCase.word;

    const struct {
        int token;
        int word;
    } words[] = {{0, 0}, {1, 2}, {2, 4}, {-1, 0}, {99, 4}};
    for (const auto &testCase : words)
        EXPECT_EQ(reader.wordForToken(testCase.token), testCase.word) << testCase.token;

    // For these inputs the answers match wirePositionOf, except that zero and below give nothing
    // instead of token 0.
    EXPECT_EQ(reader.lastTokenFor(0), std::nullopt);
    EXPECT_EQ(reader.lastTokenFor(-2), std::nullopt);
    EXPECT_EQ(reader.lastTokenFor(2), 1);
    EXPECT_EQ(reader.lastTokenFor(3), 2);
    EXPECT_EQ(reader.lastTokenFor(100), 2);
}

TEST(ReaderTokenizationTest, AWordAfterTheLastTokenMapsToTheLastToken)
{
    const ReaderTokenization reader = tokenizationOf(u"one two !!"_s);
    // No token follows "!!", so the map falls back to token 1, "two".
    EXPECT_EQ(reader.wirePositionOf(2), 1);
}

TEST(ReaderTokenizationTest, ScriptsWithoutTokensOrWordsMapToZero)
{
    const ReaderTokenization punctuation = tokenizationOf(u"— ... !"_s);
    // These zeros name no existing token; they are the fallback for an empty map.
    EXPECT_EQ(punctuation.wirePositionOf(2), 0);
    EXPECT_EQ(punctuation.wordForToken(5), 0);
    EXPECT_EQ(punctuation.lastTokenFor(1), 0);

    const ReaderTokenization empty;
    EXPECT_EQ(empty.wirePositionOf(3), 0);
    EXPECT_EQ(empty.wordForToken(3), 0);
    EXPECT_EQ(empty.lastTokenFor(3), std::nullopt);
}

TokenizedScript threeParagraphs()
{
    // Tokens 0..4, 5..7 and 8..11.
    return TokenizedScript::fromParagraphs(
        {{std::nullopt, u"a b c d e"_s}, {std::nullopt, u"f g h"_s}, {std::nullopt, u"i j k l"_s}});
}

TEST(BlockRangesTest, PairsBlocksWithParagraphsInOrder)
{
    const TokenizedScript script = threeParagraphs();
    // A true flag takes the next paragraph. A false one gets an empty range placed where the next
    // paragraph starts, here token 5.
    EXPECT_EQ(blockRangesOf(script, {true, false, true, true}),
              (QList<BlockRange>{{5, 0}, {0, 5}, {3, 5}, {4, 8}}));
    // The fifth block finds no paragraph left and gets an empty range at 12, the token total.
    EXPECT_EQ(blockRangesOf(script, {false, true, true, true, true}),
              (QList<BlockRange>{{0, 0}, {5, 0}, {3, 5}, {4, 8}, {0, 12}}));
    EXPECT_TRUE(blockRangesOf(script, {}).isEmpty());
}

TEST(BlockFollowerTest, StepsOnInOrderAcrossABlockEnd)
{
    BlockFollower follower({{5, 0}, {0, 5}, {3, 5}, {4, 8}});
    EXPECT_EQ(follower.follow(std::nullopt), (BlockProgress{0, 0.0}));
    // The token itself counts as read: token 3 is the fourth of five, so 0.8.
    EXPECT_EQ(follower.follow(3), (BlockProgress{0, 0.8}));
    // The last token of the first block, then the first token of the next
    // one: the finished block stays current.
    EXPECT_EQ(follower.follow(4), (BlockProgress{0, 1.0}));
    EXPECT_EQ(follower.follow(5), (BlockProgress{0, 1.0}));
    // From the second token on the next block is current.
    const auto progress = follower.follow(6);
    ASSERT_TRUE(progress);
    // Block 1 has no tokens and is stepped over. Token 6 is the second of three, hence 2/3.
    EXPECT_EQ(progress->block, 2);
    EXPECT_DOUBLE_EQ(progress->fraction, 2.0 / 3.0);
}

TEST(BlockFollowerTest, EntersAOneTokenBlockAtItsToken)
{
    BlockFollower follower({{5, 0}, {1, 5}, {3, 6}});
    EXPECT_EQ(follower.follow(3), (BlockProgress{0, 0.8}));
    EXPECT_EQ(follower.follow(4), (BlockProgress{0, 1.0}));
    // A block of one token has no second token to wait for, so waiting would miss it altogether.
    EXPECT_EQ(follower.follow(5), (BlockProgress{1, 1.0}));
}

TEST(BlockFollowerTest, JumpsWhenTheReaderMovesFar)
{
    BlockFollower follower({{5, 0}, {3, 5}, {4, 8}});
    EXPECT_EQ(follower.follow(1), (BlockProgress{0, 0.4}));
    // Leaving block 0 at 0.4 for a block further on is a jump, shown at once; token 10 is the
    // third of four, 0.75.
    EXPECT_EQ(follower.follow(10), (BlockProgress{2, 0.75}));
    EXPECT_EQ(follower.follow(0), (BlockProgress{0, 0.2}));
    // Past the last block: the last block, read to the end.
    EXPECT_EQ(follower.follow(50), (BlockProgress{2, 1.0}));
}

TEST(BlockFollowerTest, StepsOnOnlyFromTheSecondHalfOfABlock)
{
    // From the second half of a short block the next block waits for its
    // second token.
    BlockFollower fromSecondHalf({{3, 0}, {3, 3}});
    // Token 1 puts the reader at 2/3, past the middle, so token 3 only completes block 0.
    EXPECT_EQ(fromSecondHalf.follow(1), (BlockProgress{0, 2.0 / 3.0}));
    EXPECT_EQ(fromSecondHalf.follow(3), (BlockProgress{0, 1.0}));

    // From its start the same step is a jump.
    BlockFollower fromStart({{3, 0}, {3, 3}});
    // With no position yet the fraction is 0.0, so the same token 3 enters block 1 directly.
    EXPECT_EQ(fromStart.follow(std::nullopt), (BlockProgress{0, 0.0}));
    const auto progress = fromStart.follow(3);
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->block, 1);
    EXPECT_DOUBLE_EQ(progress->fraction, 1.0 / 3.0);
}

TEST(BlockFollowerTest, AVersionWithoutSpokenBlocksFollowsNothing)
{
    // Ranges without tokens cannot hold a position, and an empty list gives the same result.
    BlockFollower follower({{0, 0}, {0, 0}});
    EXPECT_EQ(follower.follow(3), std::nullopt);
    EXPECT_EQ(BlockFollower({}).follow(0), std::nullopt);
}

} // namespace
} // namespace kestrovale
