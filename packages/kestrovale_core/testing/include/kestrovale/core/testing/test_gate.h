#pragma once

#include <coroutine>
#include <utility>

namespace kestrovale::testing {

/// A point where a coroutine under test waits until the test opens it: a
/// build number that arrives late, a stop that finishes when told. Open it
/// once; a coroutine that reaches an open gate goes straight on. The gate
/// must outlive the coroutine waiting at it.
class TestGate
{
public:
    /// Awaited by value; it holds the gate by pointer, so copies on the way
    /// still reach the one gate.
    struct Awaiter {
        TestGate *gate;
        bool await_ready() const noexcept { return gate->m_open; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { gate->m_waiting = handle; }
        void await_resume() const noexcept {}
    };

    Awaiter wait() { return Awaiter{this}; }

    /// Opens the gate and resumes the coroutine waiting at it, if any, here.
    void open()
    {
        m_open = true;
        if (const auto handle = std::exchange(m_waiting, {}))
            handle.resume();
    }

    bool isOpen() const { return m_open; }
    bool isWaiting() const { return bool(m_waiting); }

private:
    std::coroutine_handle<> m_waiting;
    bool m_open = false;
};

} // namespace kestrovale::testing
