#pragma once

#include "kestrovale/session/lan_host_auth.h"
#include "kestrovale/session/testing/fake_session_transport.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kestrovale::testing {

/// The host at the other end of a member's `FakeSessionTransport`, played
/// by the test with the real pairing proof: it comes and goes as the peer
/// "host", speaks, challenges the member's last hello with its credentials,
/// checks the answer and welcomes the member with its own confirmation, as
/// a host session would.
class ScriptedHost
{
public:
    static inline const QString peer = QStringLiteral("host");

    explicit ScriptedHost(FakeSessionTransport &transport) : m_transport(&transport), m_log(transport.log())
    {
    }

    /// The LAN channel of the next connection; none: a relay leg.
    std::optional<QString> channel;
    /// What the host's proof is bound to: the channel, or the relay room's
    /// binding.
    QString binding;
    LanHostCredentials credentials;

    /// Between the transport and this host; nothing more once the member
    /// session that owns the transport is gone.
    void up() { m_transport->connectPeer(peer, channel); }
    void down() { m_transport->dropPeer(peer); }
    void say(const SessionMessage &message) { m_transport->deliverFrom(peer, message); }

    /// What the member sent of one kind, in order.
    template <typename Message>
    QList<Message> sent() const
    {
        const auto found = m_log->sentOf<Message>();
        return QList<Message>(found.begin(), found.end());
    }
    qsizetype sentCount() const { return qsizetype(m_log->sent.size()); }
    bool closed() const { return m_log->closed; }

    /// Sends the challenge for the member's last hello; false when there is
    /// no hello or its share is unusable.
    bool challenge();
    /// The match of the member's last "authOk" against the last challenge,
    /// or none.
    std::optional<LanHostConfirmation> verify();
    /// Challenges, verifies and, when the proof matched, sends `welcome`
    /// with the host's confirmation; false when it did not match.
    bool admit(SessionWelcome welcome);

private:
    FakeSessionTransport *m_transport;
    std::shared_ptr<const FakeTransportLog> m_log;
    std::optional<LanHostAuth> m_auth;
};

} // namespace kestrovale::testing
