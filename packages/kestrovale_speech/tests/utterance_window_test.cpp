#include "kestrovale/speech/utterance_window.h"

#include <gmock/gmock.h>

namespace kestrovale {
namespace {

std::vector<float> chunk(qsizetype samples = 1600)
{
    return std::vector<float>(size_t(samples), 0.01f);
}

TEST(OfflineWindow, ProfilesInSamples)
{
    const OfflineWindow dictation = OfflineWindow::forProfile(OfflineWindowProfile::dictation());
    EXPECT_EQ(dictation.maxSamples(), 320'000);
    EXPECT_EQ(dictation.partialSamples(), 9'600);
    EXPECT_EQ(dictation.finalSamples(), 17'600);
    const OfflineWindow reading = OfflineWindow::forProfile(OfflineWindowProfile::reading());
    EXPECT_EQ(reading.maxSamples(), 128'000);
    EXPECT_EQ(reading.finalSamples(), 8'000);
}

TEST(NoiseFloor, TheFirstChunkIsNeverSpeech)
{
    NoiseFloor floor;
    EXPECT_FALSE(floor.isSpeech(1600, 0.5));
    EXPECT_DOUBLE_EQ(floor.speechThreshold(), 3 * 0.5);
    EXPECT_DOUBLE_EQ(floor.quietThreshold(), std::sqrt(3.0) * 0.5);
}

TEST(NoiseFloor, SpeechStandsAboveTheQuietestTenthOfASecond)
{
    NoiseFloor floor;
    for (int i = 0; i < 20; ++i)
        floor.isSpeech(1600, 0.001);
    EXPECT_FALSE(floor.isSpeech(1600, 0.0025)); // 2.5 × the floor
    EXPECT_TRUE(floor.isSpeech(1600, 0.05));    // spread ≥ 6: both lines sit at 6 × lo
    EXPECT_DOUBLE_EQ(floor.speechThreshold(), 0.006);
    EXPECT_DOUBLE_EQ(floor.quietThreshold(), 0.006);
}

TEST(OfflineWindow, ASilentReadingWindowDropsItsOldestChunks)
{
    OfflineWindow window = OfflineWindow::forProfile(OfflineWindowProfile::reading());
    for (int i = 0; i < 79; ++i)
        window.add(chunk(), 0.001);
    EXPECT_EQ(window.total(), 79 * 1600);
    window.add(chunk(), 0.001); // reaches 128,000
    EXPECT_FALSE(window.heard());
    EXPECT_LE(window.total(), 64'000);
    EXPECT_EQ(window.total(), 40 * 1600);
    EXPECT_LE(window.quiet(), window.total());

    OfflineWindow huge(1000, 9600, 8000);
    huge.add(chunk(5000), 0.001); // one chunk always stays
    EXPECT_EQ(window.chunkCount(), 40);
    EXPECT_EQ(huge.chunkCount(), 1);
}

TEST(OfflineWindow, BetweenTheLinesNeitherEndsNorExtendsTheQuiet)
{
    OfflineWindow window = OfflineWindow::forProfile(OfflineWindowProfile::reading());
    for (int i = 0; i < 10; ++i)
        window.add(chunk(), 0.001);
    window.add(chunk(), 0.02); // speech: spread sqrt(20), speech line 0.00447, quiet line 0.00211
    ASSERT_TRUE(window.heard());
    EXPECT_EQ(window.quiet(), 0);
    for (int i = 0; i < 3; ++i)
        window.add(chunk(), 0.001);
    EXPECT_EQ(window.quiet(), 3 * 1600);
    window.add(chunk(), 0.003);
    EXPECT_LT(window.floor().current(), window.floor().speechThreshold());
    EXPECT_GT(window.floor().current(), window.floor().quietThreshold());
    EXPECT_EQ(window.quiet(), 3 * 1600);
}

TEST(OfflineWindow, HeardStaysUntilClearAndFloorSurvivesIt)
{
    OfflineWindow window(128'000, 9'600, 8'000);
    for (int i = 0; i < 5; ++i)
        window.add(chunk(), 0.001);
    window.add(chunk(), 0.02);
    ASSERT_TRUE(window.heard());
    for (int i = 0; i < 10; ++i)
        window.add(chunk(), 0.001);
    EXPECT_TRUE(window.heard());
    EXPECT_EQ(window.materialize().size(), size_t(16 * 1600));
    window.markEmitted();
    EXPECT_EQ(window.sinceEmit(), 0);
    window.clear();
    EXPECT_FALSE(window.heard());
    EXPECT_EQ(window.total(), 0);
    window.add(chunk(), 0.001);
    EXPECT_LT(window.floor().speechThreshold(), 0.01); // history kept: not the first-chunk factor
}

TEST(OfflineWindow, JudgingAgainFindsSpeechWhenTheThresholdsSettle)
{
    OfflineWindow window(128'000, 9'600, 8'000);
    // A loud start looks like the floor itself, then the room turns quiet:
    // the thresholds fall and the first chunk turns out to have been speech.
    window.add(chunk(), 0.02);
    EXPECT_FALSE(window.heard());
    for (int i = 0; i < 3; ++i)
        window.add(chunk(), 0.001);
    EXPECT_TRUE(window.heard());
    EXPECT_EQ(window.quiet(), 3 * 1600);
}

TEST(Durations, SamplesOfADuration)
{
    EXPECT_EQ(samplesOfDuration(600'000), 9'600);
    EXPECT_EQ(samplesOfDuration(1'100'000), 17'600);
    EXPECT_EQ(samplesOfDuration(999), 0);
}

} // namespace
} // namespace kestrovale
