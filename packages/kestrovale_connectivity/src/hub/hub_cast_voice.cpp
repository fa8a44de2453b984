// This computer as the voice source of a cast: the voice member on the
// cast session, and what this computer's display windows are told of it.
#include "connectivity_log.h"
#include "hub_state.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

QObject *ConnectivityHub::castVoice() const
{
    return nullptr;
}

void ConnectivityHub::State::startCastVoice(MemberSession &session)
{
    Q_UNUSED(session);
}

void ConnectivityHub::State::stopCastVoice() {}

void ConnectivityHub::State::tellOwnScreensVoice(bool force)
{
    Q_UNUSED(force);
}

} // namespace kestrovale
