#include "wakeup.h"

namespace kestrovale::speech_detail {

struct Wakeup::State {
    std::coroutine_handle<> waiting;
    bool pendingEvent = false;
    bool timedOut = false;
    TimerId timer = 0;
};

Wakeup::Wakeup(std::shared_ptr<TimerSource> timers)
    : m_timers(std::move(timers)), m_state(std::make_shared<State>())
{
}

Wakeup::~Wakeup()
{
    if (m_state->timer)
        m_timers->cancel(m_state->timer);
}

void Wakeup::wake()
{
    m_state->pendingEvent = true;
    if (!m_state->waiting)
        return;
    if (m_state->timer) {
        m_timers->cancel(m_state->timer);
        m_state->timer = 0;
    }
    std::exchange(m_state->waiting, {}).resume();
}

bool Wakeup::Awaiter::await_ready() const noexcept
{
    return m_owner.m_state->pendingEvent;
}

void Wakeup::Awaiter::await_suspend(std::coroutine_handle<> waiting)
{
    const std::shared_ptr<State> state = m_owner.m_state;
    state->waiting = waiting;
    state->timedOut = false;
    state->timer = m_owner.m_timers->singleShot(m_timeout, [weak = std::weak_ptr<State>(state)] {
        const auto held = weak.lock();
        if (!held || !held->waiting)
            return;
        held->timer = 0;
        held->timedOut = true;
        std::exchange(held->waiting, {}).resume();
    });
}

bool Wakeup::Awaiter::await_resume() noexcept
{
    State &state = *m_owner.m_state;
    const bool woken = !state.timedOut;
    state.timedOut = false;
    state.pendingEvent = false;
    return woken;
}

} // namespace kestrovale::speech_detail
