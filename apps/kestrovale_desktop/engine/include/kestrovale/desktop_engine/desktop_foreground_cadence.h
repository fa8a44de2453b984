#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/desktop_engine/engine_lifecycle.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/speech/foreground_cadence.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kestrovale {

/// The main engine's hourly tick for background checks (the update gate,
/// the speech manifest gate, the pack upgrader): it notifies its listeners
/// every interval while the app is in the foreground, and at once on every
/// return there. Idle without listeners and while paused.
class DesktopForegroundCadence final : public ForegroundCadence
{
public:
    static constexpr std::chrono::seconds defaultInterval{3600};

    explicit DesktopForegroundCadence(std::shared_ptr<TimerSource> timers,
                                      std::chrono::microseconds interval = defaultInterval);
    ~DesktopForegroundCadence() override;
    DesktopForegroundCadence(const DesktopForegroundCadence &) = delete;
    DesktopForegroundCadence &operator=(const DesktopForegroundCadence &) = delete;

    ListenerId addListener(std::function<void()> listener) override;
    void removeListener(ListenerId id) override;

    /// The app was hidden or paused: no ticks until `resumed`.
    void paused();
    /// The app is back in the foreground: a tick now, the next one a full
    /// interval later.
    void resumed();
    /// Pauses and resumes with the engine's foreground from now on.
    void follow(EngineLifecycle &lifecycle);
    /// Stops the timer for good.
    void dispose();

    bool isPaused() const { return m_paused; }
    bool isTicking() const { return m_timer.has_value(); }

private:
    void sync();
    void notify();

    std::shared_ptr<TimerSource> m_timers;
    std::chrono::microseconds m_interval;
    std::map<ListenerId, std::function<void()>> m_listeners;
    ListenerId m_lastId = 0;
    std::optional<TimerId> m_timer;
    bool m_paused = false;
    bool m_disposed = false;
    ScopedConnection m_following;
};

} // namespace kestrovale
