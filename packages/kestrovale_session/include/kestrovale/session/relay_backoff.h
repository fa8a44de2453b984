#pragma once

#include "kestrovale/core/timer_source.h"

#include <chrono>
#include <functional>
#include <memory>

namespace kestrovale {

/// The redial delays of every relay connection: 500 ms doubling up to 90 s,
/// each with jitter between half and all of its base, and back to 500 ms
/// once a connection has lasted 30 s. A connection that keeps dropping
/// sooner therefore never hammers the relay.
class RelayBackoff
{
public:
    static constexpr std::chrono::milliseconds initialDelay{500};
    static constexpr std::chrono::milliseconds ceiling{90'000};
    static constexpr std::chrono::milliseconds stablePeriod{30'000};
    static constexpr int maxAttempts = 16;

    /// Uniform in [0, 1); the jitter of each delay.
    using UnitRandom = std::function<double()>;

    explicit RelayBackoff(std::shared_ptr<TimerSource> timers, UnitRandom random = {});
    ~RelayBackoff();
    RelayBackoff(const RelayBackoff &) = delete;
    RelayBackoff &operator=(const RelayBackoff &) = delete;

    /// The delay before the next redial; each call counts one attempt.
    std::chrono::milliseconds next();
    /// A connection was adopted: once it has lasted the stable period the
    /// delays start over.
    void connected();
    /// The connection ended before or after the stable period.
    void dropped();
    void reset() { m_attempts = 0; }

    int attempts() const { return m_attempts; }

private:
    void cancelStableTimer();

    std::shared_ptr<TimerSource> m_timers;
    UnitRandom m_random;
    int m_attempts = 0;
    TimerId m_stableTimer = 0;
};

} // namespace kestrovale
