#pragma once

#include "kestrovale/editor/audio_waveform_data.h"

#include <QByteArrayView>
#include <QList>

namespace kestrovale {

/// The levels of interleaved 32-bit little-endian float samples, fed in
/// chunks of any size as a decoder writes them, so the sound itself is
/// never held: frame i of `frames` falls into bucket
/// min(buckets - 1, floor(i x buckets / frames)), only the first two
/// channels are measured (frames still step by the full channel count), and
/// a level is sqrt(sum of squares / frames in its bucket). The bucket of a
/// frame needs the frame count, so it is given first.
///
///     AudioLevelAccumulator levels(channels, 240, bytes / 4 / channels);
///     levels.add(chunk); ...
///     AudioWaveformData data = levels.result();
class AudioLevelAccumulator
{
public:
    /// `channels` at least 1 and `buckets` at least 1 are taken as such.
    AudioLevelAccumulator(int channels, int buckets, qint64 frames);

    /// The next bytes of the stream; a float or frame split across two
    /// chunks is joined. Bytes beyond `frames` frames are ignored.
    void add(QByteArrayView bytes);
    /// No channels when there was no frame.
    AudioWaveformData result() const;

private:
    void addFrame(const char *samples);

    int m_channels;
    int m_buckets;
    qint64 m_frames;
    int m_measured;
    qint64 m_frameIndex = 0;
    QByteArray m_partialFrame;
    QList<double> m_sums;
    QList<qint64> m_bucketFrames;
};

} // namespace kestrovale
