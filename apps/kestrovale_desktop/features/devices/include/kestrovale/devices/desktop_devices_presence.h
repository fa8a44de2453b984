#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/devices/device_indicators.h"
#include "kestrovale/engine/observable.h"

namespace kestrovale {

class DesktopConnectivity;

/// A busy flag that turns true only after its source has stayed busy for
/// `delay`, and false the moment the source is idle again: a short burst of
/// work never shows.
class SustainedBusy
{
public:
    static constexpr std::chrono::milliseconds delay{600};

    SustainedBusy(LiveValue<bool> &source, TimerSource &timers);
    ~SustainedBusy();
    SustainedBusy(const SustainedBusy &) = delete;
    SustainedBusy &operator=(const SustainedBusy &) = delete;

    LiveValue<bool> &value() { return m_value; }

private:
    void onSource();

    LiveValue<bool> &m_source;
    TimerSource &m_timers;
    std::optional<TimerId> m_timer;
    LiveValue<bool> m_value{false};
    ScopedConnection m_watch;
};

/// The devices icon's value, kept current over the hub and the busy flag of
/// the texts kept from linked devices. Tells its listeners only when a fact
/// changed.
class DesktopDevicesPresence
{
public:
    DesktopDevicesPresence(DesktopConnectivity &hub, LiveValue<bool> &textsBusy, TimerSource &timers);

    LiveValue<DevicesIndicator> &value() { return m_value; }

private:
    void read();

    DesktopConnectivity &m_hub;
    SustainedBusy m_busy;
    LiveValue<DevicesIndicator> m_value;
    ScopedConnection m_hubWatch;
    ScopedConnection m_busyWatch;
};

} // namespace kestrovale
