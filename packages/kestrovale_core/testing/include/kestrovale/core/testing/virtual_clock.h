#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"

#include <QMutex>

#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <vector>

namespace kestrovale::testing {

/// Virtual time for tests: a monotonic clock and a timer source that move
/// only when the test calls `advance`. Timers fire inside `advance`, on the
/// test's thread, in the order of their due times, each with the clock set
/// to its due time. Reading the clock and starting or cancelling timers is
/// safe from any thread.
class VirtualClock final : public MonotonicClock, public TimerSource
{
public:
    explicit VirtualClock(qint64 startMicroseconds = 1'000'000) : m_now(startMicroseconds) {}

    qint64 nowMicroseconds() const override { return m_now.load(std::memory_order_acquire); }

    TimerId singleShot(std::chrono::microseconds delay, Callback callback) override;
    TimerId periodic(std::chrono::microseconds interval, Callback callback) override;
    void cancel(TimerId id) override;

    /// Moves the clock forward, firing every timer that falls due on the way.
    void advance(std::chrono::microseconds duration);
    /// Moves the clock to the next timer's due time and fires what is due
    /// then; false when no timer is pending.
    bool advanceToNextTimer();

    int pendingTimerCount() const;
    /// A pending timer was started with this delay.
    bool hasPendingTimerOf(std::chrono::microseconds delay) const;
    /// The delays with which the pending timers were started.
    std::vector<std::chrono::microseconds> pendingDelays() const;
    std::optional<qint64> nextDueMicroseconds() const;

private:
    struct Timer {
        qint64 due = 0;
        qint64 interval = 0; ///< 0 for a single shot
        qint64 delay = 0;
        Callback callback;
    };

    TimerId add(std::chrono::microseconds delay, Callback callback, bool periodic);
    void runUntil(qint64 target);

    std::atomic<qint64> m_now;
    mutable QMutex m_mutex;
    std::map<TimerId, Timer> m_timers;
    TimerId m_lastId = 0;
};

} // namespace kestrovale::testing
