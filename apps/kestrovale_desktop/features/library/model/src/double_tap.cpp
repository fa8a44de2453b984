#include "kestrovale/library_model/double_tap.h"

#include <utility>

namespace kestrovale {

DoubleTap::DoubleTap(std::shared_ptr<TimerSource> timers) : m_timers(std::move(timers)) {}

DoubleTap::~DoubleTap()
{
    if (m_open)
        m_timers->cancel(*m_open);
}

DoubleTap::Tap DoubleTap::tap()
{
    if (m_open) {
        m_timers->cancel(*m_open);
        m_open.reset();
        return Tap::second;
    }
    // The window closes just after its length, so that a second tap at
    // exactly 300 ms still counts.
    m_open = m_timers->singleShot(std::chrono::microseconds(window) + std::chrono::microseconds(1),
                                  [this] { m_open.reset(); });
    return Tap::first;
}

} // namespace kestrovale
