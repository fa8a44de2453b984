#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/discovered_host.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace kestrovale {

/// Whether the hosts show the device hosting a session: its session service
/// (TXT "hid" the device, "sid" set and not one of its ended sessions; never
/// a mesh service).
bool sightsHostedSession(const QList<DiscoveredHost> &hosts, const QString &deviceId,
                         const QSet<QString> &endedSessions);

/// A device "just started hosting" for the first 60 s after one of its
/// sessions is first sighted. It counts again only after a query found no
/// such sighting and a later one finds one.
class FreshHostingWindow final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds window{60};

    /// `windowEnded` is called when a device's 60 s have passed, so that
    /// the owner notices without another sighting.
    FreshHostingWindow(std::shared_ptr<TimerSource> timers, std::shared_ptr<MonotonicClock> clock,
                       std::function<void()> windowEnded, QObject *parent = nullptr);
    ~FreshHostingWindow() override;

    bool isHostingNow(const QString &deviceId, const QList<DiscoveredHost> &hosts,
                      const QSet<QString> &endedSessions);

private:
    std::shared_ptr<TimerSource> m_timers;
    std::shared_ptr<MonotonicClock> m_clock;
    std::function<void()> m_windowEnded;
    /// Device id -> when its session was first sighted.
    QHash<QString, qint64> m_hostingSince;
    QHash<QString, TimerId> m_hostingTimers;
};

} // namespace kestrovale
