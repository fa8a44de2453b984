/*
 * Drives frames from a virtual clock's periodic timer and reports the time since construction,
 * while tickAt delivers a frame without the timer.
 */
#include "kestrovale/prompter/testing/fake_frame_clock.h"

namespace kestrovale::testing {

FakeFrameClock::FakeFrameClock(VirtualClock &clock, QObject *parent, std::chrono::microseconds interval)
    : FrameClock(parent, clock), m_clock(clock), m_interval(interval), m_madeAtUs(clock.nowMicroseconds())
{
    // Whole milliseconds: 16667 microseconds become 16, while the timer keeps the full interval.
    setIntervalMilliseconds(int(interval.count() / 1000));
}

FakeFrameClock::~FakeFrameClock()
{
    if (m_timer)
        m_clock.cancel(m_timer);
}

void FakeFrameClock::tickAt(std::chrono::microseconds elapsed)
{
    ++m_frames;
    deliver(elapsed.count());
}

void FakeFrameClock::runFrames(int frames)
{
    m_clock.advance(m_interval * frames);
}

void FakeFrameClock::startTicking()
{
    m_timer = m_clock.periodic(m_interval, [this] {
        ++m_frames;
        deliver(m_clock.nowMicroseconds() - m_madeAtUs);
    });
}

void FakeFrameClock::stopTicking()
{
    m_clock.cancel(m_timer);
    // Zero marks no timer, so the destructor does not cancel it again.
    m_timer = 0;
}

} // namespace kestrovale::testing
