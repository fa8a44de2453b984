#include "kestrovale/session/session_transport.h"

#include <vector>

namespace kestrovale {

void SessionTransport::deliver(const SessionEnvelope &envelope)
{
    if (!m_streamsClosed)
        Q_EMIT incoming(envelope);
}

void SessionTransport::announce(const TransportPeerEvent &event)
{
    if (!m_streamsClosed)
        Q_EMIT peerEvent(event);
}

QCoro::Task<> sendToPeers(SessionTransport &transport, QStringList peerIds, SessionMessage message)
{
    const QStringList ids = std::move(peerIds);
    if (ids.isEmpty())
        co_return;
    if (auto *multicast = dynamic_cast<PeerMulticast *>(&transport)) {
        co_await multicast->sendToMany(ids, std::move(message));
        co_return;
    }
    // Tasks start when made: all sends run at once, then each is awaited.
    std::vector<QCoro::Task<>> sends;
    sends.reserve(ids.size());
    for (const QString &id : ids)
        sends.push_back(transport.sendTo(id, message));
    for (auto &sending : sends)
        co_await sending;
}

} // namespace kestrovale
