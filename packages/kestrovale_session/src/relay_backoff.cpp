/*
 * Works out how long to wait before each redial: the base doubles with each attempt up to the
 * ceiling, then jitter shortens it. connected() starts a timer that clears the count only once the
 * link has lasted for stablePeriod; dropped() cancels that timer, so a short-lived connection
 * leaves the delays growing.
 */
#include "kestrovale/session/relay_backoff.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace kestrovale {

RelayBackoff::RelayBackoff(std::shared_ptr<TimerSource> timers, UnitRandom random)
    : m_timers(std::move(timers)), m_random(std::move(random))
{
    if (!m_random)
        m_random = [] { return QRandomGenerator::global()->generateDouble(); };
}

RelayBackoff::~RelayBackoff()
{
    cancelStableTimer();
}

std::chrono::milliseconds RelayBackoff::next()
{
    using std::chrono::milliseconds;
    // 500 ms << 8 already passes the ceiling; the shift stays far from overflow.
    const qint64 shifted = initialDelay.count() << std::min(m_attempts, 10);
    const qint64 base = std::clamp<qint64>(shifted, initialDelay.count(), ceiling.count());
    m_attempts = std::min(m_attempts + 1, maxAttempts);
    const double unit = std::clamp(m_random(), 0.0, 1.0);
    // Jitter scales base by 0.5 to 1: 1000 ms gives 500 to 1000. The first base, 500, stays 500,
    // as the clamp below holds the floor.
    const auto jittered = static_cast<qint64>(std::llround(static_cast<double>(base) * (0.5 + unit / 2)));
    return milliseconds(std::clamp<qint64>(jittered, initialDelay.count(), base));
}

void RelayBackoff::connected()
{
    cancelStableTimer();
    m_stableTimer = m_timers->singleShot(stablePeriod, [this] {
        // This timer has fired; zeroing its id keeps cancelStableTimer() from cancelling it later.
        m_stableTimer = 0;
        m_attempts = 0;
    });
}

void RelayBackoff::dropped()
{
    cancelStableTimer();
}

void RelayBackoff::cancelStableTimer()
{
    if (m_stableTimer != 0)
        m_timers->cancel(std::exchange(m_stableTimer, 0));
}

} // namespace kestrovale
