/*
 * Replaces the network with a log and hand-fed events: sends and disconnects are recorded in
 * m_log, while connectPeer, dropPeer and deliverFrom play the far side. Bindings exist from
 * connect until drop or disconnect.
 */
#include "kestrovale/session/testing/fake_session_transport.h"

namespace kestrovale::testing {

QCoro::Task<> FakeSessionTransport::send(SessionMessage message)
{
    record(Sent{QString(), std::move(message)});
    co_return;
}

QCoro::Task<> FakeSessionTransport::sendTo(QString peerId, SessionMessage message)
{
    record(Sent{std::move(peerId), std::move(message)});
    co_return;
}

// Unlike dropPeer, this announces no peer event.
QCoro::Task<> FakeSessionTransport::disconnect(QString peerId, bool authFailure)
{
    m_log->disconnects.push_back(FakeTransportLog::Disconnect{peerId, authFailure});
    m_bindings.erase(peerId);
    co_return;
}

QCoro::Task<> FakeSessionTransport::close()
{
    m_log->closed = true;
    closeStreams();
    co_return;
}

std::optional<QString> FakeSessionTransport::bindingFor(const QString &peerId) const
{
    const auto found = m_bindings.find(peerId);
    // Nullopt means either an unknown peer or one that connected without a binding.
    return found == m_bindings.end() ? std::nullopt : found->second;
}

void FakeSessionTransport::connectPeer(const QString &peerId, std::optional<QString> binding)
{
    // Stored before the announcement, so a listener can already ask bindingFor; dropPeer likewise
    // erases before it announces.
    m_bindings[peerId] = std::move(binding);
    announce(TransportPeerEvent{peerId, true});
}

void FakeSessionTransport::dropPeer(const QString &peerId)
{
    m_bindings.erase(peerId);
    announce(TransportPeerEvent{peerId, false});
}

void FakeSessionTransport::deliverFrom(const QString &peerId, SessionMessage message)
{
    deliver(SessionEnvelope{peerId, std::move(message)});
}

void FakeSessionTransport::record(Sent sent)
{
    // Sends after close still complete, but leave no trace and don't reach onSent.
    if (m_log->closed)
        return;
    m_log->sent.push_back(std::move(sent));
    // A copy: the answer may send again and grow the log.
    if (onSent)
        onSent(FakeTransportLog::Sent(m_log->sent.back()));
}

} // namespace kestrovale::testing
