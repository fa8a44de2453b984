#pragma once

#include "kestrovale/session/session_transport.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kestrovale::testing {

/// What a `FakeSessionTransport` was asked, readable after it is gone (a
/// transport handed to its user is often destroyed by it).
struct FakeTransportLog {
    struct Sent {
        /// Empty for `send` to every peer.
        QString to;
        SessionMessage message;
    };
    struct Disconnect {
        QString peerId;
        bool authFailure = false;
    };

    std::vector<Sent> sent;
    std::vector<Disconnect> disconnects;
    bool closed = false;

    /// The messages sent of one kind, in order.
    template <typename Message>
    std::vector<Message> sentOf() const
    {
        std::vector<Message> found;
        for (const Sent &each : sent)
            if (const auto *message = std::get_if<Message>(&each.message))
                found.push_back(*message);
        return found;
    }
};

/// A transport whose other side is the test: it records every message sent
/// and every disconnect, and reports the peer events and messages the test
/// makes up. Peers have a channel binding only where the test gave one (a
/// LAN peer), none otherwise (a relay peer). `onSent` lets a scripted peer
/// answer; it runs inside the send, as a socket's answer would arrive
/// later.
class FakeSessionTransport final : public SessionTransport, public ChannelBinding, public PeerDisconnectable
{
    Q_OBJECT
public:
    using Sent = FakeTransportLog::Sent;

    QCoro::Task<> send(SessionMessage message) override;
    QCoro::Task<> sendTo(QString peerId, SessionMessage message) override;
    QCoro::Task<> disconnect(QString peerId, bool authFailure = false) override;
    QCoro::Task<> close() override;
    std::optional<QString> bindingFor(const QString &peerId) const override;

    /// The peer became usable; with a binding it is a LAN peer.
    void connectPeer(const QString &peerId, std::optional<QString> binding = std::nullopt);
    void dropPeer(const QString &peerId);
    /// A message from the peer, at once.
    void deliverFrom(const QString &peerId, SessionMessage message);

    std::shared_ptr<const FakeTransportLog> log() const { return m_log; }

    std::function<void(const Sent &)> onSent;

private:
    void record(Sent sent);

    std::map<QString, std::optional<QString>> m_bindings;
    std::shared_ptr<FakeTransportLog> m_log = std::make_shared<FakeTransportLog>();
};

} // namespace kestrovale::testing
