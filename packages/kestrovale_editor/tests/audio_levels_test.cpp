/*
 * Checks the streaming level accumulator against a plain whole-buffer calculation, then fixes its
 * edge cases with small worked numbers. The random test builds one byte buffer and sends it both
 * through streamed, in uneven chunks, and through levelsOfWholeBuffer, and expects equal results.
 * The last test covers how channels are averaged into one.
 */
#include "kestrovale/editor/audio_levels.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <random>

using namespace kestrovale;

namespace {

// The levels by their definition: the whole sound in one buffer, every
// frame put in its bucket by floor(i x buckets / frames).
AudioWaveformData levelsOfWholeBuffer(const QByteArray &bytes, int channelCount, int bucketCount)
{
    const int buckets = std::max(1, bucketCount);
    // Whole division drops trailing bytes that do not fill a frame of all channels.
    const qint64 frames = bytes.size() / 4 / channelCount;
    if (frames == 0)
        return {};
    const int measured = std::min(channelCount, 2);
    QList<QList<double>> sums(measured, QList<double>(buckets, 0.0));
    QList<qint64> counts(buckets, 0);
    for (qint64 i = 0; i < frames; ++i) {
        // Three frames in two buckets give 0, 0 and 1, from 0/3, 2/3 and 4/3 rounded down.
        const qint64 bucket = std::min<qint64>(buckets - 1, i * buckets / frames);
        for (int c = 0; c < measured; ++c) {
            const float sample = qFromLittleEndian<float>(bytes.constData() + (i * channelCount + c) * 4);
            // Squares are summed as doubles; the level is the root of their mean, so the sign of a
            // sample does not matter.
            sums[c][bucket] += double(sample) * double(sample);
        }
        ++counts[bucket];
    }
    AudioWaveformData data;
    for (int c = 0; c < measured; ++c) {
        QList<double> levels(buckets, 0.0);
        for (int b = 0; b < buckets; ++b)
            levels[b] = counts[b] > 0 ? std::sqrt(sums[c][b] / double(counts[b])) : 0.0;
        data.channels.append(levels);
    }
    return data;
}

QByteArray samples(const QList<float> &values)
{
    // Written as little-endian 32-bit floats on any host, matching how the reference reads them.
    QByteArray bytes(values.size() * 4, Qt::Uninitialized);
    for (qsizetype i = 0; i < values.size(); ++i)
        qToLittleEndian(values[i], bytes.data() + i * 4);
    return bytes;
}

AudioWaveformData streamed(const QByteArray &bytes, int channels, int buckets, std::mt19937 &random)
{
    AudioLevelAccumulator levels(channels, buckets, bytes.size() / 4 / std::max(1, channels));
    // Sizes from 0 to 37 bytes split samples and frames at odd places and include empty chunks. A
    // zero size leaves the position unchanged and simply draws again.
    std::uniform_int_distribution<qsizetype> chunkSize(0, 37);
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype size = std::min(chunkSize(random), bytes.size() - at);
        levels.add(QByteArrayView(bytes).sliced(at, size));
        at += size;
    }
    return levels.result();
}

} // namespace

TEST(AudioLevelAccumulator, EqualsTheWholeBufferRuleForAnyChunking)
{
    // The fixed seed repeats the same rounds on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(59);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (int round = 0; round < 300; ++round) {
        const int channels = 1 + int(random() % 6);
        const int buckets = int(random() % 50);
        // The count need not be a multiple of the channels, so the buffer may also end in a
        // partial frame.
        QList<float> values(qsizetype(random() % 600));
        for (float &value : values)
            value = sample(random);
        QByteArray bytes = samples(values);
        bytes.append(QByteArray(qsizetype(random() % 4), '\x7f')); // a trailing part-sample
        EXPECT_EQ(streamed(bytes, channels, buckets, random), levelsOfWholeBuffer(bytes, channels, buckets))
            << "channels " << channels << " buckets " << buckets << " bytes " << bytes.size();
    }
}

TEST(AudioLevelAccumulator, SixChannelsGiveTheFirstTwo)
{
    // Frames of six channels: 0.5 and -0.25 in the first two, loud noise after.
    QList<float> values;
    for (int frame = 0; frame < 8; ++frame)
        values << 0.5f << -0.25f << 1.0f << 1.0f << 1.0f << 1.0f;
    // Eight frames fill two buckets with four each. A constant 0.5 has level 0.5 and a constant
    // -0.25 has level 0.25; the loud channels would show if they leaked in.
    AudioLevelAccumulator levels(6, 2, 8);
    levels.add(samples(values));
    EXPECT_EQ(levels.result().channels, QList<QList<double>>({{0.5, 0.5}, {0.25, 0.25}}));
}

TEST(AudioLevelAccumulator, ZeroBucketsGiveOneBucketPerChannel)
{
    AudioLevelAccumulator levels(2, 0, 2);
    levels.add(samples({0.5f, 0.0f, 0.25f, 0.0f}));
    const AudioWaveformData data = levels.result();
    ASSERT_EQ(data.channels.size(), 2);
    EXPECT_EQ(data.channels[0].size(), 1);
    // The first channel holds 0.5 and 0.25, whose squares are 0.25 and 0.0625.
    EXPECT_DOUBLE_EQ(data.channels[0][0], std::sqrt((0.25 + 0.0625) / 2.0));
}

TEST(AudioLevelAccumulator, FewerFramesThanBucketsLeaveBucketsAtZeroAndNoFramesNoChannels)
{
    // Frames 0 and 1 land in buckets 0 × 4 / 2 = 0 and 1 × 4 / 2 = 2, so buckets 1 and 3 receive
    // nothing.
    AudioLevelAccumulator levels(1, 4, 2);
    levels.add(samples({1.0f, 1.0f}));
    EXPECT_EQ(levels.result().channels, QList<QList<double>>({{1.0, 0.0, 1.0, 0.0}}));
    EXPECT_TRUE(AudioLevelAccumulator(2, 240, 0).result().channels.isEmpty());
}

TEST(AudioWaveformData, MonoAveragesOverTheChannelsThatReachAnIndex)
{
    EXPECT_TRUE(AudioWaveformData().mono().isEmpty());
    EXPECT_EQ(AudioWaveformData({{{0.1, 0.2}}}).mono(), QList<double>({0.1, 0.2}));
    // Index 2 exists only in the first channel, so 0.6 is divided by one, not two. The long
    // decimals are what doubles give for (0.2 + 0.4) / 2 and (0.4 + 0.8) / 2.
    EXPECT_EQ(AudioWaveformData({{{0.2, 0.4, 0.6}, {0.4, 0.8}}}).mono(),
              QList<double>({0.30000000000000004, 0.6000000000000001, 0.6}));
    EXPECT_TRUE(AudioWaveformData({{{}, {}}}).mono().isEmpty());
}
