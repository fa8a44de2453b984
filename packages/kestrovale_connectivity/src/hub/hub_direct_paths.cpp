// Members that came in over the relay moved to a direct LAN path, and a
// relay leg added to a running hosted session.
#include "connectivity_log.h"
#include "hub_state.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

bool ConnectivityHub::isInOverRelay(const QString &deviceId) const
{
    Q_UNUSED(deviceId);
    return false;
}

QCoro::Task<bool> ConnectivityHub::connectDirectly(QString deviceId)
{
    Q_UNUSED(deviceId);
    co_return false;
}

QCoro::Task<bool> ConnectivityHub::addRelayLeg()
{
    co_return false;
}

void ConnectivityHub::State::seekDirectPaths() {}

} // namespace kestrovale
