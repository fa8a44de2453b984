#include "hub_state.h"

namespace kestrovale {

bool ConnectivityHub::isHungUp(const QString &deviceId) const
{
    return d->hungUp.contains(deviceId);
}

void ConnectivityHub::State::hangUpOnRemoved() {}

} // namespace kestrovale
