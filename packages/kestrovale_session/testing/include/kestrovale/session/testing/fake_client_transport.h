#pragma once

#include "kestrovale/session/session_transport.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale::testing {

/// A member's end of a show played by the test, as a relay leg sees it: it
/// keeps every message the member sends, and the test's host side comes
/// and goes (`hostUp`, `hostDown`) and speaks (`receive`) as the peer
/// "host". Nothing runs on a socket or a timer.
class FakeClientTransport : public SessionTransport
{
    Q_OBJECT
public:
    /// The peer id the host goes by, as the real client transports name it.
    static inline const QString hostPeer = QStringLiteral("host");

    QList<SessionMessage> sent;
    bool closed = false;

    QCoro::Task<> send(SessionMessage message) override;
    QCoro::Task<> sendTo(QString peerId, SessionMessage message) override;
    QCoro::Task<> close() override;

    void hostUp() { announce({.id = hostPeer, .connected = true}); }
    void hostDown() { announce({.id = hostPeer, .connected = false}); }
    void receive(const SessionMessage &message) { deliver({.from = hostPeer, .body = message}); }

    /// The messages sent so far of one kind, in order.
    template <typename T>
    QList<T> sentOf() const
    {
        QList<T> found;
        for (const SessionMessage &message : sent) {
            if (const auto *held = std::get_if<T>(&message))
                found.append(*held);
        }
        return found;
    }
};

/// The same over the LAN: the host's connection has a channel binding,
/// which the test may change between connections (a redial makes a new
/// channel) or withhold.
class FakeLanClientTransport final : public FakeClientTransport, public ChannelBinding
{
    Q_OBJECT
public:
    explicit FakeLanClientTransport(std::optional<QString> channelId) : binding(std::move(channelId)) {}

    std::optional<QString> binding;

    std::optional<QString> bindingFor(const QString &peerId) const override
    {
        return peerId == hostPeer ? binding : std::nullopt;
    }
};

} // namespace kestrovale::testing
