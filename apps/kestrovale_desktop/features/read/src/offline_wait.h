#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/speech/network_path.h"

#include <chrono>
#include <functional>
#include <memory>

namespace kestrovale {

/// The wait of voice following held offline: every `interval` it asks the
/// network path check whether the path is back, one question at a time,
/// and each question ends at `limit` (an answer that does not come within
/// it, or a check that fails, counts as still offline). It goes on until
/// the path is back, the waiting side is no longer offline, or it is
/// cancelled.
///
///     OfflineWait wait({.networkPath = check, .timers = timers});
///     wait.begin({.stillOffline = [&] { return held; },
///                 .listening = [&] { return engine != nullptr; },
///                 .onBack = [&] { reopen(); }});
///
/// Times are on the given timers, so tests run it in virtual time. A
/// question still under way when the wait is cancelled or destroyed
/// reaches nothing when it answers.
class OfflineWait
{
public:
    struct Settings {
        NetworkPathCheck networkPath;
        std::shared_ptr<TimerSource> timers;
        /// How long one question may take.
        std::chrono::milliseconds limit = std::chrono::seconds(1);
        /// How long from one question to the next.
        std::chrono::milliseconds interval = std::chrono::seconds(1);
    };

    /// What the waiting side answers and is told.
    struct Hooks {
        /// Asked at every turn and with every answer; false ends the wait
        /// at the next turn, before it asks again.
        std::function<bool()> stillOffline;
        /// Asked at every turn and with every answer; true lets the turn
        /// pass without asking (something listens already).
        std::function<bool()> listening;
        /// The path is back while still offline and nothing listens; the
        /// wait has ended when this is called.
        std::function<void()> onBack;
    };

    explicit OfflineWait(Settings settings);
    ~OfflineWait();
    OfflineWait(const OfflineWait &) = delete;
    OfflineWait &operator=(const OfflineWait &) = delete;

    /// Starts waiting; the first question is one interval away. A wait
    /// already running starts over with these hooks, and a question it has
    /// under way is kept, not asked twice.
    void begin(Hooks hooks);
    /// Ends the wait; nothing is asked or told afterwards.
    void cancel();
    bool waiting() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace kestrovale
