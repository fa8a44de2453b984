/*
 * Joins several transports, the legs, into one by putting the slot index in front of each peer id:
 * peer "ab" of slot 1 is "1:ab" outside. Events coming from a leg get the prefix in wire, while
 * calls aimed at a peer go through route, which strips it and finds the leg. Slots are marked
 * detached but never erased, so an index keeps meaning the same leg for the life of the object.
 */
#include "kestrovale/session/composite_host_transport.h"

#include <map>

namespace kestrovale {

CompositeHostTransport::CompositeHostTransport(std::vector<Leg> legs, QObject *parent)
    : SessionTransport(parent)
{
    for (Leg &leg : legs) {
        m_slots.push_back(Slot{.leg = std::move(leg)});
        wire(int(m_slots.size()) - 1);
    }
}

CompositeHostTransport::~CompositeHostTransport()
{
    for (Slot &slot : m_slots)
        unwire(slot);
}

void CompositeHostTransport::wire(int index)
{
    Slot &slot = m_slots[std::size_t(index)];
    const QString prefix = QString::number(index) + u':';
    slot.incoming = connect(
        slot.leg.get(), &SessionTransport::incoming, this, [this, prefix](const SessionEnvelope &envelope) {
            deliver(SessionEnvelope{.from = prefix + envelope.from, .body = envelope.body});
        });
    slot.peerEvents = connect(slot.leg.get(), &SessionTransport::peerEvent, this,
                              [this, index, prefix](const TransportPeerEvent &event) {
                                  // The slot is looked up by index on each event and not captured
                                  // by reference, because attach can append to m_slots after this
                                  // connection was made.
                                  Slot &current = m_slots[std::size_t(index)];
                                  if (event.connected)
                                      current.connected.insert(event.id);
                                  else
                                      current.connected.remove(event.id);
                                  announce(TransportPeerEvent{.id = prefix + event.id,
                                                              .connected = event.connected});
                              });
}

void CompositeHostTransport::unwire(Slot &slot)
{
    // The qualified name is needed, as this class has its own disconnect that hides the one of
    // QObject.
    QObject::disconnect(slot.incoming);
    QObject::disconnect(slot.peerEvents);
}

// Only the first colon splits, so a leg's ids may contain colons: "2:a:b" gives index 2 and peer
// "a:b". An id with no colon, with nothing before it, with an unknown index or with a detached
// slot has no route.
std::optional<CompositeHostTransport::Route> CompositeHostTransport::route(const QString &peerId) const
{
    const qsizetype colon = peerId.indexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    bool number = false;
    const int index = QStringView(peerId).first(colon).toInt(&number, 10);
    if (!number || index < 0 || index >= int(m_slots.size()) || m_slots[std::size_t(index)].detached)
        return std::nullopt;
    return Route{.index = index, .legPeerId = peerId.sliced(colon + 1)};
}

QCoro::Task<int> CompositeHostTransport::attach(Leg leg)
{
    // A leg that comes after close is closed at once and never wired; -1 tells the caller that it
    // has no slot.
    if (m_closed) {
        co_await leg->close();
        co_return -1;
    }
    m_slots.push_back(Slot{.leg = std::move(leg)});
    const int index = int(m_slots.size()) - 1;
    wire(index);
    co_return index;
}

QCoro::Task<> CompositeHostTransport::detach(int index)
{
    if (index < 0 || index >= int(m_slots.size()) || m_slots[std::size_t(index)].detached)
        co_return;
    Slot &slot = m_slots[std::size_t(index)];
    // Marking and unwiring come before the announcements, so a handler that reacts to a lost peer
    // already finds no route to this leg.
    slot.detached = true;
    unwire(slot);
    // Moving the set out lets the loop run over a local copy that no event handler can change.
    const QSet<QString> gone = std::exchange(slot.connected, {});
    const QString prefix = QString::number(index) + u':';
    for (const QString &id : gone)
        announce(TransportPeerEvent{.id = prefix + id, .connected = false});
    const Leg leg = slot.leg;
    co_await leg->close();
}

QCoro::Task<> CompositeHostTransport::send(SessionMessage message)
{
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].detached)
            continue;
        // The copied pointer keeps the leg alive while the send is suspended. Index and size are
        // read again each round, so a leg attached meanwhile also gets the message.
        const Leg leg = m_slots[i].leg;
        co_await leg->send(message);
    }
}

QCoro::Task<> CompositeHostTransport::sendTo(QString peerId, SessionMessage message)
{
    const std::optional<Route> to = route(peerId);
    if (!to)
        co_return;
    const Leg leg = m_slots[std::size_t(to->index)].leg;
    co_await leg->sendTo(to->legPeerId, std::move(message));
}

QCoro::Task<> CompositeHostTransport::sendToMany(QStringList peerIds, SessionMessage message)
{
    // Ids are grouped so that each leg gets one call: "0:a", "1:b", "0:c" become a and c for leg 0
    // and b for leg 1. Ids without a route are dropped.
    std::map<int, QStringList> perLeg;
    for (const QString &id : peerIds) {
        if (const std::optional<Route> to = route(id))
            perLeg[to->index].append(to->legPeerId);
    }
    // The sends get a plain reference to their leg, so this list must hold the legs until all are
    // awaited. QCoro tasks start when created, so no leg has to wait for an earlier one to finish
    // before its send begins.
    std::vector<Leg> legs;
    std::vector<QCoro::Task<>> sends;
    for (auto &[index, ids] : perLeg) {
        legs.push_back(m_slots[std::size_t(index)].leg);
        sends.push_back(sendToPeers(*legs.back(), ids, message));
    }
    for (auto &sending : sends)
        co_await sending;
}

QCoro::Task<> CompositeHostTransport::disconnect(QString peerId, bool authFailure)
{
    const std::optional<Route> to = route(peerId);
    if (!to)
        co_return;
    const Leg leg = m_slots[std::size_t(to->index)].leg;
    // Disconnecting is optional for a leg; one that does not implement the interface is passed
    // over silently.
    if (auto *disconnectable = dynamic_cast<PeerDisconnectable *>(leg.get()))
        co_await disconnectable->disconnect(to->legPeerId, authFailure);
}

std::optional<QString> CompositeHostTransport::bindingFor(const QString &peerId) const
{
    const std::optional<Route> to = route(peerId);
    if (!to)
        return std::nullopt;
    const auto *binding = dynamic_cast<const ChannelBinding *>(m_slots[std::size_t(to->index)].leg.get());
    return binding ? binding->bindingFor(to->legPeerId) : std::nullopt;
}

void CompositeHostTransport::admit(const QString &peerId)
{
    const std::optional<Route> to = route(peerId);
    if (!to)
        return;
    if (auto *admission = dynamic_cast<PeerAdmission *>(m_slots[std::size_t(to->index)].leg.get()))
        admission->admit(to->legPeerId);
}

QCoro::Task<> CompositeHostTransport::close()
{
    if (m_closed)
        co_return;
    // Set before the first suspension, so a second close returns at once and a leg attached during
    // closing is turned away.
    m_closed = true;
    for (Slot &slot : m_slots)
        unwire(slot);
    // The legs are copied before awaiting, since m_slots may change in between. Detached ones are
    // left out because detach closes them itself.
    std::vector<Leg> open;
    for (const Slot &slot : m_slots) {
        if (!slot.detached)
            open.push_back(slot.leg);
    }
    for (const Leg &leg : open)
        co_await leg->close();
    closeStreams();
}

} // namespace kestrovale
