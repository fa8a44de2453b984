#pragma once

#include "kestrovale/core/timer_source.h"

#include <chrono>
#include <coroutine>
#include <memory>

namespace kestrovale::speech_detail {

/// Wakes one waiting coroutine on an event or when its time-out runs out on
/// the injected timers. An event that comes while nobody waits is kept for
/// the next wait, so nothing is missed between two waits.
class Wakeup
{
public:
    explicit Wakeup(std::shared_ptr<TimerSource> timers);
    ~Wakeup();
    Wakeup(const Wakeup &) = delete;
    Wakeup &operator=(const Wakeup &) = delete;

    /// Resumes the waiting coroutine now (call it from the event loop).
    void wake();

    class Awaiter
    {
    public:
        explicit Awaiter(Wakeup &owner, std::chrono::microseconds timeout)
            : m_owner(owner), m_timeout(timeout)
        {
        }
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> waiting);
        /// True when woken by an event, false when the time-out ran out.
        bool await_resume() noexcept;

    private:
        Wakeup &m_owner;
        std::chrono::microseconds m_timeout;
    };

    Awaiter wait(std::chrono::microseconds timeout) { return Awaiter(*this, timeout); }

    struct State;

private:
    std::shared_ptr<TimerSource> m_timers;
    std::shared_ptr<State> m_state;
};

} // namespace kestrovale::speech_detail
