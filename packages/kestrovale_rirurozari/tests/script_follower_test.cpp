#include "kestrovale/rirurozari/script_follower.h"
#include "kestrovale/rirurozari/word_matcher.h"

#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

constexpr FollowerStatus waiting = FollowerStatus::waitingForSpeech;
constexpr FollowerStatus tracking = FollowerStatus::tracking;
constexpr FollowerStatus lost = FollowerStatus::lost;

// 120 words, no two of which match each other, so that each script word
// is found only at its own place.
const QStringList &vocabulary()
{
    static const QStringList words
        = QStringLiteral("morning river silver garden window yellow basket candle forest hammer "
                         "island jacket kettle lemon marble needle orange pepper quilt rabbit "
                         "saddle tunnel umbrella velvet wagon zipper anchor bottle castle dragon "
                         "engine falcon guitar harbor insect jungle kitten ladder mirror napkin "
                         "oyster parrot rocket sunset tiger valley walrus beacon cactus dolphin "
                         "eagle feather glacier helmet igloo jigsaw koala lantern meadow nutmeg "
                         "orchid pillow quartz ribbon spider teapot violin walnut acorn blanket "
                         "compass desert emerald fountain goblet horizon ivory jasmine kayak lobster "
                         "magnet nectar olive pebble puzzle raven shovel thimble unicorn vortex "
                         "wizard yogurt zebra apricot bamboo cobalt daisy ember fjord gravel "
                         "hazel indigo juniper kernel lagoon mango nickel obelisk prairie quiver "
                         "radish sapphire tundra urchin vapor willow yarrow zenith almond breeze")
              .split(u' ');
    return words;
}

TokenizedScript scriptOf(const QStringList &words)
{
    return TokenizedScript::fromParagraphs({{std::nullopt, words.join(u' ')}});
}

/// The words at script positions `first` to `last`, both included.
QString words(int first, int last, const QStringList &script = vocabulary())
{
    return script.mid(first, last - first + 1).join(u' ');
}

TranscriptionResult partial(const QString &text)
{
    return TranscriptionResult::fromText(text, false);
}

TranscriptionResult final(const QString &text)
{
    return TranscriptionResult::fromText(text, true);
}

} // namespace

void PrintTo(const FollowerUpdate &update, std::ostream *out)
{
    static const char *const names[] = {"waitingForSpeech", "tracking", "lost"};
    *out << "{" << (update.token ? std::to_string(*update.token) : std::string("none")) << ", "
         << names[int(update.status)] << "}";
}

namespace {

FollowerUpdate at(int token)
{
    return {token, tracking};
}

class ScriptFollowerTest : public kestrovale::testing::TestFixture
{
protected:
    static void SetUpTestSuite()
    {
        const QStringList &all = vocabulary();
        ASSERT_EQ(all.size(), 120);
        for (qsizetype a = 0; a < all.size(); ++a) {
            for (qsizetype b = 0; b < all.size(); ++b)
                ASSERT_TRUE(a == b || !WordMatcher::matches(all[a], all[b]))
                    << all[a].toStdString() << " " << all[b].toStdString();
        }
    }

    ScriptFollower follower{scriptOf(vocabulary())};
};

TEST(ScriptFollowerEmptyTest, AScriptWithoutWordsKnowsNoPlace)
{
    ScriptFollower follower(TokenizedScript::fromParagraphs({{std::nullopt, u"— … !"_s}}));
    EXPECT_EQ(follower.process(partial(u"hello there"_s)), (FollowerUpdate{std::nullopt, waiting}));
    EXPECT_EQ(follower.process(final(u"hello there"_s)), (FollowerUpdate{std::nullopt, waiting}));
}

TEST_F(ScriptFollowerTest, FollowsContinuousReading)
{
    EXPECT_EQ(follower.process(partial(words(0, 1))), at(1));
    EXPECT_EQ(follower.process(partial(words(0, 3))), at(3));
    EXPECT_EQ(follower.process(final(words(0, 4))), at(4));
    EXPECT_EQ(follower.process(partial(words(5, 6))), at(6));
    EXPECT_EQ(follower.process(final(words(5, 9))), at(9));
    EXPECT_EQ(follower.status(), tracking);
    EXPECT_EQ(follower.token(), 9);
}

TEST_F(ScriptFollowerTest, StartsUnplacedAndNeverLosesWhatItNeverHad)
{
    EXPECT_EQ(follower.token(), std::nullopt);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(follower.process(final(u"xanadu xerox xenon"_s)), (FollowerUpdate{std::nullopt, waiting}));
    // A result without a word that says something changes nothing.
    EXPECT_EQ(follower.process(partial(u"… —"_s)), (FollowerUpdate{std::nullopt, waiting}));
}

TEST_F(ScriptFollowerTest, OneHeardWordMovesThePlaceOnlyWhenItIsTheWholeUtterance)
{
    EXPECT_EQ(follower.process(final(words(0, 4))), at(4));
    EXPECT_EQ(follower.process(partial(u"xylophone "_s + words(5, 5))), at(4));
    EXPECT_EQ(follower.process(partial(words(5, 5))), at(5));
}

TEST_F(ScriptFollowerTest, TakesAdLibbedWordsInItsStrideThenLosesAndRegainsThePlace)
{
    EXPECT_EQ(follower.process(final(words(0, 4))), at(4));
    EXPECT_EQ(follower.process(final(u"xylophone yodel "_s + words(5, 6))), at(6));
    // Off the script for three results.
    EXPECT_EQ(follower.process(final(u"xanadu xerox xenon"_s)), at(6));
    EXPECT_EQ(follower.process(final(u"xanadu xerox"_s)), at(6));
    EXPECT_EQ(follower.process(final(u"xenon xanadu"_s)), (FollowerUpdate{6, lost}));
    // Back on the script, found by a search of the whole script.
    EXPECT_EQ(follower.process(partial(words(7, 9))), at(9));
}

TEST_F(ScriptFollowerTest, FollowsASkipWithinReach)
{
    EXPECT_EQ(follower.process(final(words(0, 4))), at(4));
    EXPECT_EQ(follower.process(partial(words(30, 32))), at(32));
    EXPECT_EQ(follower.process(final(words(30, 34))), at(34));
    EXPECT_EQ(follower.process(partial(words(35, 36))), at(36));
}

TEST_F(ScriptFollowerTest, AFarSkipIsFoundOnceLostAndWithEnoughWords)
{
    EXPECT_EQ(follower.process(final(words(0, 4))), at(4));
    // Beyond the local window: three misses lose the place.
    EXPECT_EQ(follower.process(partial(words(80, 81))), at(4));
    EXPECT_EQ(follower.process(partial(words(80, 82))), at(4));
    EXPECT_EQ(follower.process(final(words(80, 83))), (FollowerUpdate{4, lost}));
    // A far jump needs five matched words.
    EXPECT_EQ(follower.process(partial(words(84, 87))), (FollowerUpdate{4, lost}));
    EXPECT_EQ(follower.process(partial(words(84, 88))), at(88));
}

TEST_F(ScriptFollowerTest, LowWeightWordsContinueButCannotJump)
{
    // "the" stands between all words and weighs little.
    QStringList interleaved;
    for (int i = 0; i < 40; ++i)
        interleaved << u"the"_s << vocabulary()[i];
    ScriptFollower reading(scriptOf(interleaved));
    EXPECT_EQ(reading.process(final(words(0, 3, interleaved))), at(3));
    EXPECT_EQ(reading.process(partial(u"the the"_s)), at(6));

    ScriptFollower fresh(scriptOf(interleaved));
    EXPECT_EQ(fresh.process(partial(u"the the"_s)), (FollowerUpdate{std::nullopt, waiting}));
}

TEST_F(ScriptFollowerTest, ARepeatedPhraseNeedsMoreWeightToJump)
{
    // 40 words; words 30..32 repeat words 10..12.
    QStringList repeated = vocabulary().mid(0, 40);
    repeated[30] = repeated[10];
    repeated[31] = repeated[11];
    repeated[32] = repeated[12];
    const QString twoWords = words(10, 11, repeated);

    ScriptFollower twice(scriptOf(repeated));
    EXPECT_EQ(twice.process(partial(twoWords)), (FollowerUpdate{std::nullopt, waiting}));
    // Three words weigh enough; the nearer place wins.
    EXPECT_EQ(twice.process(partial(words(10, 12, repeated))), at(12));

    // The same two words, as frequent but not part of a repeated phrase.
    QStringList scattered = vocabulary().mid(0, 40);
    scattered[30] = scattered[10];
    scattered[33] = scattered[11];
    ScriptFollower apart(scriptOf(scattered));
    EXPECT_EQ(apart.process(partial(twoWords)), at(11));
}

TEST_F(ScriptFollowerTest, ARepeatedPhraseIsFollowedWhereTheReaderIs)
{
    QStringList repeated = vocabulary().mid(0, 40);
    repeated[30] = repeated[10];
    repeated[31] = repeated[11];
    repeated[32] = repeated[12];
    ScriptFollower reading(scriptOf(repeated));
    EXPECT_EQ(reading.process(final(words(25, 29, repeated))), at(29));
    EXPECT_EQ(reading.process(partial(words(30, 32, repeated))), at(32));
}

TEST_F(ScriptFollowerTest, APartialMovesThePlaceAndAFinalCommitsTheAnchor)
{
    // Without look-back the search starts at the anchor, which shows it.
    FollowerConfiguration noLookBack;
    noLookBack.lookBack = 0;

    ScriptFollower partials(scriptOf(vocabulary()), noLookBack);
    EXPECT_EQ(partials.process(final(words(0, 4))), at(4));
    EXPECT_EQ(partials.process(partial(words(5, 7))), at(7));
    EXPECT_EQ(partials.process(partial(words(6, 8))), at(8));

    ScriptFollower finals(scriptOf(vocabulary()), noLookBack);
    EXPECT_EQ(finals.process(final(words(0, 4))), at(4));
    EXPECT_EQ(finals.process(final(words(5, 7))), at(7));
    EXPECT_EQ(finals.process(partial(words(6, 8))), at(7));
}

TEST_F(ScriptFollowerTest, APartialGoesBackOnlyWithEnoughWords)
{
    EXPECT_EQ(follower.process(final(words(0, 4))), at(4));
    EXPECT_EQ(follower.process(partial(words(5, 9))), at(9));
    // The recogniser revises its hypothesis to fewer words.
    EXPECT_EQ(follower.process(partial(words(5, 6))), at(9));
    EXPECT_EQ(follower.process(partial(words(5, 7))), at(7));
}

TEST_F(ScriptFollowerTest, AfterASeekTheOldPassageIsIgnored)
{
    EXPECT_EQ(follower.process(final(words(17, 21))), at(21));
    follower.placeAt(40);
    EXPECT_EQ(follower.token(), 39);
    EXPECT_EQ(follower.status(), waiting);
    // The recogniser still finishes the utterance of the old place.
    EXPECT_EQ(follower.process(partial(words(20, 23))), (FollowerUpdate{39, waiting}));
    EXPECT_EQ(follower.process(partial(words(40, 41))), at(41));
}

TEST_F(ScriptFollowerTest, APlainResetForgetsThePlaceLeft)
{
    EXPECT_EQ(follower.process(final(words(17, 21))), at(21));
    follower.reset(40);
    EXPECT_EQ(follower.process(partial(words(20, 23))), at(23));
}

TEST_F(ScriptFollowerTest, ASeekIsGivenUpAfterEnoughMisses)
{
    EXPECT_EQ(follower.process(final(words(17, 21))), at(21));
    follower.placeAt(40);
    EXPECT_EQ(follower.process(partial(words(20, 22))), (FollowerUpdate{39, waiting}));
    EXPECT_EQ(follower.process(partial(words(20, 23))), (FollowerUpdate{39, waiting}));
    EXPECT_EQ(follower.process(partial(words(20, 24))), (FollowerUpdate{39, waiting}));
    // The placement is left: the reader is where the words say.
    EXPECT_EQ(follower.process(partial(words(20, 25))), at(25));
}

TEST_F(ScriptFollowerTest, ARestartFollowsTheTopOnceTheReaderBeginsThere)
{
    EXPECT_EQ(follower.process(final(words(46, 50))), at(50));
    follower.restartAt();
    EXPECT_EQ(follower.token(), std::nullopt);
    // The old utterance goes on, beyond the reach of the top.
    EXPECT_EQ(follower.process(partial(words(51, 53))), (FollowerUpdate{std::nullopt, waiting}));
    // A new utterance at the top.
    EXPECT_EQ(follower.process(partial(words(0, 1))), at(1));
    EXPECT_EQ(follower.process(final(words(0, 4))), at(4));
}

TEST_F(ScriptFollowerTest, ARestartTriesTheEndsOfTheWindow)
{
    // The utterance begins with a word found further down before the reader
    // reaches the top; only its end lines up with the top.
    const QString heard = words(30, 30) + u' ' + words(0, 2);

    EXPECT_EQ(follower.process(final(words(46, 50))), at(50));
    follower.restartAt();
    EXPECT_EQ(follower.process(partial(heard)), at(2));

    ScriptFollower seeking(scriptOf(vocabulary()));
    EXPECT_EQ(seeking.process(final(words(46, 50))), at(50));
    seeking.placeAt(0);
    EXPECT_EQ(seeking.process(partial(heard)), (FollowerUpdate{std::nullopt, waiting}));
}

TEST_F(ScriptFollowerTest, ARestartIsGivenUpAfterTenUnmatchedWords)
{
    EXPECT_EQ(follower.process(final(words(46, 50))), at(50));
    follower.restartAt();
    // The reader keeps reading further down: ignored while the budget lasts.
    EXPECT_EQ(follower.process(partial(words(80, 83))), (FollowerUpdate{std::nullopt, waiting}));
    EXPECT_EQ(follower.process(partial(words(80, 87))), (FollowerUpdate{std::nullopt, waiting}));
    EXPECT_EQ(follower.process(partial(words(80, 89))), (FollowerUpdate{std::nullopt, waiting}));
    // Ten new words unmatched: the whole script is searched again.
    EXPECT_EQ(follower.process(partial(words(80, 90))), at(90));
}

TEST_F(ScriptFollowerTest, ARestartKeepsIgnoringThePlaceLeftWhileItsUtteranceGoesOn)
{
    EXPECT_EQ(follower.process(final(words(46, 50))), at(50));
    follower.restartAt();
    EXPECT_EQ(follower.process(partial(words(51, 54))), (FollowerUpdate{std::nullopt, waiting}));
    EXPECT_EQ(follower.process(partial(words(51, 58))), (FollowerUpdate{std::nullopt, waiting}));
    EXPECT_EQ(follower.process(partial(words(51, 60))), (FollowerUpdate{std::nullopt, waiting}));
    // The budget is spent and the whole script is searched, yet words within
    // reach of the place left are still the old utterance.
    EXPECT_EQ(follower.process(partial(words(51, 60))), (FollowerUpdate{std::nullopt, waiting}));
    EXPECT_EQ(follower.process(final(words(51, 60))), (FollowerUpdate{std::nullopt, waiting}));
    // Once that utterance is over, the reader is where the words say, even
    // when the next one begins with the same word.
    EXPECT_EQ(follower.process(partial(words(51, 55))), at(55));
}

TEST_F(ScriptFollowerTest, ARestartEndsWithTheRecognisersNextUtterance)
{
    EXPECT_EQ(follower.process(final(words(46, 50))), at(50));
    follower.restartAt();
    EXPECT_EQ(follower.process(partial(words(51, 54))), (FollowerUpdate{std::nullopt, waiting}));
    EXPECT_EQ(follower.process(partial(words(51, 58))), (FollowerUpdate{std::nullopt, waiting}));
    EXPECT_EQ(follower.process(partial(words(51, 60))), (FollowerUpdate{std::nullopt, waiting}));
    // A shorter revision of the same utterance is still the old one.
    EXPECT_EQ(follower.process(partial(words(51, 55))), (FollowerUpdate{std::nullopt, waiting}));
    // A result shorter still, with another first word, is a new utterance.
    EXPECT_EQ(follower.process(partial(words(52, 55))), at(55));
}

TEST(ScriptFollowerNumberTest, NumbersMeetAsDigitTokens)
{
    // Tokens: 0 We, 1 counted, 2 "347", 3 rabbits, 4 in, 5 "1990", 6 near, 7 the, 8 river.
    const TokenizedScript script = TokenizedScript::fromParagraphs(
        {{std::nullopt, u"We counted 347 rabbits in 1990 near the river."_s}});
    ScriptFollower follower(script);
    // Heard as Russian number words, the number folds to the same digits.
    EXPECT_EQ(follower.process(partial(u"we counted триста сорок семь"_s)), at(2));
    EXPECT_EQ(follower.process(final(u"we counted 347 rabbits in 1990"_s)), at(5));
    EXPECT_EQ(follower.process(partial(u"near the"_s)), at(7));

    follower.reset(3);
    EXPECT_EQ(follower.token(), 2);
    EXPECT_EQ(follower.status(), waiting);
    follower.reset(100);
    EXPECT_EQ(follower.token(), 8);
}

TEST(ScriptFollowerNumberTest, TheTokensOfOneHeardNumberStayTogether)
{
    const TokenizedScript script = TokenizedScript::fromParagraphs(
        {{std::nullopt, u"morning river silver garden 12 kitten 5 omega"_s}});
    ScriptFollower follower(script);
    EXPECT_EQ(follower.process(final(u"morning river silver garden"_s)), at(3));
    // Heard as one number, "12 5" does not reach over "kitten".
    EXPECT_EQ(follower.process(partial(u"12 5"_s)), at(3));
    EXPECT_EQ(follower.process(partial(u"12 kitten 5"_s)), at(6));
}

TEST_F(ScriptFollowerTest, ACopyFollowsOnItsOwn)
{
    EXPECT_EQ(follower.process(final(words(0, 4))), at(4));
    ScriptFollower copy = follower;
    EXPECT_EQ(copy.process(final(words(5, 8))), at(8));
    EXPECT_EQ(follower.token(), 4); // the original did not move with it
    ScriptFollower moved = std::move(copy);
    EXPECT_EQ(moved.token(), 8);
    follower = moved;
    EXPECT_EQ(follower.process(final(words(9, 11))), at(11));
    EXPECT_EQ(moved.token(), 8);
}

} // namespace
} // namespace kestrovale
