/*
 * Runs a periodic timer that asks for the network path and calls onBack once it has returned. The
 * timer id in the shared State doubles as the sign that a wait is on: stopping clears it, and an
 * answer that finds it cleared goes no further.
 */
#include "offline_wait.h"

#include "kestrovale/engine/detach.h"

#include <optional>

namespace kestrovale {

struct OfflineWait::State {
    Settings settings;
    Hooks hooks;
    std::optional<TimerId> timer;
    bool asking = false;

    bool waiting() const { return timer.has_value(); }
    void stop()
    {
        if (timer)
            settings.timers->cancel(*std::exchange(timer, std::nullopt));
    }
};

OfflineWait::OfflineWait(Settings settings) : m_state(std::make_shared<State>())
{
    m_state->settings = std::move(settings);
}

OfflineWait::~OfflineWait()
{
    cancel();
}

void OfflineWait::begin(Hooks hooks)
{
    m_state->hooks = std::move(hooks);
    m_state->stop();
    // The question keeps the state alive: it may answer after the wait is gone.
    const auto ask = [](std::shared_ptr<State> state) -> QCoro::Task<> {
        state->asking = true;
        const auto asked = networkPathWithin(state->settings.networkPath, state->settings.timers,
                                             state->settings.limit);
        // The hooks are read after this wait, so if begin() ran again meanwhile, the answer goes
        // to the new ones.
        const std::optional<bool> answer = co_await asked;
        state->asking = false;
        if (!state->waiting() || !answer.value_or(false) || !state->hooks.stillOffline()
            || state->hooks.listening())
            co_return;
        state->stop();
        // Copied: what it is told may begin another wait.
        const std::function<void()> onBack = state->hooks.onBack;
        onBack();
    };
    // The timer holds the state weakly; a strong pointer here would form a cycle through the
    // timers kept in the settings.
    const std::weak_ptr<State> weak = m_state;
    m_state->timer = m_state->settings.timers->periodic(m_state->settings.interval, [weak, ask] {
        const auto state = weak.lock();
        if (!state)
            return;
        if (!state->hooks.stillOffline()) {
            state->stop();
            return;
        }
        if (state->asking || state->hooks.listening())
            return;
        detach(ask(state), QStringLiteral("asking for the network path"));
    });
}

void OfflineWait::cancel()
{
    m_state->stop();
}

bool OfflineWait::waiting() const
{
    return m_state->waiting();
}

} // namespace kestrovale
