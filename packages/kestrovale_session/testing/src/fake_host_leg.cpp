/*
 * Stands in for a host's connection to its peers, with `m_connected` deciding who can be sent to,
 * heard from or announced as gone. The test drives that list through `connectPeer` and `leave`,
 * and the host through `disconnect` and `close`.
 */
#include "kestrovale/session/testing/fake_host_leg.h"

#include <type_traits>

namespace kestrovale::testing {

QCoro::Task<> FakeHostLeg::send(SessionMessage message)
{
    if (!closed)
        broadcasts.append(std::move(message));
    co_return;
}

QCoro::Task<> FakeHostLeg::sendTo(QString peerId, SessionMessage message)
{
    // Like a real leg: an unknown peer gets nothing.
    if (!closed && m_connected.contains(peerId))
        sent[peerId].append(std::move(message));
    co_return;
}

QCoro::Task<> FakeHostLeg::disconnect(QString peerId, bool authFailure)
{
    // Recorded even for a peer that is not connected; `leave` then announces nothing.
    drops.append({.peerId = peerId, .authFailure = authFailure});
    leave(peerId);
    co_return;
}

QCoro::Task<> FakeHostLeg::close()
{
    closed = true;
    // Peers are cleared without a departure announcement for each.
    m_connected.clear();
    closeStreams();
    co_return;
}

void FakeHostLeg::connectPeer(const QString &peerId)
{
    if (closed || m_connected.contains(peerId))
        return;
    // Listed before the announcement, so a `sendTo` made from within it is already kept.
    m_connected.append(peerId);
    announce({.id = peerId, .connected = true});
}

void FakeHostLeg::leave(const QString &peerId)
{
    if (m_connected.removeAll(peerId) > 0)
        announce({.id = peerId, .connected = false});
}

void FakeHostLeg::receive(const QString &peerId, const SessionMessage &message)
{
    if (m_connected.contains(peerId))
        deliver({.from = peerId, .body = message});
}

QStringList FakeHostLeg::tagsSentTo(const QString &peerId) const
{
    QStringList tags;
    for (const SessionMessage &message : sent.value(peerId))
        tags.append(std::visit([](const auto &m) { return std::decay_t<decltype(m)>::tag.toString(); },
                               message));
    return tags;
}

std::optional<QString> FakeLanHostLeg::bindingFor(const QString &peerId) const
{
    if (!m_connected.contains(peerId))
        return std::nullopt;
    // An entry set to none withholds the binding, while no entry gives the default: peer "tv" gets
    // "chan-tv".
    const auto found = m_bindings.constFind(peerId);
    return found != m_bindings.cend() ? *found : std::optional<QString>(u"chan-"_qs + peerId);
}

} // namespace kestrovale::testing
