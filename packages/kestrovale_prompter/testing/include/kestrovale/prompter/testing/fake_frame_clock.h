#pragma once

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/prompter/frame_clock.h"

#include <chrono>

namespace kestrovale::testing {

/// A frame clock in virtual time: while held it ticks every `interval` of
/// the `VirtualClock` (16.667 ms unless told), inside the clock's `advance`,
/// and reports the virtual time since it was made. `tickAt` delivers one
/// frame at a chosen time, for frames that come late or twice.
class FakeFrameClock final : public FrameClock
{
    Q_OBJECT

public:
    FakeFrameClock(VirtualClock &clock, QObject *parent = nullptr,
                   std::chrono::microseconds interval = std::chrono::microseconds(16'667));
    ~FakeFrameClock() override;

    /// One frame at `elapsed` since the clock was made (never before the last).
    void tickAt(std::chrono::microseconds elapsed);
    /// Moves the virtual clock on by `frames` intervals, ticking on the way.
    void runFrames(int frames);

    std::chrono::microseconds interval() const { return m_interval; }
    int frameCount() const { return m_frames; }

protected:
    void startTicking() override;
    void stopTicking() override;

private:
    VirtualClock &m_clock;
    std::chrono::microseconds m_interval;
    qint64 m_madeAtUs = 0;
    TimerId m_timer = 0;
    int m_frames = 0;
};

} // namespace kestrovale::testing
