#include "kestrovale/speech/utterance_window.h"

#include <algorithm>
#include <cmath>

namespace kestrovale {

qint64 samplesOfDuration(qint64 microseconds)
{
    return microseconds / 1000 * 16000 / 1000;
}

NoiseFloor::NoiseFloor(qint64 frameSamples, qint64 historySamples)
    : m_historySamples(historySamples), m_frameSamples(frameSamples)
{
}

namespace {

/// Drops the oldest entries while what stays still covers `keep` samples.
void trim(std::deque<std::pair<double, qint64>> &queue, qint64 &total, qint64 keep)
{
    while (queue.size() >= 2 && total - queue.front().second >= keep) {
        total -= queue.front().second;
        queue.pop_front();
    }
}

} // namespace

bool NoiseFloor::isSpeech(qint64 count, double rms)
{
    m_recent.emplace_back(rms, count);
    m_recentTotal += count;
    trim(m_recent, m_recentTotal, m_frameSamples);
    if (m_recent.size() == 1) {
        m_current = rms;
    } else {
        double energy = 0;
        for (const auto &[value, samples] : m_recent)
            energy += value * value * double(samples);
        m_current = m_recentTotal > 0 ? std::sqrt(energy / double(m_recentTotal)) : 0;
    }
    m_history.emplace_back(m_current, count);
    m_historyTotal += count;
    trim(m_history, m_historyTotal, m_historySamples);

    double lo = m_history.front().first, hi = lo;
    for (const auto &[value, samples] : m_history) {
        lo = std::min(lo, value);
        hi = std::max(hi, value);
    }
    lo = std::max(lo, 0.00001);
    const double ratio = std::sqrt(hi / lo);
    if (ratio >= kRatioCeiling) {
        m_speechThreshold = m_quietThreshold = kRatioCeiling * lo;
    } else {
        const double r = std::max(ratio, kRatioFloor);
        m_speechThreshold = r * lo;
        m_quietThreshold = std::sqrt(r) * lo;
    }
    return m_current > m_speechThreshold;
}

OfflineWindow OfflineWindow::forProfile(const OfflineWindowProfile &profile)
{
    return OfflineWindow(samplesOfDuration(profile.maxWindowUs), 9600,
                         samplesOfDuration(profile.finalSilenceUs));
}

OfflineWindow::OfflineWindow(qint64 maxSamples, qint64 partialSamples, qint64 finalSamples)
    : m_maxSamples(maxSamples), m_partialSamples(partialSamples), m_finalSamples(finalSamples)
{
}

void OfflineWindow::add(std::span<const float> samples, double rms)
{
    const auto n = qint64(samples.size());
    const bool speech = m_floor.isSpeech(n, rms);
    m_chunks.emplace_back(samples.begin(), samples.end());
    m_levels.push_back(m_floor.current());
    m_total += n;
    m_sinceEmit += n;
    if (speech) {
        m_heard = true;
        m_quiet = 0;
    } else {
        if (m_floor.current() <= m_floor.quietThreshold())
            m_quiet += n;
        if (!m_heard)
            judgeAgain();
    }
    if (!m_heard && m_total >= m_maxSamples)
        dropOldestQuiet();
}

void OfflineWindow::judgeAgain()
{
    for (qsizetype i = qsizetype(m_levels.size()) - 1; i >= 0; --i) {
        if (m_levels[size_t(i)] > m_floor.speechThreshold()) {
            m_heard = true;
            qint64 after = 0;
            for (size_t j = size_t(i) + 1; j < m_chunks.size(); ++j)
                after += qint64(m_chunks[j].size());
            m_quiet = after;
            return;
        }
    }
}

void OfflineWindow::dropOldestQuiet()
{
    while (m_chunks.size() > 1 && m_total > m_maxSamples / 2) {
        m_total -= qint64(m_chunks.front().size());
        m_chunks.pop_front();
        m_levels.pop_front();
    }
    m_quiet = std::min(m_quiet, m_total);
}

std::vector<float> OfflineWindow::materialize() const
{
    std::vector<float> all;
    all.reserve(size_t(m_total));
    for (const auto &chunk : m_chunks)
        all.insert(all.end(), chunk.begin(), chunk.end());
    return all;
}

void OfflineWindow::clear()
{
    m_chunks.clear();
    m_levels.clear();
    m_total = m_sinceEmit = m_quiet = 0;
    m_heard = false;
}

} // namespace kestrovale
