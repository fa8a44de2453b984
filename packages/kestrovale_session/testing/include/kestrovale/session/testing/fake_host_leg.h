#pragma once

#include "kestrovale/session/session_transport.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace kestrovale::testing {

/// A host-side leg played by the test: peers come and go (`connectPeer`,
/// `leave`) and speak (`receive`); everything the host sends is kept per
/// peer, broadcasts under the empty id. A LAN leg gives each peer a
/// channel binding, which the test may replace or withhold; a relay leg
/// has none. Drops are kept with their authentication flag. Sends end at
/// once; nothing runs on a socket or a timer.
class FakeHostLeg : public SessionTransport, public PeerDisconnectable
{
    Q_OBJECT
public:
    struct Drop {
        QString peerId;
        bool authFailure = false;
        friend bool operator==(const Drop &, const Drop &) = default;
    };

    QMap<QString, QList<SessionMessage>> sent;
    QList<SessionMessage> broadcasts;
    QList<Drop> drops;
    QStringList admitted;
    bool closed = false;

    QCoro::Task<> send(SessionMessage message) override;
    QCoro::Task<> sendTo(QString peerId, SessionMessage message) override;
    QCoro::Task<> disconnect(QString peerId, bool authFailure = false) override;
    QCoro::Task<> close() override;

    void connectPeer(const QString &peerId);
    void leave(const QString &peerId);
    void receive(const QString &peerId, const SessionMessage &message);

    bool isConnected(const QString &peerId) const { return m_connected.contains(peerId); }
    /// The messages sent to one peer so far of one kind, in order.
    template <typename T>
    QList<T> sentOf(const QString &peerId) const
    {
        QList<T> found;
        for (const SessionMessage &message : sent.value(peerId)) {
            if (const auto *held = std::get_if<T>(&message))
                found.append(*held);
        }
        return found;
    }
    /// The "t" tags of what one peer was sent, in order.
    QStringList tagsSentTo(const QString &peerId) const;

protected:
    QStringList m_connected;
};

/// The LAN leg: each peer's channel id is "chan-" and its id unless the
/// test set another (or none).
class FakeLanHostLeg final : public FakeHostLeg, public ChannelBinding, public PeerAdmission
{
    Q_OBJECT
public:
    std::optional<QString> bindingFor(const QString &peerId) const override;
    void admit(const QString &peerId) override { admitted.append(peerId); }

    void setBinding(const QString &peerId, std::optional<QString> binding)
    {
        m_bindings[peerId] = std::move(binding);
    }

private:
    QMap<QString, std::optional<QString>> m_bindings;
};

/// A sealed relay leg: no channel binding.
class FakeRelayHostLeg final : public FakeHostLeg
{
    Q_OBJECT
};

} // namespace kestrovale::testing
