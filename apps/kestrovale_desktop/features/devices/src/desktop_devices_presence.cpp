/*
 * Reduces connectivity and text traffic to one presence value. SustainedBusy reports busy only
 * once its source has stayed busy for the whole delay, and reports idle at once.
 * DesktopDevicesPresence recomputes both of its flags from scratch whenever the hub or that
 * settled value changes.
 */
#include "kestrovale/devices/desktop_devices_presence.h"

#include "kestrovale/connectivity/desktop_connectivity.h"

#include <algorithm>

namespace kestrovale {

SustainedBusy::SustainedBusy(LiveValue<bool> &source, TimerSource &timers)
    : m_source(source), m_timers(timers)
{
    m_watch = m_source.observe([this] { onSource(); });
    onSource();
}

SustainedBusy::~SustainedBusy()
{
    // The pending shot captures this, so it must not outlive the object.
    if (m_timer)
        m_timers.cancel(*m_timer);
}

void SustainedBusy::onSource()
{
    if (!m_source.value()) {
        if (m_timer)
            m_timers.cancel(*std::exchange(m_timer, std::nullopt));
        m_value.set(false);
        return;
    }
    // A repeated busy notice neither restarts a running delay nor arms one once busy is already
    // reported.
    if (m_value.value() || m_timer)
        return;
    m_timer = m_timers.singleShot(delay, [this] {
        // The handle is spent once the shot fires; left set, it would block the next delay at the
        // check above.
        m_timer.reset();
        if (m_source.value())
            m_value.set(true);
    });
}

DesktopDevicesPresence::DesktopDevicesPresence(DesktopConnectivity &hub, LiveValue<bool> &textsBusy,
                                               TimerSource &timers)
    : m_hub(hub), m_busy(textsBusy, timers)
{
    read();
    m_hubWatch = QObject::connect(&m_hub, &DesktopConnectivity::changed, &m_busy.value().notifier(),
                                  [this] { read(); });
    m_busyWatch = m_busy.value().observe([this] { read(); });
}

void DesktopDevicesPresence::read()
{
    const QList<MountedSource> sources = m_hub.sources();
    // This computer's own display windows join as members; they are not the user's devices.
    const bool linkedOnline = std::any_of(sources.cbegin(), sources.cend(), [](const MountedSource &source) {
        return source.online && source.tier == DeviceTier::linked && !source.localDisplay;
    });
    m_value.set({.linkedOnline = linkedOnline, .transferring = m_busy.value().value()});
}

} // namespace kestrovale
