#pragma once

#include <QtGlobal>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

namespace kestrovale {

using TimerId = quint64;

/// Where timers come from, so that tests run them in virtual time. A timer
/// calls back on the thread that started it, which must run an event loop
/// (the virtual double calls back inside its `advance` instead).
class TimerSource
{
public:
    using Callback = std::function<void()>;

    virtual ~TimerSource() = default;
    /// Calls once after the delay; never before it, never from inside this call.
    virtual TimerId singleShot(std::chrono::microseconds delay, Callback callback) = 0;
    /// Calls every interval until cancelled.
    virtual TimerId periodic(std::chrono::microseconds interval, Callback callback) = 0;
    /// After this returns the callback is not called again. Cancelling a
    /// timer that fired or was cancelled already does nothing.
    virtual void cancel(TimerId id) = 0;

    /// Qt's timers on the calling thread's event loop, measured on the
    /// process-wide monotonic clock.
    static std::shared_ptr<TimerSource> system();
};

/// Awaitable pause of a coroutine on a timer source:
///
///     const auto wait = delay(*timers, std::chrono::seconds(2));
///     co_await wait;
class Delay
{
public:
    Delay(TimerSource &timers, std::chrono::microseconds duration) : m_timers(timers), m_duration(duration) {}

    bool await_ready() const noexcept { return m_duration.count() <= 0; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_timers.singleShot(m_duration, [waiting] { waiting.resume(); });
    }
    void await_resume() const noexcept {}

private:
    TimerSource &m_timers;
    std::chrono::microseconds m_duration;
};

inline Delay delay(TimerSource &timers, std::chrono::microseconds duration)
{
    return Delay(timers, duration);
}

} // namespace kestrovale
