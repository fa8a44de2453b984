#pragma once

#include "kestrovale/speech/tone_messages.h"

#include <deque>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace kestrovale {

/// 16 kHz samples of a duration: milliseconds × 16.
qint64 samplesOfDuration(qint64 microseconds);

/// An adaptive noise floor: speech must stand 3 to 6 times above the
/// quietest 100 ms of the last 10 s.
class NoiseFloor
{
public:
    NoiseFloor(qint64 frameSamples = 1600, qint64 historySamples = 160'000);

    /// Updates the floor with one chunk of `count` samples and RMS `rms`;
    /// true when it is speech.
    bool isSpeech(qint64 count, double rms);

    double current() const { return m_current; }
    double speechThreshold() const { return m_speechThreshold; }
    double quietThreshold() const { return m_quietThreshold; }

    static constexpr double kRatioCeiling = 6.0;
    static constexpr double kRatioFloor = 3.0;

private:
    qint64 m_historySamples;
    qint64 m_frameSamples;
    std::deque<std::pair<double, qint64>> m_history;
    qint64 m_historyTotal = 0;
    std::deque<std::pair<double, qint64>> m_recent;
    qint64 m_recentTotal = 0;
    double m_current = 0;
    double m_speechThreshold = std::numeric_limits<double>::infinity();
    double m_quietThreshold = std::numeric_limits<double>::infinity();
};

/// The audio of the current utterance of a windowed recogniser, with its
/// speech judgement, trailing quiet and trimming while nobody speaks.
class OfflineWindow
{
public:
    static OfflineWindow forProfile(const OfflineWindowProfile &profile);
    OfflineWindow(qint64 maxSamples, qint64 partialSamples, qint64 finalSamples);

    void add(std::span<const float> samples, double rms);
    std::vector<float> materialize() const;
    void markEmitted() { m_sinceEmit = 0; }
    /// Empties the window; the floor keeps its history.
    void clear();

    qint64 maxSamples() const { return m_maxSamples; }
    qint64 partialSamples() const { return m_partialSamples; }
    qint64 finalSamples() const { return m_finalSamples; }
    qint64 total() const { return m_total; }
    qint64 sinceEmit() const { return m_sinceEmit; }
    qint64 quiet() const { return m_quiet; }
    bool heard() const { return m_heard; }
    qsizetype chunkCount() const { return qsizetype(m_chunks.size()); }
    const NoiseFloor &floor() const { return m_floor; }

private:
    void judgeAgain();
    void dropOldestQuiet();

    qint64 m_maxSamples;
    qint64 m_partialSamples;
    qint64 m_finalSamples;
    NoiseFloor m_floor;
    std::deque<std::vector<float>> m_chunks;
    std::deque<double> m_levels;
    qint64 m_total = 0;
    qint64 m_sinceEmit = 0;
    qint64 m_quiet = 0;
    bool m_heard = false;
};

} // namespace kestrovale
