#pragma once

#include "kestrovale/session/session_transport.h"

#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace kestrovale {

/// Several host-side transports (its legs: the LAN server, relay rooms) as
/// one, for a host session that talks to a single transport. A peer's id
/// is its leg's index, ":" and the leg's own id ("0:peer-3"); indices are
/// never reused, a detached leg keeps its slot. Legs are added and removed
/// while hosting. Destroy it only after `close` has ended.
class CompositeHostTransport final : public SessionTransport,
                                     public PeerMulticast,
                                     public PeerDisconnectable,
                                     public ChannelBinding,
                                     public PeerAdmission
{
    Q_OBJECT
public:
    using Leg = std::shared_ptr<SessionTransport>;

    explicit CompositeHostTransport(std::vector<Leg> legs = {}, QObject *parent = nullptr);
    ~CompositeHostTransport() override;

    /// The new leg's index, or -1 once closed (the offered leg is then
    /// closed).
    QCoro::Task<int> attach(Leg leg);
    /// Reports the leg's peers gone and closes the leg; an index out of
    /// range or detached already does nothing.
    QCoro::Task<> detach(int index);

    /// To every leg not detached, one after another in index order.
    QCoro::Task<> send(SessionMessage message) override;
    QCoro::Task<> sendTo(QString peerId, SessionMessage message) override;
    /// Grouped by leg; the legs are served at once.
    QCoro::Task<> sendToMany(QStringList peerIds, SessionMessage message) override;
    /// Passed on only to a leg that can drop a peer.
    QCoro::Task<> disconnect(QString peerId, bool authFailure = false) override;
    std::optional<QString> bindingFor(const QString &peerId) const override;
    void admit(const QString &peerId) override;
    /// Closes every leg not detached, in index order. No leave events.
    QCoro::Task<> close() override;

private:
    struct Slot {
        Leg leg;
        bool detached = false;
        QMetaObject::Connection incoming;
        QMetaObject::Connection peerEvents;
        QSet<QString> connected;
    };
    struct Route {
        int index = -1;
        QString legPeerId;
    };

    void wire(int index);
    void unwire(Slot &slot);
    std::optional<Route> route(const QString &peerId) const;

    std::vector<Slot> m_slots;
    bool m_closed = false;
};

} // namespace kestrovale
