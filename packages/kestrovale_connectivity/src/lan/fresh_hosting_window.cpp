/*
 * Tells whether a device began hosting within the last window, judged from the discovered hosts
 * the caller passes in. The first call that sights a session stamps the time and starts a timer,
 * later calls compare with that stamp, and the timer's end calls the owner back so that it can ask
 * again. A call without a sighting drops the stamp.
 */
#include "kestrovale/connectivity/fresh_hosting_window.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

bool sightsHostedSession(const QList<DiscoveredHost> &hosts, const QString &deviceId,
                         const QSet<QString> &endedSessions)
{
    return std::any_of(hosts.cbegin(), hosts.cend(), [&](const DiscoveredHost &host) {
        // A missing session id reads as empty and does not count as a sighting.
        const QString sessionId = txtValue(host.txt, u"sid").value_or(QString());
        return txtValue(host.txt, u"hid") == deviceId && txtValue(host.txt, u"mfx") != u"1"_s
            && !sessionId.isEmpty() && !endedSessions.contains(sessionId);
    });
}

FreshHostingWindow::FreshHostingWindow(std::shared_ptr<TimerSource> timers,
                                       std::shared_ptr<MonotonicClock> clock,
                                       std::function<void()> windowEnded, QObject *parent)
    : QObject(parent), m_timers(std::move(timers)), m_clock(std::move(clock)),
      m_windowEnded(std::move(windowEnded))
{
}

FreshHostingWindow::~FreshHostingWindow()
{
    for (const TimerId timer : std::as_const(m_hostingTimers))
        m_timers->cancel(timer);
}

bool FreshHostingWindow::isHostingNow(const QString &deviceId, const QList<DiscoveredHost> &hosts,
                                      const QSet<QString> &endedSessions)
{
    if (!sightsHostedSession(hosts, deviceId, endedSessions)) {
        // Its timer, if any, runs out on its own.
        m_hostingSince.remove(deviceId);
        return false;
    }
    const qint64 now = m_clock->nowMicroseconds();
    // The stamp outlives the window, so a device that stays sighted turns stale once and remains
    // so instead of opening a new window at each call.
    if (!m_hostingSince.contains(deviceId)) {
        // A timer left from a sighting that was lost would otherwise report the end of this new
        // window too early.
        if (const auto running = m_hostingTimers.constFind(deviceId); running != m_hostingTimers.cend())
            m_timers->cancel(*running);
        QPointer<FreshHostingWindow> guard(this);
        m_hostingTimers.insert(deviceId, m_timers->singleShot(window, [guard, deviceId] {
            if (!guard)
                return;
            guard->m_hostingTimers.remove(deviceId);
            if (guard->m_windowEnded)
                guard->m_windowEnded();
        }));
        m_hostingSince.insert(deviceId, now);
    }
    return now - m_hostingSince.value(deviceId) < std::chrono::microseconds(window).count();
}

} // namespace kestrovale
