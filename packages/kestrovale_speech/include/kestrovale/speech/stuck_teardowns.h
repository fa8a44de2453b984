#pragma once

#include "kestrovale/core/timer_source.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace kestrovale {

/// Engine stops that have not finished. A stop that takes longer than 4 s is
/// stuck: the old engine may still hold the microphone, so no new engine is
/// opened until it lets go (or 60 s pass and it is forgotten). One registry
/// serves the app's engine; tests make their own on virtual timers.
class StuckTeardowns
{
public:
    static constexpr std::chrono::seconds stuckAfter{4};
    static constexpr std::chrono::seconds forgottenAfter{60};

    explicit StuckTeardowns(std::shared_ptr<TimerSource> timers = TimerSource::system());
    ~StuckTeardowns();
    StuckTeardowns(const StuckTeardowns &) = delete;
    StuckTeardowns &operator=(const StuckTeardowns &) = delete;

    /// The registry of the app's engine.
    static StuckTeardowns &shared();

    /// Registers the running stop; true when it completes within 4 s, false
    /// (after calling `onStuck`) when it does not. An error of the stop is
    /// swallowed: it still counts as stopped.
    QCoro::Task<bool> settle(QCoro::Task<> stop, std::function<void()> onStuck = {});
    /// No teardown is registered.
    bool idle() const;
    /// A registered teardown is stuck.
    bool any() const;
    /// Waits for every registered teardown's answer (each within 4 s); true
    /// when none still registered is stuck.
    QCoro::Task<bool> clear();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace kestrovale
