#pragma once

#include <QList>

namespace kestrovale {

/// The audio levels of a file: one list per measured channel (at most two),
/// one level per bucket, each the root mean square of the float samples
/// that fell into the bucket (0 for a bucket without samples). No channels
/// stands for a file without sound or without samples.
struct AudioWaveformData {
    QList<QList<double>> channels;

    /// One list from all channels: the one channel's list, or at each index
    /// up to the longest list the average over the channels that reach it.
    QList<double> mono() const;

    friend bool operator==(const AudioWaveformData &, const AudioWaveformData &) = default;
};

} // namespace kestrovale
