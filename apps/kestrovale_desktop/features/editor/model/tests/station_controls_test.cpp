/*
 * Checks the functions that turn a station's read state into what its controls show: the pill, the
 * block arrows, the speed stepper and the width-dependent layout. Each test feeds a table of
 * states to one or two of these functions and compares whole results. A default state stands for
 * nothing being bound, and the tables cover it where it matters.
 */
#include "kestrovale/editor_model/station_status_pill.h"
#include "kestrovale/editor_model/station_transport_state.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

// Block numbers count from 1; nullopt means that no block is on air.
StationReadState atBlock(std::optional<int> block, int blockCount)
{
    return {.block = block, .blockCount = blockCount};
}

StationReadState autoScrollAt(double speed)
{
    return {.mode = FollowMode::autoScroll, .speed = speed};
}

// The text already holds a " · " of its own, the same separator the pill label puts between its
// parts.
QString listensHere()
{
    return QStringLiteral("This computer · Desk mic");
}

} // namespace

// The flags overlap, so the order of the checks decides. Leading wins whatever the others say,
// then playing, and having played matters only when neither is set.
TEST(StationControlsTest, PillStateLeadBeatsOnAirBeatsPausedBeatsReady)
{
    struct Case {
        const char *what;
        StationReadState read;
        StationPillState state;
    };
    const Case cases[] = {
        {"before the read first plays", {}, StationPillState::ready},
        {"playing", {.playing = true, .hasPlayed = true}, StationPillState::onAir},
        {"after a pause", {.hasPlayed = true}, StationPillState::paused},
        {"leading while paused", {.leading = true, .hasPlayed = true}, StationPillState::lead},
        {"leading before it ever played", {.leading = true}, StationPillState::lead},
        {"leading while playing",
         {.leading = true, .playing = true, .hasPlayed = true},
         StationPillState::lead},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stationPillStateOf(c.read), c.state) << c.what;
}

TEST(StationControlsTest, PillDetailsNameTheBlockAndTheListenerOnlyWhenTheyApply)
{
    // Both modes follow the voice here; the two variants below each change one side of this state.
    const StationReadState voiceRead{.block = 3,
                                     .blockCount = 12,
                                     .mode = FollowMode::rirurOzari,
                                     .initialMode = FollowMode::rirurOzari};
    StationReadState switchedToVoice = voiceRead;
    // Now following the voice, but begun in auto-scroll: the listener must be left out.
    switchedToVoice.initialMode = FollowMode::autoScroll;
    StationReadState voiceWithoutBlock = voiceRead;
    // The block and the count are cleared together, as for a script without paragraphs.
    voiceWithoutBlock.block.reset();
    voiceWithoutBlock.blockCount = 0;

    struct Case {
        const char *what;
        StationReadState read;
        std::function<QString()> listens;
        StationPillDetails details;
    };
    // The flag at the end of the details is true exactly in the rows where the listener is named.
    // An empty listener text and a missing callback both leave the block on its own with the flag
    // false, so the callback must be checked before it is called.
    const Case cases[] = {
        {"nothing bound", {}, listensHere, {}},
        {"a script without paragraphs has no block", atBlock(std::nullopt, 0), listensHere, {}},
        {"auto-scroll names only the block", atBlock(3, 12), listensHere, {{QStringLiteral("§3/12")}, false}},
        {"a voice read names the listener after the block",
         voiceRead,
         listensHere,
         {{QStringLiteral("§3/12"), listensHere()}, true}},
        {"the mode it began in decides, not the mode now",
         switchedToVoice,
         listensHere,
         {{QStringLiteral("§3/12")}, false}},
        {"a voice read without paragraphs names only the listener",
         voiceWithoutBlock,
         listensHere,
         {{listensHere()}, true}},
        {"an empty listener text is left out",
         voiceRead,
         [] { return QString(); },
         {{QStringLiteral("§3/12")}, false}},
        {"no listener callback", voiceRead, nullptr, {{QStringLiteral("§3/12")}, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stationPillDetailsOf(c.read, c.listens), c.details) << c.what;
}

TEST(StationControlsTest, PillLabelJoinsStateAndDetails)
{
    EXPECT_EQ(stationPillLabel(QStringLiteral("Ready"), {}), QStringLiteral("Ready"));
    // A multi-part listener text goes in unchanged, so the label shows three separators for three
    // parts.
    EXPECT_EQ(stationPillLabel(QStringLiteral("On air"), {{QStringLiteral("§2/5"), listensHere()}, true}),
              QStringLiteral("On air · §2/5 · This computer · Desk mic"));
}

TEST(StationControlsTest, BlockArrowsStopAtBothEndsAndWithoutABlock)
{
    struct Case {
        const char *what;
        StationReadState read;
        StationArrows arrows;
    };
    // The first flag is the arrow back, the second the arrow ahead. At block 1 of 5 only the way
    // ahead is open, at 5 of 5 only the way back, and with a single block neither.
    const Case cases[] = {
        {"no block on air", atBlock(std::nullopt, 5), {false, false}},
        {"not live", {}, {false, false}},
        {"first block", atBlock(1, 5), {false, true}},
        {"second block", atBlock(2, 5), {true, true}},
        {"block before the last", atBlock(4, 5), {true, true}},
        {"last block", atBlock(5, 5), {true, false}},
        {"the only block", atBlock(1, 1), {false, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stationArrowsOf(c.read), c.arrows) << c.what;
}

TEST(StationControlsTest, StepperStopsAtBothSpeedLimits)
{
    struct Case {
        double speed;
        StationStepper stepper;
    };
    // The flags are for going slower and going faster. Speeds within 1e-9 of a limit count as
    // being at it, so rounding left over from repeated steps does not keep a button enabled there.
    const Case cases[] = {
        {0.5, {QStringLiteral("0.5×"), false, true}},
        {0.5 + 1e-9, {QStringLiteral("0.5×"), false, true}},
        {0.6, {QStringLiteral("0.6×"), true, true}},
        {1.0, {QStringLiteral("1.0×"), true, true}},
        {2.9, {QStringLiteral("2.9×"), true, true}},
        {3.0, {QStringLiteral("3.0×"), true, false}},
        {3.0 - 1e-9, {QStringLiteral("3.0×"), true, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stationStepperOf(autoScrollAt(c.speed)), c.stepper) << c.speed;
}

TEST(StationControlsTest, StepperIsAbsentWhileFollowingTheVoice)
{
    // Absent means no stepper at all, which differs from one with both buttons disabled.
    EXPECT_EQ(stationStepperOf({.mode = FollowMode::rirurOzari, .speed = 1.0}), std::nullopt);
    EXPECT_TRUE(stationStepperOf({}).has_value()) << "no session reads as auto-scroll at 1.0×";
}

TEST(StationControlsTest, WidthsChooseCompactTransportAndWideArea)
{
    struct Case {
        int width;
        bool compact;
        bool wide;
    };
    // Both limits belong to the larger layout: 859 is still compact and 860 is not, 999 is not yet
    // wide and 1000 is. From 860 to 999 neither holds.
    const Case cases[] = {
        {0, true, false},    {859, true, false},  {860, false, false},
        {999, false, false}, {1000, false, true}, {1600, false, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(stationTransportCompact(c.width), c.compact) << c.width;
        EXPECT_EQ(stationAreaWide(c.width), c.wide) << c.width;
    }
}
