/*
 * Checks the plain functions behind the operator page, without a window or an engine: cutting a
 * script into lines, rewinding and clamping by word, timers, speed limits, status, device icons
 * and joinable hosts. Words are counted from 0 through the whole script, and that index links the
 * line, rewind and seek functions. Most tests are tables whose row name or input is printed on
 * failure, so a new case is usually one more row.
 */
#include "kestrovale/prompter_screen/operator/operator_desk.h"

#include "kestrovale/session/session_invite.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using std::chrono::seconds;

namespace {

// An expected line holds its paragraph index, its text and the script-wide index of its first
// word. In "One. two three! four" the cuts come after "One." and "three!", so the lines start at
// words 0, 1 and 3. The end mark stays with its sentence, and a last sentence without one still
// makes a line.
TEST(OperatorLines, SentencesAreCutAfterTheirEndsFollowedBySpace)
{
    const QList<OperatorLine> lines = operatorLinesOf(PrompterScript({u"One. two three! four"_s}));
    EXPECT_EQ(lines, (QList<OperatorLine>{{0, u"One."_s, 0}, {0, u"two three!"_s, 1}, {0, u"four"_s, 3}}));

    struct Row {
        const char *name;
        QStringList paragraphs;
        QList<OperatorLine> expected;
    };
    // The first row has stops with no space after them, as in "v1.2", and they must not cut. The
    // third shows that the word count does not restart: "d e" in paragraph 1 starts at word 3.
    const Row rows[] = {
        {"a stop inside a word", {u"e.g.this stays v1.2 whole"_s}, {{0, u"e.g.this stays v1.2 whole"_s, 0}}},
        {"a question and an ellipsis",
         {u"Why? Because\u2026 so"_s},
         {{0, u"Why?"_s, 0}, {0, u"Because\u2026"_s, 1}, {0, u"so"_s, 2}}},
        {"words count on across paragraphs",
         {u"a b. c"_s, u"d e"_s},
         {{0, u"a b."_s, 0}, {0, u"c"_s, 2}, {1, u"d e"_s, 3}}},
        {"nothing", {}, {}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(operatorLinesOf(PrompterScript(row.paragraphs)), row.expected) << row.name;
}

// The number is the zero-based paragraph index plus one, padded to two digits but never cut, so
// index 122 gives "123".
TEST(OperatorLines, ParagraphsAreNumberedFromOneInTwoDigits)
{
    EXPECT_EQ(operatorParagraphNumber(0), u"01"_s);
    EXPECT_EQ(operatorParagraphNumber(11), u"12"_s);
    EXPECT_EQ(operatorParagraphNumber(122), u"123"_s);
    // A first paragraph that gives no line leaves "02" first.
    const QList<OperatorLine> lines = operatorLinesOf(PrompterScript({u""_s, u"Hello there."_s}));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(operatorParagraphNumber(lines[0].paragraph), u"02"_s);
}

TEST(OperatorLines, RewindGoesThreeLinesBackAndNoFurtherThanTheFirst)
{
    QStringList sentences;
    for (int i = 0; i < 8; ++i)
        sentences.append(u"w%1 x."_s.arg(i));
    const QList<OperatorLine> lines = operatorLinesOf(PrompterScript({sentences.join(u' ')}));
    ASSERT_EQ(lines.size(), 8); // line i starts at word 2 i
    struct Row {
        int word;
        int expected;
    };
    const Row rows[] = {{0, 0}, {3, 0}, {6, 0}, {7, 0}, {8, 2}, {15, 8}, {100, 8}};
    for (const Row &row : rows)
        EXPECT_EQ(rewindWordOf(lines, row.word), row.expected) << row.word;
    // With no lines there is no word to go to, yet the active line is still 0, so callers must
    // check that the list is not empty before using it as an index.
    EXPECT_EQ(rewindWordOf({}, 5), std::nullopt);
    EXPECT_EQ(activeOperatorLine({}, 5), 0);
}

// Three words allow positions 0 to 2. An empty script has no last word, and the result must be 0
// there, not -1.
TEST(OperatorLines, SeekingIsKeptWithinTheText)
{
    const PrompterScript script({u"a b c"_s});
    EXPECT_EQ(clampedOperatorWord(script, 99), 2);
    EXPECT_EQ(clampedOperatorWord(script, -4), 0);
    EXPECT_EQ(clampedOperatorWord(PrompterScript(), 7), 0);
}

// Elapsed time is the total multiplied by the share of words read: 374 s at 50 of 100 words is 187
// s, or 3:07. The share stops at 100%, so word 150 of 100 leaves 0:00 and not a negative time. No
// words at all must give 0% without dividing by zero.
TEST(OperatorTimers, ShowTheShareReadOfTheEstimatedTime)
{
    struct Row {
        const char *name;
        seconds total;
        int word;
        int words;
        QString percent, elapsed, remaining, target;
    };
    const Row rows[] = {
        {"an empty script", seconds(0), 0, 0, u"0%"_s, u"0:00"_s, u"0:00"_s, u"0:00"_s},
        {"half way", seconds(374), 50, 100, u"50%"_s, u"3:07"_s, u"3:07"_s, u"6:14"_s},
        {"beyond the end", seconds(60), 150, 100, u"100%"_s, u"1:00"_s, u"0:00"_s, u"1:00"_s},
        {"a third", seconds(90), 1, 3, u"33%"_s, u"0:30"_s, u"1:00"_s, u"1:30"_s},
    };
    for (const Row &row : rows) {
        const OperatorTimers timers = operatorTimersOf(row.total, row.word, row.words);
        EXPECT_EQ(timers.percent, row.percent) << row.name;
        EXPECT_EQ(timers.elapsed, row.elapsed) << row.name;
        EXPECT_EQ(timers.remaining, row.remaining) << row.name;
        EXPECT_EQ(timers.target, row.target) << row.name;
    }
}

// Speed runs from 0.5 to 3.0, and at either end only the step back inwards is allowed.
TEST(OperatorSpeed, TheStepperStopsAtItsLimits)
{
    EXPECT_FALSE(canSlowDown(0.5));
    EXPECT_TRUE(canSpeedUp(0.5));
    EXPECT_TRUE(canSlowDown(3.0 - 0.1 * 5));
    EXPECT_FALSE(canSpeedUp(3.0));
    double speed = 1.0;
    // Taking 0.1 away five times in floating point ends slightly above 0.5, so the limit check
    // needs a tolerance; an exact comparison would offer one more step down.
    for (int i = 0; i < 5; ++i)
        speed -= 0.1;
    EXPECT_FALSE(canSlowDown(speed)); // 0.5 reached in steps
    EXPECT_EQ(operatorSpeedText(1.0), u"1.0\u00d7"_s);
}

// The first fact that applies wins. Paused beats auto-scroll, auto-scroll hides a follow error,
// and a joined page ignores the local follow phase altogether. A lost follower counts only while
// listening; in the idle phase the same status still reads as tracking.
TEST(OperatorStatus, IsDecidedInItsOrder)
{
    using Kind = OperatorStatusKind;
    struct Row {
        const char *name;
        OperatorStatusFacts facts;
        Kind kind;
        QRgb color;
        bool pulses;
    };
    const Row rows[] = {
        {"paused",
         {.playing = false, .local = true, .autoScroll = true},
         Kind::paused,
         operatorOrange,
         false},
        {"auto-scroll",
         {.playing = true, .local = true, .autoScroll = true, .phase = FollowPhase::error},
         Kind::autoScrolling,
         operatorGreen,
         true},
        {"preparing",
         {.playing = true, .local = true, .phase = FollowPhase::preparingModel},
         Kind::preparing,
         operatorOrange,
         false},
        {"a pack needed",
         {.playing = true, .local = true, .phase = FollowPhase::packNeeded},
         Kind::voiceUnavailable,
         operatorRed,
         false},
        {"dictation off",
         {.playing = true, .local = true, .phase = FollowPhase::dictationOff},
         Kind::voiceUnavailable,
         operatorRed,
         false},
        {"lost while listening",
         {.playing = true,
          .local = true,
          .phase = FollowPhase::listening,
          .followerStatus = FollowerStatus::lost},
         Kind::offScript,
         operatorOrange,
         false},
        {"lost while idle",
         {.playing = true, .local = true, .phase = FollowPhase::idle, .followerStatus = FollowerStatus::lost},
         Kind::tracking,
         operatorGreen,
         true},
        {"joined",
         {.playing = true, .local = false, .phase = FollowPhase::error},
         Kind::tracking,
         operatorGreen,
         true},
    };
    for (const Row &row : rows) {
        const OperatorStatus status = operatorStatusOf(row.facts);
        EXPECT_EQ(status.kind, row.kind) << row.name;
        EXPECT_EQ(status.color, row.color) << row.name;
        EXPECT_EQ(status.pulses, row.pulses) << row.name;
    }
}

// The order of the sources is kept. A desktop shows the "monitor" icon, an unknown kind falls back
// to "phone", and a source that does not set `online` counts as offline.
TEST(OperatorDevices, EachSourceShowsItsKindsIconAndWhetherItIsOnline)
{
    const QList<MountedSource> sources = {
        {.deviceId = u"t"_s, .name = u"Tablet"_s, .kind = DeviceKind::tablet, .online = true},
        {.deviceId = u"d"_s, .name = u"Desk"_s, .kind = DeviceKind::desktop},
        {.deviceId = u"p"_s, .name = u"Phone"_s, .kind = DeviceKind::phone, .online = true},
        {.deviceId = u"u"_s, .name = u"Thing"_s, .kind = DeviceKind::unknown},
    };
    EXPECT_EQ(operatorDevicesOf(sources),
              (QList<OperatorDevice>{{u"Tablet"_s, u"tablet"_s, true},
                                     {u"Desk"_s, u"monitor"_s, false},
                                     {u"Phone"_s, u"phone"_s, true},
                                     {u"Thing"_s, u"phone"_s, false}}));
}

// Each copy changes one fact of a joinable host, so a failure points to the check that broke. The
// address is built from the primary address and the port, and there is none when the host is not
// reachable.
TEST(OperatorJoin, OnlySightedLanHostsThatDisplayOrControlAreOffered)
{
    KnownDevice host{.id = u"d1"_s, .name = u"Studio Mac"_s};
    host.capabilities = DeviceCapabilities({DeviceCapability::control});
    host.presence = {
        .sighted = true,
        .reachability = LanReachable{.primary = u"192.168.1.7"_s, .port = 4711, .addresses = {}}};
    EXPECT_TRUE(isJoinableHost(host));
    EXPECT_EQ(joinAddressOf(host), u"ws://192.168.1.7:4711"_s);

    KnownDevice unseen = host;
    unseen.presence.sighted = false;
    KnownDevice away = host;
    away.presence.reachability = NotReachable{};
    KnownDevice mute = host;
    // Media replaces control here, so the host is in sight and reachable but has nothing an
    // operator could steer.
    mute.capabilities = DeviceCapabilities({DeviceCapability::media});
    EXPECT_FALSE(isJoinableHost(unseen));
    EXPECT_FALSE(isJoinableHost(away));
    EXPECT_FALSE(isJoinableHost(mute));
    EXPECT_EQ(joinAddressOf(away), std::nullopt);
}

} // namespace
