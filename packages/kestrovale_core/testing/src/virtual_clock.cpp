/*
 * Keeps virtual time as a monotonic microsecond count plus an offset that turns it into the wall
 * clock's reading. `runUntil` does the moving: it steps from one due time to the next and calls
 * the timers back on the way. The mutex guards the timer map and the id counter, while the two
 * clock values are atomics read without it.
 */
#include "kestrovale/core/testing/virtual_clock.h"

namespace kestrovale::testing {

DateTime VirtualClock::currentUtc() const
{
    return DateTime::fromMicrosecondsSinceEpoch(nowMicroseconds(), true)
        .addMicroseconds(m_wallOffset.load(std::memory_order_acquire));
}

void VirtualClock::setWallClock(const DateTime &instant)
{
    // Only the offset changes, so due times, which are monotonic, stay as they are.
    m_wallOffset.store(instant.microsecondsSinceEpoch() - nowMicroseconds(), std::memory_order_release);
}

void VirtualClock::stepWallClock(std::chrono::microseconds step)
{
    m_wallOffset.fetch_add(step.count(), std::memory_order_acq_rel);
}

TimerId VirtualClock::singleShot(std::chrono::microseconds delay, Callback callback)
{
    return add(delay, std::move(callback), false);
}

TimerId VirtualClock::periodic(std::chrono::microseconds interval, Callback callback)
{
    return add(interval, std::move(callback), true);
}

TimerId VirtualClock::add(std::chrono::microseconds delay, Callback callback, bool periodic)
{
    // A negative delay counts as 0. A periodic timer gets at least 1, because an interval of 0
    // marks a single shot in `runUntil`.
    const qint64 span = qMax<qint64>(delay.count(), periodic ? 1 : 0);
    QMutexLocker lock(&m_mutex);
    const TimerId id = ++m_lastId;
    m_timers.emplace(id, Timer{nowMicroseconds() + span, periodic ? span : 0, span, std::move(callback)});
    return id;
}

void VirtualClock::cancel(TimerId id)
{
    QMutexLocker lock(&m_mutex);
    m_timers.erase(id);
}

void VirtualClock::advance(std::chrono::microseconds duration)
{
    // A negative duration counts as 0, which still fires whatever is due now.
    runUntil(nowMicroseconds() + qMax<qint64>(duration.count(), 0));
}

bool VirtualClock::advanceToNextTimer()
{
    const auto due = nextDueMicroseconds();
    if (!due)
        return false;
    runUntil(qMax(*due, nowMicroseconds()));
    return true;
}

void VirtualClock::runUntil(qint64 target)
{
    // Searches afresh each round, as a callback may have changed the map. With a 10 µs periodic
    // timer started at 0 and a target of 25, it fires at 10 and 20, stays due at 30, and the clock
    // ends at 25.
    for (;;) {
        Callback callback;
        {
            QMutexLocker lock(&m_mutex);
            auto next = m_timers.end();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
                // The strict comparison lets the lower id, started earlier, go first when two are
                // due together.
                if (it->second.due <= target && (next == m_timers.end() || it->second.due < next->second.due))
                    next = it;
            }
            if (next == m_timers.end())
                break;
            m_now.store(qMax(next->second.due, nowMicroseconds()), std::memory_order_release);
            // Copied because a periodic entry keeps its callback. The entry is rescheduled or
            // erased before the call, so a callback that cancels its own timer ends it for good.
            callback = next->second.callback;
            if (next->second.interval > 0)
                next->second.due += next->second.interval;
            else
                m_timers.erase(next);
        }
        // Outside the lock: the callback may start or cancel timers.
        callback();
    }
    // Does not step back if a callback has moved the clock beyond the target.
    m_now.store(qMax(target, nowMicroseconds()), std::memory_order_release);
}

int VirtualClock::pendingTimerCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_timers.size());
}

bool VirtualClock::hasPendingTimerOf(std::chrono::microseconds delay) const
{
    QMutexLocker lock(&m_mutex);
    for (const auto &[id, timer] : m_timers) {
        // Compares the delay given at the start, not the time left: a 5 s timer still matches 5 s
        // after 3 s have passed.
        if (timer.delay == delay.count())
            return true;
    }
    return false;
}

std::vector<std::chrono::microseconds> VirtualClock::pendingDelays() const
{
    QMutexLocker lock(&m_mutex);
    std::vector<std::chrono::microseconds> delays;
    for (const auto &[id, timer] : m_timers)
        delays.emplace_back(timer.delay);
    return delays;
}

std::optional<qint64> VirtualClock::nextDueMicroseconds() const
{
    QMutexLocker lock(&m_mutex);
    std::optional<qint64> due;
    for (const auto &[id, timer] : m_timers) {
        if (!due || timer.due < *due)
            due = timer.due;
    }
    return due;
}

} // namespace kestrovale::testing
