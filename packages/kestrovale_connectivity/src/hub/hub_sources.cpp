#include "hub_state.h"

namespace kestrovale {

std::optional<MountedSource> ConnectivityHub::sourceFor(const QString &deviceId) const
{
    Q_UNUSED(deviceId);
    return std::nullopt;
}

void ConnectivityHub::State::dropSource(const QString &deviceId)
{
    Q_UNUSED(deviceId);
}

} // namespace kestrovale
