/*
 * Swaps in an event's `onComputerProperties`, or returns the event unchanged without them.
 */
#include "kestrovale/analytics/analytics.h"

namespace kestrovale {

AnalyticsEvent AnalyticsEvent::onComputer() const
{
    if (!onComputerProperties)
        return *this;
    return AnalyticsEvent{name, *onComputerProperties, std::nullopt};
}

} // namespace kestrovale
