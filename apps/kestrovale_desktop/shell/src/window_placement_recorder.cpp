/*
 * Stores the window's place in the preferences a short while after it last changed. Moves, resizes
 * and maximize changes all restart one timer, and when it fires the window is asked for its state
 * and the record is written. Nothing is written while the window is minimized, full screen or
 * unable to answer.
 */
#include "kestrovale/shell/window_placement_recorder.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/shell/window_placement.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

WindowPlacementRecorder::WindowPlacementRecorder(PreferenceStore preferences, WindowManagement *window,
                                                 std::shared_ptr<TimerSource> timers)
    : m_preferences(std::move(preferences)), m_window(window), m_timers(std::move(timers))
{
}

WindowPlacementRecorder::~WindowPlacementRecorder()
{
    // The timer's callback holds this object, so it must not fire after the end.
    if (m_pending)
        m_timers->cancel(*m_pending);
}

void WindowPlacementRecorder::start()
{
    // A second start would connect the same signals twice.
    if (!m_window || m_moved.connected())
        return;
    const auto follow = [this] { schedule(); };
    m_moved = QObject::connect(m_window.data(), &WindowManagement::moved, m_window.data(), follow);
    m_resized = QObject::connect(m_window.data(), &WindowManagement::resized, m_window.data(), follow);
    m_maximized = QObject::connect(m_window.data(), &WindowManagement::maximized, m_window.data(), follow);
    m_unmaximized = QObject::connect(m_window.data(), &WindowManagement::unmaximized, m_window.data(),
                                     follow);
}

void WindowPlacementRecorder::schedule()
{
    if (m_pending)
        m_timers->cancel(*m_pending);
    m_pending = m_timers->singleShot(saveDelay, [this] {
        // The timer has fired, so its handle is dropped before a later change could try to cancel
        // it.
        m_pending.reset();
        save();
    });
}

void WindowPlacementRecorder::save()
{
    if (!m_window)
        return;
    // A question the window cannot answer leaves the stored record alone.
    const std::optional<bool> minimized = m_window->isMinimized();
    if (!minimized || *minimized)
        return;
    const std::optional<bool> fullScreen = m_window->isFullScreen();
    if (!fullScreen || *fullScreen)
        return;
    const std::optional<bool> maximized = m_window->isMaximized();
    if (!maximized)
        return;
    const QString key = WindowPlacement::preferenceKey.toString();
    std::optional<QRectF> bounds;
    // A maximized window keeps the bounds stored before, so that leaving the maximized state can
    // return to them: "100.0,80.0,1280.0,800.0" becomes the same text with ",max" after it.
    // Without a readable record the current bounds are used.
    if (*maximized) {
        if (const auto stored = WindowPlacement::decode(m_preferences.getText(key)))
            bounds = stored->bounds;
    }
    if (!bounds)
        bounds = m_window->bounds();
    if (!bounds || bounds->isEmpty())
        return;
    const WindowPlacement placement{.bounds = *bounds, .maximized = *maximized};
    detach(m_preferences.setText(key, placement.encode()), u"window placement"_s);
}

} // namespace kestrovale
