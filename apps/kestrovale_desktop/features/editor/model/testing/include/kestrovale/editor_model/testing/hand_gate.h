#pragma once

#include <coroutine>
#include <optional>
#include <utility>

namespace kestrovale::testing {

/// A wait that a test ends by hand: a coroutine awaiting `wait()` resumes
/// when the test calls `open` with the value it completes with.
template <typename T>
class HandGate
{
public:
    struct Awaiter {
        HandGate *gate;
        bool await_ready() const noexcept { return gate->m_value.has_value(); }
        void await_suspend(std::coroutine_handle<> waiting) { gate->m_waiting = waiting; }
        T await_resume() { return *std::exchange(gate->m_value, std::nullopt); }
    };

    Awaiter wait() { return Awaiter{this}; }
    bool waiting() const { return bool(m_waiting); }
    void open(T value)
    {
        m_value = std::move(value);
        if (auto waiting = std::exchange(m_waiting, {}))
            waiting.resume();
    }

private:
    std::optional<T> m_value;
    std::coroutine_handle<> m_waiting;
};

} // namespace kestrovale::testing
