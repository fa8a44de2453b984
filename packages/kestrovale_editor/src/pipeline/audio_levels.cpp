/*
 * Reduces a stream of interleaved 32-bit float samples to one root-mean-square level per bucket
 * and measured channel. `add` takes the bytes in chunks of varying size and hands whole frames to
 * `addFrame`, which sums squares per bucket; `result` turns the sums into levels. Channels after
 * the second are skipped.
 */
#include "kestrovale/editor/audio_levels.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace kestrovale {

// Raising `channels` and `buckets` to at least 1 keeps the frame size and the lists from being
// empty. `m_sums` holds the buckets of one channel after those of the other.
AudioLevelAccumulator::AudioLevelAccumulator(int channels, int buckets, qint64 frames)
    : m_channels(std::max(1, channels)), m_buckets(std::max(1, buckets)),
      m_frames(std::max<qint64>(0, frames)), m_measured(std::min(m_channels, 2)),
      m_sums(qsizetype(m_measured) * m_buckets, 0.0), m_bucketFrames(m_buckets, 0)
{
}

void AudioLevelAccumulator::add(QByteArrayView bytes)
{
    const qsizetype frameBytes = qsizetype(m_channels) * 4;
    if (!m_partialFrame.isEmpty()) {
        const qsizetype needed = std::min(frameBytes - m_partialFrame.size(), bytes.size());
        m_partialFrame.append(bytes.first(needed));
        bytes = bytes.sliced(needed);
        // Still short: leave now, since going on would overwrite the gathered bytes with the empty
        // rest of the chunk.
        if (m_partialFrame.size() < frameBytes)
            return;
        addFrame(m_partialFrame.constData());
        m_partialFrame.clear();
    }
    while (bytes.size() >= frameBytes) {
        addFrame(bytes.data());
        bytes = bytes.sliced(frameBytes);
    }
    m_partialFrame = bytes.toByteArray();
}

// In 128 bits: frames x buckets passes 2^63 only for absurd inputs, but then must not wrap.
__extension__ using WideInteger = __int128;

void AudioLevelAccumulator::addFrame(const char *samples)
{
    // Frames beyond the announced count are ignored; with a count of 0 this also prevents the
    // division by zero below.
    if (m_frameIndex >= m_frames)
        return;
    // With 10 frames and 4 buckets, frames 0 to 2 fall in bucket 0 and frame 3 in bucket 1 (12 /
    // 10).
    const auto bucket = qint64(std::min<WideInteger>(m_buckets - 1,
                                                     WideInteger(m_frameIndex) * m_buckets / m_frames));
    for (int channel = 0; channel < m_measured; ++channel) {
        // Read through qFromLittleEndian: a chunk may start at any byte, so
        // a float may sit at a misaligned address.
        const float sample = qFromLittleEndian<float>(samples + 4 * channel);
        m_sums[qsizetype(channel) * m_buckets + bucket] += double(sample) * double(sample);
    }
    ++m_bucketFrames[bucket];
    ++m_frameIndex;
}

AudioWaveformData AudioLevelAccumulator::result() const
{
    if (m_frames == 0)
        return {};
    AudioWaveformData data;
    for (int channel = 0; channel < m_measured; ++channel) {
        QList<double> levels(m_buckets, 0.0);
        for (int bucket = 0; bucket < m_buckets; ++bucket) {
            const qint64 count = m_bucketFrames[bucket];
            // A bucket without frames, as when the stream ends early or buckets outnumber frames,
            // stays at 0.
            if (count > 0)
                levels[bucket] = std::sqrt(m_sums[qsizetype(channel) * m_buckets + bucket] / double(count));
        }
        data.channels.append(levels);
    }
    return data;
}

} // namespace kestrovale
