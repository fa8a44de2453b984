#include "hub_state.h"

#include "kestrovale/engine/detach.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

bool ConnectivityHub::isJoined() const
{
    return d->control.isJoined();
}

QCoro::Task<bool> ConnectivityHub::joinSession(QString address, QString hostName, QString pin)
{
    Q_UNUSED(hostName);
    return d->control.join(std::move(address), std::move(pin));
}

void ConnectivityHub::leaveSession()
{
    detach(d->control.leave(), u"leaving a host"_s);
}

void ConnectivityHub::sendCommand(const SessionCommand &command)
{
    d->control.send(command);
}

std::optional<SessionScriptMessage> ConnectivityHub::currentRemoteScript() const
{
    return d->control.script();
}

std::optional<SessionSnapshot> ConnectivityHub::currentRemoteSnapshot() const
{
    return d->control.snapshot();
}

} // namespace kestrovale
