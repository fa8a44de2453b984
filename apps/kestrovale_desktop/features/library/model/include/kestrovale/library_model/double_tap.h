#pragma once

#include "kestrovale/core/timer_source.h"

#include <chrono>
#include <memory>
#include <optional>

namespace kestrovale {

/// Tells a second tap within 300 ms of the first from a new first tap,
/// on a timer source so that tests run it in virtual time.
class DoubleTap
{
public:
    static constexpr std::chrono::milliseconds window{300};

    enum class Tap {
        /// A first tap: the tile is selected.
        first,
        /// A second tap within the window: the preview opens; the next
        /// tap is a first again.
        second,
    };

    explicit DoubleTap(std::shared_ptr<TimerSource> timers);
    ~DoubleTap();
    DoubleTap(const DoubleTap &) = delete;
    DoubleTap &operator=(const DoubleTap &) = delete;

    /// A tap now; 300 ms after a first tap still counts as second.
    Tap tap();

private:
    std::shared_ptr<TimerSource> m_timers;
    std::optional<TimerId> m_open;
};

} // namespace kestrovale
