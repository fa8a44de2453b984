#pragma once

#include "kestrovale/speech/tone_messages.h"

#include <deque>
#include <optional>

namespace kestrovale {

/// Busy fraction of one load sample: the larger of recognition and focus
/// time over the audio when the focus stage ran beside the recogniser,
/// their sum otherwise; 0 without audio. May exceed 1.
double busyFractionOf(const WorkerLoad &sample);

/// The last ten seconds of a speech engine's worker-load samples.
class WorkerBusyWindow
{
public:
    void add(const WorkerLoad &sample);
    /// The span-weighted busy percentage, rounded; none without audio.
    std::optional<int> percent() const;
    void clear() { m_samples.clear(); }

private:
    std::deque<WorkerLoad> m_samples;
};

} // namespace kestrovale
