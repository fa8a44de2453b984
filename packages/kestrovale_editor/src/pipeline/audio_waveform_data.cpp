/*
 * Mixes the channels' levels into one list by averaging them index by index.
 */
#include "kestrovale/editor/audio_waveform_data.h"

#include <algorithm>

namespace kestrovale {

QList<double> AudioWaveformData::mono() const
{
    if (channels.isEmpty())
        return {};
    if (channels.size() == 1)
        return channels.first();
    qsizetype longest = 0;
    for (const QList<double> &channel : channels)
        longest = std::max(longest, channel.size());
    QList<double> levels(longest, 0.0);
    for (qsizetype i = 0; i < longest; ++i) {
        double sum = 0.0;
        int reaching = 0;
        for (const QList<double> &channel : channels) {
            if (i < channel.size()) {
                sum += channel[i];
                ++reaching;
            }
        }
        // `reaching` is at least 1, since the longest channel covers each index. Channels {0.2,
        // 0.4} and {0.6} give {0.4, 0.4}: a missing level does not count as silence.
        levels[i] = sum / reaching;
    }
    return levels;
}

} // namespace kestrovale
