#pragma once

#include <coroutine>
#include <deque>
#include <memory>

namespace kestrovale {

/// Turns taken one at a time, in the order asked: a save awaits `take`,
/// does its work and lets the next one go when its `Turn` ends.
class SaveTurns : public std::enable_shared_from_this<SaveTurns>
{
public:
    class Turn
    {
    public:
        explicit Turn(std::shared_ptr<SaveTurns> turns) : m_turns(std::move(turns)) {}
        Turn(Turn &&) = default;
        Turn(const Turn &) = delete;
        ~Turn()
        {
            if (m_turns)
                m_turns->passOn();
        }

    private:
        std::shared_ptr<SaveTurns> m_turns;
    };

    struct Waiting {
        std::shared_ptr<SaveTurns> turns;
        bool await_ready() const noexcept
        {
            if (turns->m_busy)
                return false;
            turns->m_busy = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiting) { turns->m_waiting.push_back(waiting); }
        Turn await_resume() { return Turn(turns); }
    };

    Waiting take() { return Waiting{shared_from_this()}; }

private:
    void passOn()
    {
        if (m_waiting.empty()) {
            m_busy = false;
            return;
        }
        const auto next = m_waiting.front();
        m_waiting.pop_front();
        next.resume(); // still busy: the turn goes straight to the next save
    }

    bool m_busy = false;
    std::deque<std::coroutine_handle<>> m_waiting;
};

} // namespace kestrovale
