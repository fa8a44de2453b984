#include "kestrovale/speech/level_history.h"

#include <algorithm>
#include <cmath>

namespace kestrovale {

LevelHistory::LevelHistory(std::shared_ptr<TimerSource> timers, QObject *parent)
    : QObject(parent), m_timers(std::move(timers))
{
}

LevelHistory::~LevelHistory()
{
    if (m_timer)
        m_timers->cancel(*m_timer);
}

void LevelHistory::add(double level)
{
    const double clamped = std::isnan(level) ? 0.0 : std::clamp(level, 0.0, 1.0);
    m_peak = std::max(m_peak, clamped);
    m_last = clamped;
    m_fresh = true;
}

void LevelHistory::start()
{
    if (m_timer)
        return;
    m_timer = m_timers->periodic(period, [this] { sample(); });
}

void LevelHistory::stop()
{
    if (m_timer) {
        m_timers->cancel(*m_timer);
        m_timer.reset();
    }
    Q_EMIT changed();
}

void LevelHistory::clear()
{
    m_samples.clear();
    m_peak = 0;
    m_last = 0;
    m_fresh = false;
    Q_EMIT changed();
}

void LevelHistory::dispose()
{
    if (m_timer) {
        m_timers->cancel(*m_timer);
        m_timer.reset();
    }
    disconnect(this, &LevelHistory::changed, nullptr, nullptr);
}

void LevelHistory::sample()
{
    m_samples.append(m_fresh ? m_peak : m_last);
    while (m_samples.size() > capacity)
        m_samples.removeFirst();
    m_peak = 0;
    m_fresh = false;
    Q_EMIT changed();
}

} // namespace kestrovale
