// Presenting the read to a member that arrived on a call, and letting a
// called device go again.
#include "kestrovale/connectivity/own_screens.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/session/session_handshake_messages.h"
#include "hub_state.h"

using namespace Qt::StringLiterals;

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

void ConnectivityHub::releaseCalledDevice(const QString &memberKey)
{
    if (!d->hostSession)
        return;
    for (const HostMember &member : d->members) {
        if (memberKeyOf(member) != memberKey || !d->hostSession->memberOf(member.peerId))
            continue;
        // The goodbye goes before the connection does; the member list
        // change reaches the hub through the host session.
        auto releasing = [](State *state, std::shared_ptr<bool> alive, quint64 run,
                            QString peer) -> QCoro::Task<void> {
            auto sending = state->hostSession->sendMedia(peer, SessionBye{u"removed"_s});
            co_await sending;
            // Hosting may have stopped meanwhile; its members went with it.
            if (!*alive || state->hostingRun != run || !state->hostSession)
                co_return;
            if (auto *transport = dynamic_cast<PeerDisconnectable *>(&state->hostSession->transport())) {
                auto dropping = transport->disconnect(peer);
                co_await dropping;
            }
        };
        detach(releasing(d.get(), d->alive, d->hostingRun, member.peerId), u"releasing a called device"_s);
    }
}

} // namespace kestrovale
