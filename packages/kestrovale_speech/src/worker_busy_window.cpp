#include "kestrovale/speech/worker_busy_window.h"

#include <algorithm>
#include <cmath>

namespace kestrovale {

double busyFractionOf(const WorkerLoad &sample)
{
    if (sample.audioUs <= 0)
        return 0;
    const double work = sample.focused ? double(std::max(sample.workUs, sample.focusUs))
                                       : double(sample.workUs + sample.focusUs);
    return work / double(sample.audioUs);
}

void WorkerBusyWindow::add(const WorkerLoad &sample)
{
    if (sample.fresh)
        m_samples.clear();
    if (sample.audioUs <= 0)
        return;
    m_samples.push_back(sample);
    qint64 sum = 0;
    for (auto newest = m_samples.rbegin(); newest != m_samples.rend(); ++newest) {
        sum += newest->audioUs;
        if (sum >= 10'000'000) {
            m_samples.erase(m_samples.begin(), std::prev(newest.base()));
            break;
        }
    }
}

std::optional<int> WorkerBusyWindow::percent() const
{
    double weighted = 0;
    qint64 audio = 0;
    for (const auto &sample : m_samples) {
        weighted += busyFractionOf(sample) * double(sample.audioUs);
        audio += sample.audioUs;
    }
    if (m_samples.empty() || audio <= 0)
        return std::nullopt;
    return int(std::lround(100.0 * weighted / double(audio)));
}

} // namespace kestrovale
