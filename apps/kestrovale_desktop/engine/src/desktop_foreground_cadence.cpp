#include "kestrovale/desktop_engine/desktop_foreground_cadence.h"

#include <vector>

namespace kestrovale {

DesktopForegroundCadence::DesktopForegroundCadence(std::shared_ptr<TimerSource> timers,
                                                   std::chrono::microseconds interval)
    : m_timers(std::move(timers)), m_interval(interval)
{
}

DesktopForegroundCadence::~DesktopForegroundCadence()
{
    dispose();
}

ForegroundCadence::ListenerId DesktopForegroundCadence::addListener(std::function<void()> listener)
{
    const ListenerId id = ++m_lastId;
    m_listeners.emplace(id, std::move(listener));
    sync();
    return id;
}

void DesktopForegroundCadence::removeListener(ListenerId id)
{
    m_listeners.erase(id);
    sync();
}

void DesktopForegroundCadence::paused()
{
    m_paused = true;
    sync();
}

void DesktopForegroundCadence::resumed()
{
    m_paused = false;
    if (m_disposed)
        return;
    notify();
    // A timer still running from before the pause would tick early: the
    // next tick comes a full interval after the return.
    if (m_timer) {
        m_timers->cancel(*m_timer);
        m_timer.reset();
    }
    sync();
}

void DesktopForegroundCadence::follow(EngineLifecycle &lifecycle)
{
    m_following = lifecycle.observe([this, &lifecycle] {
        if (lifecycle.foreground())
            resumed();
        else
            paused();
    });
    if (!lifecycle.foreground())
        paused();
}

void DesktopForegroundCadence::dispose()
{
    m_disposed = true;
    m_following.disconnect();
    if (m_timer) {
        m_timers->cancel(*m_timer);
        m_timer.reset();
    }
}

void DesktopForegroundCadence::sync()
{
    if (m_paused || m_listeners.empty() || m_disposed) {
        if (m_timer) {
            m_timers->cancel(*m_timer);
            m_timer.reset();
        }
        return;
    }
    if (!m_timer)
        m_timer = m_timers->periodic(m_interval, [this] { notify(); });
}

void DesktopForegroundCadence::notify()
{
    // A listener may add or remove listeners while it runs.
    std::vector<ListenerId> ids;
    for (const auto &[id, listener] : m_listeners)
        ids.push_back(id);
    for (const ListenerId id : ids) {
        const auto found = m_listeners.find(id);
        if (found == m_listeners.end())
            continue;
        const auto listener = found->second;
        listener();
    }
}

} // namespace kestrovale
