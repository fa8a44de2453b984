/*
 * Keeps trying to reach each sought device that is not connected, with waits that grow from try to
 * try. look() makes one try: it counts it, sets a timer for the next and calls reach, and the
 * timer leads back into look(). Callers steer this by switching activity, asking for a fresh round
 * or reporting a link up or down, all of which work on the shared m_tries and m_timers. While
 * inactive, no timer is set and no try is made.
 */
#include "kestrovale/session/link_seeker.h"

#include <utility>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {

LinkSeeker::LinkSeeker(LinkSeekerSettings settings) : m_settings(std::move(settings))
{
    if (!m_settings.timers)
        m_settings.timers = TimerSource::system();
}

LinkSeeker::~LinkSeeker()
{
    *m_alive = false;
    for (const TimerId id : std::as_const(m_timers))
        m_settings.timers->cancel(id);
}

std::chrono::seconds LinkSeeker::delayAfterTry(int tries)
{
    // 2, 4, 8, 16, 32, 64, then 120 s for good.
    if (tries < 1)
        return 2s;
    // The cap also bounds the shift below: try 6 gives 1 << 6 = 64 s, try 7 already 120 s.
    if (tries > 6)
        return 120s;
    return std::chrono::seconds(qint64(1) << tries);
}

void LinkSeeker::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        kick();
        return;
    }
    for (const TimerId id : std::as_const(m_timers))
        m_settings.timers->cancel(id);
    m_timers.clear();
    write(u"paused: in the background"_s);
}

void LinkSeeker::kick()
{
    if (!m_active)
        return;
    for (const QString &deviceId : m_settings.soughtDevices()) {
        if (m_settings.isConnected(deviceId))
            continue;
        // With the count gone, look() starts at try 1 and a 2 s wait, even for a device that had
        // reached 120 s.
        m_tries.remove(deviceId);
        cancelTimer(deviceId);
        look(deviceId, u"foreground"_s);
    }
}

void LinkSeeker::refresh()
{
    const QStringList sought = m_settings.soughtDevices();
    // keys() returns a separate list, so cancelTimer may erase entries during the loop.
    for (const QString &deviceId : m_timers.keys()) {
        if (!sought.contains(deviceId)) {
            cancelTimer(deviceId);
            m_tries.remove(deviceId);
        }
    }
    if (!m_active)
        return;
    for (const QString &deviceId : sought) {
        // A device with a pending timer is left alone, so frequent calls neither speed up its
        // tries nor reset its count.
        if (!m_timers.contains(deviceId) && !m_settings.isConnected(deviceId))
            look(deviceId, u"wanted"_s);
    }
}

void LinkSeeker::noteUp(const QString &deviceId)
{
    if (m_tries.remove(deviceId) > 0)
        write(deviceId + u": link up"_s);
    cancelTimer(deviceId);
}

void LinkSeeker::noteDown(const QString &deviceId)
{
    m_tries.remove(deviceId);
    cancelTimer(deviceId);
    if (m_active && m_settings.soughtDevices().contains(deviceId))
        look(deviceId, u"link down"_s);
}

void LinkSeeker::look(const QString &deviceId, const QString &reason)
{
    cancelTimer(deviceId);
    if (m_settings.isConnected(deviceId)) {
        noteUp(deviceId);
        return;
    }
    if (!m_active || !m_settings.soughtDevices().contains(deviceId)) {
        m_tries.remove(deviceId);
        return;
    }
    const int tries = ++m_tries[deviceId];
    const std::chrono::seconds wait = delayAfterTry(tries);
    write(u"%1: try %2 (%3), next in %4 s"_s.arg(deviceId).arg(tries).arg(reason).arg(wait.count()));
    if (m_active) {
        const std::weak_ptr<bool> alive = m_alive;
        // The timer is stored before reach is called, so if reach leads straight to noteUp, that
        // call finds the timer and cancels it.
        m_timers.insert(deviceId, m_settings.timers->singleShot(wait, [this, alive, deviceId] {
            if (alive.expired())
                return;
            // The entry goes first, or cancelTimer in look() would cancel the timer that has just
            // fired.
            m_timers.remove(deviceId);
            look(deviceId, u"again"_s);
        }));
    }
    m_settings.reach(deviceId, false);
}

void LinkSeeker::cancelTimer(const QString &deviceId)
{
    const auto found = m_timers.constFind(deviceId);
    if (found == m_timers.constEnd())
        return;
    m_settings.timers->cancel(*found);
    m_timers.erase(found);
}

void LinkSeeker::write(const QString &line) const
{
    if (m_settings.log)
        m_settings.log(line);
}

} // namespace kestrovale
