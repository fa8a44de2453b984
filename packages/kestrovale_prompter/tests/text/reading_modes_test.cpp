/*
 * Pins down the numbers behind the reading modes: which word is the head, how opaque a word, note
 * or cue pill is, how the karaoke bar slides and where the focus mask has its stops. Times are
 * passed in as milliseconds, so the tests use fixed moments rather than a clock. The ReadingModes
 * functions get their whole situation as arguments, while PassedTimes and KaraokeLine carry state
 * from call to call, so the order of calls in their tests matters. The two halves meet where a
 * time recorded by PassedTimes is handed to wordOpacity to drive the glow fade.
 */
#include "kestrovale/prompter/display_words.h"
#include "kestrovale/prompter/reading_modes.h"
#include "text_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

using ReadingModes::head;
using ReadingModes::noteOpacity;
using ReadingModes::wordOpacity;

// The head is the token after the last one read, plus the lead in glow, focus and karaoke: last 4
// and lead 2 give 7 there, but 5 in bionic and plain. With nothing read yet the head is 0,
// whatever the lead.
TEST(ReadingModes, TheHeadLeadsOnlyWhereTheHighlightRunsAhead)
{
    // clang-format off
    const struct { std::optional<int> last; int lead; ReadingMode mode; int head; } cases[] = {
        {std::nullopt, 3, ReadingMode::glow, 0}, {4, 0, ReadingMode::glow, 5}, {4, 2, ReadingMode::glow, 7},
        {4, 2, ReadingMode::focus, 7}, {4, 2, ReadingMode::karaoke, 7}, {4, 2, ReadingMode::bionic, 5},
        {4, 2, ReadingMode::plain, 5},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(head(c.last, c.lead, c.mode), c.head) << enumName(c.mode).toStdString();
}

// The bright end is exclusive: in glow token 12 has 1.0 and token 13 drops to 0.6. Token 9 is
// behind the head and has no passed time, so it gets the final faded value at once. Notes from the
// head on take three quarters of the unlit word's opacity, as 0.85 * 0.75 = 0.6375; in glow a note
// at the head stays at 0.45, since noteOpacity is given no bright end.
TEST(ReadingModes, WordAndNoteOpacitiesPerMode)
{
    // Head 10, bright end 13.
    // clang-format off
    const struct { ReadingMode mode; int token; double word; double note; } cases[] = {
        {ReadingMode::glow, 9, 0.24, 0.24}, {ReadingMode::glow, 10, 1.0, 0.45}, {ReadingMode::glow, 12, 1.0, 0.45},
        {ReadingMode::glow, 13, 0.6, 0.45},
        {ReadingMode::focus, 9, 1.0, 0.75}, {ReadingMode::focus, 20, 1.0, 0.75},
        {ReadingMode::karaoke, 9, 0.34, 0.34}, {ReadingMode::karaoke, 10, 0.85, 0.6375},
        {ReadingMode::bionic, 9, 0.32, 0.32}, {ReadingMode::bionic, 10, 0.85, 0.6375},
        {ReadingMode::plain, 9, 0.32, 0.32}, {ReadingMode::plain, 10, 0.85, 0.6375},
    };
    // clang-format on
    for (const auto &c : cases) {
        const auto name = enumName(c.mode).toStdString() + " " + std::to_string(c.token);
        EXPECT_DOUBLE_EQ(wordOpacity(c.mode, c.token, 10, 13, std::nullopt, 0), c.word) << name;
        EXPECT_DOUBLE_EQ(noteOpacity(c.mode, c.token, 10), c.note) << name;
    }
}

TEST(ReadingModes, AWordsAlphaDependsOnTheHeadOnlyAsHeadDependenceSays)
{
    // Every head and bright end around the token, against the first of
    // them: an alpha may differ only where the word's passing or shining does.
    for (const ReadingMode mode : {ReadingMode::glow, ReadingMode::focus, ReadingMode::karaoke,
                                   ReadingMode::bionic, ReadingMode::plain}) {
        const ReadingModes::HeadDependence depends = ReadingModes::headDependence(mode);
        const int token = 10;
        // With 400 as passed time and 900 as now, a glow word is 500 ms into its fade, so the fade
        // in progress is held to the rule too.
        for (const std::optional<double> passedAt : {std::optional<double>(), std::optional<double>(400.0)}) {
            for (int head = 5; head <= 15; ++head) {
                for (int brightEnd = head; brightEnd <= head + 6; ++brightEnd) {
                    for (int otherHead = 5; otherHead <= 15; ++otherHead) {
                        for (int otherEnd = otherHead; otherEnd <= otherHead + 6; ++otherEnd) {
                            const bool samePassing = (token < head) == (token < otherHead);
                            const bool sameShining = (token < brightEnd) == (token < otherEnd);
                            // Only pairs that differ in a way the mode declares are skipped, so a
                            // flag that is false makes the check stricter. For token 10, heads 10
                            // and 11 differ in passing, while heads 11 and 15 do not and must give
                            // equal alphas if shining agrees as well.
                            if ((depends.passed && !samePassing) || (depends.bright && !sameShining))
                                continue;
                            const auto name = enumName(mode).toStdString() + " head " + std::to_string(head)
                                + " and " + std::to_string(otherHead);
                            EXPECT_EQ(wordOpacity(mode, token, head, brightEnd, passedAt, 900),
                                      wordOpacity(mode, token, otherHead, otherEnd, passedAt, 900))
                                << name;
                            EXPECT_EQ(noteOpacity(mode, token, head), noteOpacity(mode, token, otherHead))
                                << name;
                        }
                    }
                }
            }
        }
    }
}

// The word passed at 1000 ms falls from 1 by 0.76 to a floor of 0.24 and stays there. Half way, at
// 550 ms, the eased share is already more than half.
TEST(ReadingModes, PassedWordsFadeInGlowOverElevenHundredMilliseconds)
{
    // clang-format off
    const std::pair<double, double> cases[] = {
        {0, 1.0}, {550, 1 - 0.76 * ReadingModes::easeOut(0.5)}, {1100, 0.24}, {5000, 0.24},
    };
    // clang-format on
    for (const auto &[elapsed, opacity] : cases)
        EXPECT_NEAR(wordOpacity(ReadingMode::glow, 3, 10, 13, 1000.0, 1000 + elapsed), opacity, 1e-9)
            << elapsed;
    EXPECT_GT(ReadingModes::easeOut(0.5), 0.5) << "eases out: fast first";
    EXPECT_LT(ReadingModes::easeIn(0.5), 0.5);
}

TEST(PassedTimes, AJumpSharesOneTimeAndGoingBackForgets)
{
    PassedTimes passed;
    // The first sync sets the starting head; the next one stamps the tokens between the old head
    // and the new.
    passed.sync(0, 0);
    passed.sync(5, 100); // a jump of five words
    for (int token = 0; token < 5; ++token)
        EXPECT_EQ(passed.passedAt(token), 100.0) << token;
    EXPECT_EQ(passed.highWater(), 4);
    passed.sync(6, 300);
    EXPECT_EQ(passed.passedAt(5), 300.0);
    EXPECT_EQ(passed.passedAt(4), 100.0) << "recorded times stay";

    // Tokens from the new head on lose their times, so they can be stamped afresh when read again.
    passed.sync(3, 400); // back three words
    EXPECT_FALSE(passed.passedAt(3));
    EXPECT_FALSE(passed.passedAt(5));
    EXPECT_EQ(passed.passedAt(2), 100.0);
    EXPECT_EQ(passed.highWater(), 2);
    EXPECT_DOUBLE_EQ(wordOpacity(ReadingMode::glow, 3, 3, 6, passed.passedAt(3), 400), 1.0) << "bright again";
    EXPECT_DOUBLE_EQ(wordOpacity(ReadingMode::glow, 7, 3, 6, passed.passedAt(7), 400), 0.6);

    // Tokens 76 to 99 are kept. Token 75 has no time, which wordOpacity treats as a finished fade.
    passed.sync(100, 500);
    EXPECT_EQ(passed.size(), 24) << "only the 24 tokens before the head are remembered";
    EXPECT_FALSE(passed.passedAt(75));
    EXPECT_EQ(passed.passedAt(76), 500.0);
    EXPECT_DOUBLE_EQ(wordOpacity(ReadingMode::glow, 75, 100, 103, passed.passedAt(75), 500), 0.24)
        << "far behind the head is dim at once";
}

TEST(ReadingModes, TheBrightRangeReachesOverNotesToTheThirdSpokenWord)
{
    // one [aside here] two three four: tokens 1 and 2 are silent.
    const auto script = scriptOf({{u"one aside here two three four"_s, {{TextBits::note, 4, 14}}}});
    ASSERT_TRUE(script->hasSilent());
    // The end is exclusive and counts three spoken words from the head: 0, 3 and 4 give 5. From
    // token 1, itself silent, they are 3, 4 and 5, giving 6.
    EXPECT_EQ(ReadingModes::brightEnd(*script, 0), 5) << "one, the aside, two and three shine";
    EXPECT_EQ(ReadingModes::brightEnd(*script, 1), 6);
    const auto plain = scriptOf({{u"one two three four five"_s}});
    EXPECT_EQ(ReadingModes::brightEnd(*plain, 1), 4);

    EXPECT_EQ(ReadingModes::firstSpokenFrom(*script, 1), 3);
    // A start past the end falls back to the last token, 5; an empty script has no token to fall
    // back to and gives no value.
    EXPECT_EQ(ReadingModes::firstSpokenFrom(*script, 9), 5) << "clamped";
    EXPECT_FALSE(ReadingModes::firstSpokenFrom(TokenizedScript(), 0));
}

// A word with letters gets at least one in the cut, so a single letter is cut whole; an empty word
// gets none.
TEST(ReadingModes, BionicCutsAFractionOfEachWord)
{
    // clang-format off
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 3}, {12, 5}};
    // clang-format on
    for (const auto &[length, cut] : cases)
        EXPECT_EQ(ReadingModes::bionicCut(length), cut) << length;
}

TEST(KaraokeLine, TheBarSlidesFromLineToLineInTwoHundredFortyMilliseconds)
{
    KaraokeLine line;
    line.moveTo({0, 0}, 1000);
    EXPECT_DOUBLE_EQ(line.barAlpha(0, 0, 1000), 1.0) << "the first line of a read is full at once";
    EXPECT_FALSE(line.fading(1000));

    line.moveTo({0, 1}, 2000);
    // Were the start time moved here, repeated calls for an unchanged line would keep restarting
    // the slide.
    line.moveTo({0, 1}, 2100); // the same line changes nothing
    EXPECT_EQ(line.changedAtMs(), 2000);
    // clang-format off
    const struct { double at; double current; double previous; bool fading; } cases[] = {
        {2000, 0.0, 1.0, true}, {2120, ReadingModes::easeOut(0.5), 1 - ReadingModes::easeIn(0.5), true},
        {2239, ReadingModes::easeOut(239.0 / 240), 1 - ReadingModes::easeIn(239.0 / 240), true},
        {2240, 1.0, 0.0, false}, {9000, 1.0, 0.0, false},
    };
    // clang-format on
    for (const auto &c : cases) {
        // The new line eases out while the old one eases in, so the two alphas do not sum to 1:
        // half way, at 120 ms, both are above 0.5.
        EXPECT_NEAR(line.barAlpha(0, 1, c.at), c.current, 1e-9) << c.at;
        EXPECT_NEAR(line.barAlpha(0, 0, c.at), c.previous, 1e-9) << c.at;
        EXPECT_EQ(line.fading(c.at), c.fading) << c.at;
    }
    EXPECT_EQ(line.barAlpha(0, 2, 2100), 0.0) << "other lines have no bar";
    line.reset();
    EXPECT_EQ(line.current().paragraph, -1);
}

// Ahead of the line a pill has 0.45 + 0.55 * (1 - distance / m), times the pulse: at m / 2 that is
// 0.725, or 0.66 * 0.725 at 0 s. Beyond m it is hidden. From the line on the pulse no longer
// applies: the pill is full down to -60, then fades evenly to nothing at -280, so -170 gives 0.5.
TEST(ReadingModes, CuePillsFadeInNearTheLineAndOutPastIt)
{
    const double viewport = 1000; // m = 420
    const double m = 420;
    // At 1/6 s the pulse is at its peak, at 0 s half way.
    // clang-format off
    const struct { std::optional<double> distance; double nowMs; double opacity; } cases[] = {
        {std::nullopt, 0, 0}, {m + 1, 0, 0}, {m, 1000.0 / 6, 0.45}, {m / 2, 1000.0 / 6, 0.725},
        {m / 2, 0, 0.66 * 0.725}, {0.001, 1000.0 / 6, 1.0 * (0.45 + 0.55 * (1 - 0.001 / m))},
        {0, 0, 1}, {-60, 0, 1}, {-170, 0, 0.5}, {-280, 0, 0}, {-900, 0, 0},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_NEAR(ReadingModes::markerOpacity(c.distance, viewport, c.nowMs), c.opacity, 1e-9)
            << (c.distance ? *c.distance : -1) << " at " << c.nowMs;
    EXPECT_NEAR(ReadingModes::markerOpacity(m / 2, viewport, 0, false), 0.725, 1e-9)
        << "without the pulse a pill holds its brightest";
}

// Each stop pairs a position with an opacity. The band is full within 0.15 of the line and falls
// to 0.2 at 0.25 from it.
TEST(ReadingModes, FocusStopsClampToTheView)
{
    using Stops = QList<std::pair<double, double>>;
    // Around 0.1 the upper edges would lie at -0.15 and -0.05; both clamp to 0, and the list still
    // has six stops.
    EXPECT_EQ(ReadingModes::focusMaskStops(0.1),
              (Stops{{0, 0.2}, {0, 0.2}, {0, 1}, {0.25, 1}, {0.35, 0.2}, {1, 0.2}}));
    const Stops middle = ReadingModes::focusMaskStops(0.4);
    EXPECT_NEAR(middle[1].first, 0.15, 1e-12);
    EXPECT_NEAR(middle[2].first, 0.25, 1e-12);
    EXPECT_NEAR(middle[3].first, 0.55, 1e-12);
    EXPECT_NEAR(middle[4].first, 0.65, 1e-12);
    EXPECT_EQ(ReadingModes::focusMaskStops(1.7)[4].first, 1.0);
}

} // namespace
