#pragma once

#include <QList>

namespace kestrovale {

/// The factor that makes the largest peak of a waveform fill the height,
/// at most 8; 1 when no peak is above zero. The player's scrub bar and the
/// media tiles draw their bars with it.
double waveGain(const QList<double> &peaks);

} // namespace kestrovale
