/*
 * Holds the state of an mDNS service, signals it only when it changes, and files a failure as
 * refused or failed, where refused needs both the platform kind and the exact details text.
 */
#include "kestrovale/connectivity/mdns_service_state.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

bool isPolicyRefusal(const MdnsFailure &failure)
{
    return failure.kind == MdnsFailureKind::platform && failure.details == u"-65570"_s;
}

void MdnsStateCell::set(MdnsServiceState state)
{
    if (state == m_value)
        return;
    m_value = state;
    Q_EMIT changed(state);
}

void MdnsStateCell::fail(const MdnsFailure &failure)
{
    set(isPolicyRefusal(failure) ? MdnsServiceState::refused : MdnsServiceState::failed);
}

} // namespace kestrovale
