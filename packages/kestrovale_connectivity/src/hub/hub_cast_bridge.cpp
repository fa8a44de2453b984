// The caster's read on this computer's own screens while a cast is on,
// and this computer's own read put back afterwards.
#include "connectivity_log.h"
#include "hub_state.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

bool ConnectivityHub::castFull() const
{
    return true;
}

bool ConnectivityHub::castShowsStrip() const
{
    return false;
}

std::optional<ScreenFormSet> ConnectivityHub::castForm() const
{
    return std::nullopt;
}

void ConnectivityHub::State::startCastBridge(MemberSession &session)
{
    Q_UNUSED(session);
}

void ConnectivityHub::State::stopCastBridge(bool restore)
{
    Q_UNUSED(restore);
}

bool ConnectivityHub::State::bridging() const
{
    return false;
}

} // namespace kestrovale
