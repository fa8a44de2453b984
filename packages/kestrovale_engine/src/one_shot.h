#pragma once

#include <coroutine>
#include <optional>
#include <utility>

namespace kestrovale::detail {

/// An answer that arrives once, later, on the event loop: awaited by one
/// coroutine (`co_await shot.wait()`), which resumes inside `resolve`.
/// Later answers are dropped.
template <typename T>
class OneShot
{
public:
    void resolve(T value)
    {
        if (m_value)
            return;
        m_value = std::move(value);
        if (m_waiting)
            std::exchange(m_waiting, {}).resume();
    }
    bool resolved() const { return m_value.has_value(); }

    /// The awaiter refers to this one-shot: QCoro copies what it awaits,
    /// so the state must not live in the awaiter.
    struct Awaiter {
        OneShot *shot;
        bool await_ready() const noexcept { return shot->m_value.has_value(); }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { shot->m_waiting = waiting; }
        T await_resume() { return std::move(*shot->m_value); }
    };
    Awaiter wait() { return Awaiter{this}; }

private:
    std::optional<T> m_value;
    std::coroutine_handle<> m_waiting;
};

} // namespace kestrovale::detail
