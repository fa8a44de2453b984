#pragma once

#include "kestrovale/core/timer_source.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace kestrovale {

struct LinkSeekerSettings {
    /// The linked devices to seek now, as the owner chooses them (none
    /// while it does not host).
    std::function<QStringList()> soughtDevices;
    /// True while a member channel to the device is open.
    std::function<bool(const QString &deviceId)> isConnected;
    /// Tries to reach the device; started, not awaited. `forced` is always
    /// false from the seeker: whether a try really dials is the owner's
    /// affair.
    std::function<void(const QString &deviceId, bool forced)> reach;
    /// One diagnostic line (the owner puts its area before it).
    std::function<void(const QString &line)> log;
    std::shared_ptr<TimerSource> timers = TimerSource::system();
};

/// Seeks every linked device that is not connected while this computer
/// hosts: asks the owner to reach it at once, then 2, 4, 8, 16, 32 and 64 s
/// after each try, and every 120 s from then on, until the device is
/// connected or no longer sought. The owner calls `noteUp` and `noteDown`
/// for each device whose channel appeared or went, then `refresh`, every
/// time its member channels change. Runs on the owner's event loop; keeps
/// nothing on disk.
class LinkSeeker final
{
public:
    explicit LinkSeeker(LinkSeekerSettings settings);
    ~LinkSeeker();
    LinkSeeker(const LinkSeeker &) = delete;
    LinkSeeker &operator=(const LinkSeeker &) = delete;

    /// The wait after the n-th try (n from 1).
    static std::chrono::seconds delayAfterTry(int tries);

    /// Becoming active restarts every sought device; becoming inactive
    /// stops every timer (the try counts stay).
    void setActive(bool active);
    bool isActive() const { return m_active; }
    /// Restarts the schedule of every sought device that is not connected.
    void kick();
    /// Brings the timers in line with the sought devices.
    void refresh();
    void noteUp(const QString &deviceId);
    /// The device's connection dropped: tried again at once.
    void noteDown(const QString &deviceId);

    /// Tries made since the device was last connected or kicked.
    int triesOf(const QString &deviceId) const { return m_tries.value(deviceId); }
    bool isWaiting(const QString &deviceId) const { return m_timers.contains(deviceId); }

private:
    void look(const QString &deviceId, const QString &reason);
    void cancelTimer(const QString &deviceId);
    void write(const QString &line) const;

    LinkSeekerSettings m_settings;
    bool m_active = false;
    QHash<QString, int> m_tries;
    QHash<QString, TimerId> m_timers;
    /// Cleared on destruction, so that a timer firing late does nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kestrovale
