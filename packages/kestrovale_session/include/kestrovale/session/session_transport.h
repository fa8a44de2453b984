#pragma once

#include "kestrovale/session/session_message.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrovale {

/// A peer became usable (`connected`) or left. `id` names the peer as the
/// transport that reports it does.
struct TransportPeerEvent {
    QString id;
    bool connected = false;
    friend bool operator==(const TransportPeerEvent &, const TransportPeerEvent &) = default;
};

/// One message received, already opened and decoded.
struct SessionEnvelope {
    QString from;
    SessionMessage body;
};

/// A duplex pipe of whole session messages between this device and one or
/// more peers, each named by a text id. Its two streams are signals: a
/// listener sees what is emitted after it connected, and nothing is emitted
/// once `close` has begun. No operation reports a failed send; a message
/// that cannot be delivered is dropped, and a broken connection shows only
/// as a peer event.
class SessionTransport : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    /// A host-side transport sends to every usable peer, a client-side one
    /// to its host.
    virtual QCoro::Task<> send(SessionMessage message) = 0;
    /// To one peer; an unknown or not yet usable peer gets nothing and the
    /// call still ends normally.
    virtual QCoro::Task<> sendTo(QString peerId, SessionMessage message) = 0;
    /// Ends the transport for good and closes both streams. Peers closed
    /// this way leave no event.
    virtual QCoro::Task<> close() = 0;

    bool streamsClosed() const { return m_streamsClosed; }

Q_SIGNALS:
    void incoming(const kestrovale::SessionEnvelope &envelope);
    void peerEvent(const kestrovale::TransportPeerEvent &event);

protected:
    /// The emitters every transport goes through, so that a closed stream
    /// stays silent whatever a late socket or task still reports.
    void deliver(const SessionEnvelope &envelope);
    void announce(const TransportPeerEvent &event);
    void closeStreams() { m_streamsClosed = true; }

private:
    bool m_streamsClosed = false;
};

/// A transport that sends one message to many of its peers in one go (a
/// relay seals it once for all of them).
class PeerMulticast
{
public:
    virtual ~PeerMulticast() = default;
    virtual QCoro::Task<> sendToMany(QStringList peerIds, SessionMessage message) = 0;
};

/// A transport that can drop one peer; `authFailure` counts the drop as a
/// failed authentication against the peer's address.
class PeerDisconnectable
{
public:
    virtual ~PeerDisconnectable() = default;
    virtual QCoro::Task<> disconnect(QString peerId, bool authFailure = false) = 0;
};

/// A transport whose peers sit behind a LAN channel: the channel id (64
/// lower-case hex digits) that a pairing proof is bound to, or none before
/// the key exchange and on paths without one.
class ChannelBinding
{
public:
    virtual ~ChannelBinding() = default;
    virtual std::optional<QString> bindingFor(const QString &peerId) const = 0;
};

/// A transport that holds a peer to small messages until the host session
/// has welcomed it, so that a stranger cannot make the loop parse huge
/// texts. `admit` lifts the limit for that peer.
class PeerAdmission
{
public:
    virtual ~PeerAdmission() = default;
    virtual void admit(const QString &peerId) = 0;
};

/// The one way a host sends one message to several peers: the transport's
/// own multicast when it has one, otherwise `sendTo` for every id at once.
/// Ends when every send has ended.
QCoro::Task<> sendToPeers(SessionTransport &transport, QStringList peerIds, SessionMessage message);

} // namespace kestrovale
