#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/window_management.h"

#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>

namespace kestrovale {

/// Follows the main window's moves, resizes and maximising, and stores its
/// placement once a burst of them has settled (500 ms after the last).
/// Nothing is stored while the window is minimised or full screen, and a
/// maximised window keeps the normal bounds already stored.
class WindowPlacementRecorder
{
public:
    static constexpr std::chrono::milliseconds saveDelay{500};

    WindowPlacementRecorder(PreferenceStore preferences, WindowManagement *window,
                            std::shared_ptr<TimerSource> timers);
    ~WindowPlacementRecorder();
    WindowPlacementRecorder(const WindowPlacementRecorder &) = delete;
    WindowPlacementRecorder &operator=(const WindowPlacementRecorder &) = delete;

    /// Starts listening to the window's events; a second start does nothing.
    void start();

private:
    void schedule();
    void save();

    PreferenceStore m_preferences;
    QPointer<WindowManagement> m_window;
    std::shared_ptr<TimerSource> m_timers;
    std::optional<TimerId> m_pending;
    ScopedConnection m_moved;
    ScopedConnection m_resized;
    ScopedConnection m_maximized;
    ScopedConnection m_unmaximized;
};

} // namespace kestrovale
