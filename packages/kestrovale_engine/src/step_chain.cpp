#include "kestrovale/engine/step_chain.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/engine/detach.h"

namespace kestrovale {

StepChain::StepChain(QString what) : m_state(std::make_shared<State>(State{.what = std::move(what)})) {}

void StepChain::append(Step step)
{
    m_state->steps.push_back(std::move(step));
    if (!m_state->running)
        detach(run(m_state), m_state->what);
}

QCoro::Task<void> StepChain::run(std::shared_ptr<State> state)
{
    state->running = true;
    while (!state->steps.empty()) {
        // Held until the step has ended: it owns what the step works on.
        const Step step = std::move(state->steps.front());
        state->steps.pop_front();
        try {
            const auto running = step();
            co_await running;
        } catch (...) {
            // Swallowed: the next step still runs.
        }
    }
    state->running = false;
}

QCoro::Task<void> StepChain::settled()
{
    const auto done = InlineOneShot<bool>::make();
    append([done]() -> QCoro::Task<void> {
        done->complete(true);
        co_return;
    });
    auto waiting = done->wait();
    co_await waiting;
}

} // namespace kestrovale
