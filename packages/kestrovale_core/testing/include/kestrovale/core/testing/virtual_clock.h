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

/// Virtual time for tests: a monotonic clock, a wall clock and a timer
/// source that move only when the test calls `advance`. Timers fire inside
/// `advance`, on the test's thread, in the order of their due times, each
/// with the clocks set to its due time. The wall clock moves with the
/// monotonic one, and alone when the test sets it (as a user setting the
/// computer's clock would). Reading the clocks and starting or cancelling
/// timers is safe from any thread.
class VirtualClock final : public MonotonicClock, public WallClock, public TimerSource
{
public:
    /// 2025-06-15T15:06:40Z, the wall clock's reading at the start unless set.
    static constexpr qint64 wallStartMicroseconds = 1'750'000'000'000'000;

    explicit VirtualClock(qint64 startMicroseconds = 1'000'000)
        : m_now(startMicroseconds), m_wallOffset(wallStartMicroseconds - startMicroseconds)
    {
    }

    qint64 nowMicroseconds() const override { return m_now.load(std::memory_order_acquire); }
    DateTime currentUtc() const override;
    /// The wall clock reads `instant` from here on; the monotonic clock and
    /// the timers do not move.
    void setWallClock(const DateTime &instant);
    /// The wall clock alone moves by `step`, forward or back.
    void stepWallClock(std::chrono::microseconds step);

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
    /// The wall clock's reading minus the monotonic one.
    std::atomic<qint64> m_wallOffset;
    mutable QMutex m_mutex;
    std::map<TimerId, Timer> m_timers;
    TimerId m_lastId = 0;
};

} // namespace kestrovale::testing
