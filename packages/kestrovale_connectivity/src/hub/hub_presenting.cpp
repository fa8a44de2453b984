// Presenting the read to a member that arrived on a call.
#include "hub_state.h"

namespace kestrovale {

void ConnectivityHub::presentToPeer(const QString &memberId)
{
    if (!d->hostSession)
        return;
    SessionSnapshot snapshot = d->hostSession->lastSnapshot().value_or(
        d->lastSnapshot.value_or(SessionSnapshot{}));
    if (snapshot.presentTo.contains(memberId))
        return;
    snapshot.presentTo.append(memberId);
    d->publish(snapshot);
}

} // namespace kestrovale
