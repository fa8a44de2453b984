#include "kestrovale/speech/stuck_teardowns.h"

#include "kestrovale/core/one_shot.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace kestrovale {

namespace {

struct Teardown {
    std::shared_ptr<QueuedOneShot<bool>> answer;
    bool stuck = false;
    TimerId stuckTimer = 0;
    TimerId forgetTimer = 0;
};

} // namespace

struct StuckTeardowns::State {
    std::shared_ptr<TimerSource> timers;
    std::vector<std::shared_ptr<Teardown>> teardowns;

    void drop(const std::shared_ptr<Teardown> &teardown)
    {
        timers->cancel(teardown->stuckTimer);
        timers->cancel(teardown->forgetTimer);
        std::erase(teardowns, teardown);
    }
};

namespace {

QCoro::Task<> watchStop(QCoro::Task<> stop, std::weak_ptr<StuckTeardowns::State> weakState,
                        std::shared_ptr<Teardown> teardown)
{
    try {
        co_await stop;
    } catch (...) {
        // A stop that failed has still ended: the engine is gone either way.
    }
    teardown->answer->complete(true);
    if (const auto state = weakState.lock())
        state->drop(teardown);
}

} // namespace

StuckTeardowns::StuckTeardowns(std::shared_ptr<TimerSource> timers) : m_state(std::make_shared<State>())
{
    m_state->timers = std::move(timers);
}

StuckTeardowns::~StuckTeardowns()
{
    for (const auto &teardown : m_state->teardowns) {
        m_state->timers->cancel(teardown->stuckTimer);
        m_state->timers->cancel(teardown->forgetTimer);
        teardown->answer->complete(false);
    }
    m_state->teardowns.clear();
}

StuckTeardowns &StuckTeardowns::shared()
{
    static StuckTeardowns registry;
    return registry;
}

QCoro::Task<bool> StuckTeardowns::settle(QCoro::Task<> stop, std::function<void()> onStuck)
{
    auto teardown = std::make_shared<Teardown>();
    teardown->answer = QueuedOneShot<bool>::make(QCoreApplication::instance());
    m_state->teardowns.push_back(teardown);
    const std::weak_ptr<Teardown> weakTeardown = teardown;
    const std::weak_ptr<State> weakState = m_state;
    teardown->stuckTimer = m_state->timers->singleShot(stuckAfter, [weakTeardown, onStuck] {
        const auto held = weakTeardown.lock();
        if (!held || held->answer->isCompleted())
            return;
        held->stuck = true;
        held->answer->complete(false);
        if (onStuck)
            onStuck();
    });
    teardown->forgetTimer = m_state->timers->singleShot(forgottenAfter, [weakTeardown, weakState] {
        const auto held = weakTeardown.lock();
        const auto state = weakState.lock();
        if (held && state)
            std::erase(state->teardowns, held);
    });
    // Runs on by itself: the frame ends when the stop does.
    watchStop(std::move(stop), m_state, teardown);
    auto answer = teardown->answer->wait();
    co_return co_await answer;
}

bool StuckTeardowns::idle() const
{
    return m_state->teardowns.empty();
}

bool StuckTeardowns::any() const
{
    return std::any_of(m_state->teardowns.begin(), m_state->teardowns.end(),
                       [](const std::shared_ptr<Teardown> &teardown) { return teardown->stuck; });
}

QCoro::Task<bool> StuckTeardowns::clear()
{
    const std::shared_ptr<State> state = m_state;
    const std::vector<std::shared_ptr<Teardown>> registered = state->teardowns;
    for (const auto &teardown : registered) {
        auto answer = teardown->answer->wait();
        co_await answer;
    }
    co_return std::none_of(state->teardowns.begin(), state->teardowns.end(),
                           [](const std::shared_ptr<Teardown> &teardown) { return teardown->stuck; });
}

} // namespace kestrovale
