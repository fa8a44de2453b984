#pragma once

#include "kestrovale/core/timer_source.h"

#include <QList>
#include <QObject>

#include <memory>
#include <optional>

namespace kestrovale {

/// The engine's audio levels as a steady series for a level meter: one
/// sample every 50 ms, the loudest level of each slot, the last 120 slots
/// (6 s). A slot without levels repeats the last level, so a quiet engine
/// does not make the meter drop to zero.
class LevelHistory final : public QObject
{
    Q_OBJECT
public:
    static constexpr int capacity = 120;
    static constexpr std::chrono::milliseconds period{50};

    explicit LevelHistory(std::shared_ptr<TimerSource> timers = TimerSource::system(),
                          QObject *parent = nullptr);
    ~LevelHistory() override;

    /// Clamped to 0 .. 1 (not a number counts as 0); does not notify.
    void add(double level);
    /// Starts the sampling unless it runs.
    void start();
    void stop();
    void clear();
    /// Cancels the sampling; no listener is told anything after this.
    void dispose();

    QList<double> levels() const { return m_samples; }
    bool sampling() const { return m_timer.has_value(); }

Q_SIGNALS:
    /// On every sample, stop and clear.
    void changed();

private:
    void sample();

    std::shared_ptr<TimerSource> m_timers;
    QList<double> m_samples;
    double m_peak = 0;
    double m_last = 0;
    bool m_fresh = false;
    std::optional<TimerId> m_timer;
};

} // namespace kestrovale
