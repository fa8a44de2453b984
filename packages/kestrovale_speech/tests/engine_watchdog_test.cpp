// The engine watchdog: deafness credit, voice presence, text novelty and the
// stall clock.

#include "kestrovale/speech/engine_watchdog.h"

#include "kestrovale/analytics/analytics.h"
#include "kestrovale/core/testing/virtual_clock.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;

TranscriptionResult partial(const char *text)
{
    return TranscriptionResult::fromText(QString::fromUtf8(text), false);
}

TranscriptionResult final(const char *text)
{
    return TranscriptionResult::fromText(QString::fromUtf8(text), true);
}

struct WatchdogTest : ::testing::Test {
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    QList<EngineFaultObservation> delivered;
    EngineWatchdog watchdog{
        [this](const EngineFaultObservation &observation) { delivered.append(observation); }, clock};

    void SetUp() override
    {
        watchdog.engineStarted(false, AsrEngine::gigaAm, QStringLiteral("ru_RU"));
        watchdog.engineRunning();
    }

    /// Feeds levels at this interval until deafness is reported; the number
    /// of the level that reported it, or 0.
    int levelsUntilDeaf(std::chrono::microseconds interval, std::optional<bool> speaking, double level,
                        int limit = 200)
    {
        for (int count = 1; count <= limit; ++count) {
            if (count > 1)
                clock->advance(interval);
            watchdog.noteAudioLevel(speaking, level);
            if (!delivered.isEmpty())
                return count;
        }
        return 0;
    }
};

TEST_F(WatchdogTest, DeafnessCreditAtTheTwoCadences)
{
    struct Row {
        std::chrono::microseconds interval;
        int reportedAt;
        std::chrono::seconds after;
    };
    for (const Row row : {Row{100ms, 61, 6s}, Row{2s, 13, 24s}}) {
        delivered.clear();
        watchdog.engineStarted(false, AsrEngine::gigaAm, QStringLiteral("ru_RU"));
        const qint64 first = clock->nowMicroseconds();
        EXPECT_EQ(levelsUntilDeaf(row.interval, true, 0.4), row.reportedAt) << row.interval.count();
        EXPECT_EQ(clock->nowMicroseconds() - first, std::chrono::microseconds(row.after).count());
        ASSERT_EQ(delivered.size(), 1);
        EXPECT_EQ(delivered.front().kind, EngineFault::deaf);
        EXPECT_EQ(delivered.front().engine, asrEngineName(AsrEngine::gigaAm));
        EXPECT_EQ(delivered.front().surface, FaultSurface::prompter);
        EXPECT_EQ(delivered.front().engineSeconds, row.after.count());
        EXPECT_FALSE(watchdog.deliveredBefore());
    }
}

TEST_F(WatchdogTest, EachLevelReturnsItsCappedCreditOnlyWhenLoud)
{
    EXPECT_EQ(watchdog.noteAudioLevel(true, 0.9), 0us) << "the first level has nothing before it";
    clock->advance(100ms);
    EXPECT_EQ(watchdog.noteAudioLevel(true, 0.9), 100ms);
    clock->advance(3s);
    EXPECT_EQ(watchdog.noteAudioLevel(false, 0.5), 500ms);
    clock->advance(100ms);
    EXPECT_EQ(watchdog.noteAudioLevel(true, 0.2), 0us);
    clock->advance(100ms);
    EXPECT_EQ(watchdog.noteAudioLevel(true, std::numeric_limits<double>::quiet_NaN()), 100ms)
        << "an unmeasured level counts as loud";

    watchdog.engineStopped();
    clock->advance(100ms);
    EXPECT_EQ(watchdog.noteAudioLevel(true, 0.9), 0us) << "outside a run";
}

TEST_F(WatchdogTest, VoicedButNotLoudLevelsWaitForALoudOneToCount)
{
    // 20 s of voiced levels at 0.3: credited to the pending burst only.
    levelsUntilDeaf(500ms, true, 0.3, 41);
    EXPECT_TRUE(delivered.isEmpty());
    EXPECT_EQ(watchdog.audibleTime(), 0us);
    clock->advance(500ms);
    watchdog.noteAudioLevel(true, 0.4);
    ASSERT_EQ(delivered.size(), 1) << "the pending credit of the burst counts at once";
    EXPECT_GE(watchdog.audibleTime(), 6s);
}

TEST_F(WatchdogTest, QuietOrSilentLevelsNeverCount)
{
    struct Row {
        const char *name;
        std::optional<bool> speaking;
        double level;
    };
    for (const Row row : {Row{"quiet voiced", true, 0.2}, Row{"loud without voice", false, 0.9},
                          Row{"quiet without presence", std::nullopt, 0.3}}) {
        watchdog.engineStarted(false, AsrEngine::gigaAm, QStringLiteral("ru_RU"));
        EXPECT_EQ(levelsUntilDeaf(500ms, row.speaking, row.level, 100), 0) << row.name;
        EXPECT_EQ(watchdog.audibleTime(), 0us) << row.name;
    }
}

TEST_F(WatchdogTest, AnEngineThatReportsNoPresenceCountsEveryLoudLevel)
{
    EXPECT_EQ(levelsUntilDeaf(100ms, std::nullopt, 0.35), 61);
}

TEST_F(WatchdogTest, OnlyTheLastThirtySecondsCount)
{
    // Bursts of 1 s of voice every 6 s: 5 s within any 30 s, never 6.
    for (int burst = 0; burst < 10; ++burst) {
        levelsUntilDeaf(100ms, true, 0.5, 11);
        watchdog.noteAudioLevel(false, 0.0); // the burst ends
        clock->advance(5s);
        watchdog.noteAudioLevel(false, 0.0);
    }
    EXPECT_TRUE(delivered.isEmpty());
    EXPECT_LT(watchdog.audibleTime(), 6s);
}

TEST_F(WatchdogTest, ANewPartialClearsTheDeafnessCountAndARepeatedOneDoesNot)
{
    levelsUntilDeaf(100ms, true, 0.5, 50); // 4.9 s
    EXPECT_TRUE(watchdog.noteResult(partial("привет")));
    EXPECT_EQ(watchdog.audibleTime(), 0us);

    levelsUntilDeaf(100ms, true, 0.5, 50);
    EXPECT_FALSE(watchdog.noteResult(partial("Привет!"))) << "the same words once normalised";
    EXPECT_GT(watchdog.audibleTime(), 4s);
    EXPECT_TRUE(watchdog.noteResult(partial("привет мир")));
}

TEST_F(WatchdogTest, NewTextAfterDeafnessReArmsTheReport)
{
    ASSERT_EQ(levelsUntilDeaf(100ms, true, 0.5), 61);
    EXPECT_TRUE(watchdog.deafReported());
    EXPECT_TRUE(watchdog.noteResult(partial("kestrel")));
    EXPECT_FALSE(watchdog.deafReported());
    delivered.clear();
    EXPECT_EQ(levelsUntilDeaf(100ms, true, 0.5), 61) << "counted afresh from the new text";
    EXPECT_TRUE(watchdog.deliveredBefore()) << "the second delivery of the run";
}

TEST_F(WatchdogTest, TextNoveltyAcrossUtterancesAndFinals)
{
    struct Step {
        TranscriptionResult result;
        bool isNew;
    };
    const QList<Step> steps = {
        {partial("the quick brown fox jumps over"), true},
        {partial("the quick brown fox jumps over"), false},
        {final("the quick brown fox jumps over"), false}, // seen already as a partial
        {partial("the quick"), true},                     // a fresh utterance after the final
        {final("the quick"), false},
        {final("the quick"), false}, // the same final again
        {final("a lazy dog"), true},
        {partial(""), false},
        {final(""), false},
        {partial("a lazy dog"), true}, // the final's set was forgotten; partials may repeat it
    };
    for (int index = 0; index < steps.size(); ++index)
        EXPECT_EQ(watchdog.noteResult(steps[index].result), steps[index].isNew) << "step " << index;
}

TEST_F(WatchdogTest, AMuchShorterTextStartsANewUtterance)
{
    EXPECT_TRUE(watchdog.noteResult(partial("one two three four five six seven")));
    EXPECT_TRUE(watchdog.noteResult(partial("one")));
    EXPECT_TRUE(watchdog.noteResult(partial("one two three four five six seven")))
        << "the long text was forgotten with its utterance";
    EXPECT_FALSE(watchdog.noteResult(partial("one two three four five six seven")));
    watchdog.noteForgotten();
    EXPECT_TRUE(watchdog.noteResult(partial("one two three four five six seven")));
}

TEST_F(WatchdogTest, StallsAfterTenSilentSecondsOncePerSignOfLife)
{
    for (int second = 1; second <= 9; ++second) {
        clock->advance(1s);
        watchdog.noteTick();
    }
    EXPECT_TRUE(delivered.isEmpty());
    clock->advance(1s);
    watchdog.noteTick();
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_EQ(delivered.front().kind, EngineFault::stalled);
    EXPECT_EQ(delivered.front().engineSeconds, 10);
    clock->advance(1s);
    watchdog.noteTick();
    EXPECT_EQ(delivered.size(), 1) << "reported once";

    watchdog.noteEngineEvent();
    EXPECT_FALSE(watchdog.stallReported());
    for (int second = 0; second < 10; ++second) {
        clock->advance(1s);
        watchdog.noteTick();
    }
    EXPECT_EQ(delivered.size(), 2);
    EXPECT_TRUE(watchdog.deliveredBefore());
}

TEST_F(WatchdogTest, ATickGapRestartsTheStallClock)
{
    clock->advance(1s);
    watchdog.noteTick();
    clock->advance(5s); // the computer slept
    watchdog.noteTick();
    for (int second = 0; second < 9; ++second) {
        clock->advance(1s);
        watchdog.noteTick();
    }
    EXPECT_TRUE(delivered.isEmpty()) << "the gap counted as a sign of life";
    clock->advance(1s);
    watchdog.noteTick();
    EXPECT_EQ(delivered.size(), 1);
}

TEST_F(WatchdogTest, NoStallIsJudgedWhileWaitingForTheFirstAnswerOrOutsideARun)
{
    watchdog.engineWaiting();
    for (int second = 0; second < 30; ++second) {
        clock->advance(1s);
        watchdog.noteTick();
    }
    EXPECT_TRUE(delivered.isEmpty());
    watchdog.engineRunning();
    watchdog.engineStopped();
    EXPECT_FALSE(watchdog.observe(EngineFault::failed));
    for (int second = 0; second < 30; ++second) {
        clock->advance(1s);
        watchdog.noteTick();
    }
    EXPECT_TRUE(delivered.isEmpty());
}

TEST_F(WatchdogTest, RelisteningClearsBothReportsAndTheHeardVoice)
{
    ASSERT_EQ(levelsUntilDeaf(100ms, true, 0.5), 61);
    watchdog.relistened();
    EXPECT_EQ(watchdog.audibleTime(), 0us);
    EXPECT_FALSE(watchdog.deafReported());
    EXPECT_TRUE(watchdog.noteResult(partial("kestrel")));
    EXPECT_FALSE(watchdog.noteResult(partial("kestrel")));
    watchdog.relistened();
    EXPECT_TRUE(watchdog.noteResult(partial("kestrel"))) << "the seen texts were forgotten";
}

TEST_F(WatchdogTest, ObservationNamesTheRun)
{
    clock->advance(7'900ms);
    watchdog.engineStarted(true, AsrEngine::nemotron, QStringLiteral("en_US"));
    clock->advance(3'999ms);
    const auto observation = watchdog.observe(EngineFault::failed);
    ASSERT_TRUE(observation);
    EXPECT_EQ(observation->kind, EngineFault::failed);
    EXPECT_EQ(observation->language, canonicalLanguageTag(QStringLiteral("en_US")));
    EXPECT_EQ(observation->engine, asrEngineName(AsrEngine::nemotron));
    EXPECT_TRUE(observation->afterSwitch);
    EXPECT_EQ(observation->engineSeconds, 3) << "whole seconds, truncated";
}

} // namespace
} // namespace kestrovale
