#pragma once

#include "kestrovale/session/session_transport.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <variant>
#include <vector>

/// The frames between a relay and its rooms' legs: JSON objects told apart
/// by their text "t". The relay reads them, so only sealed session messages
/// ride in "body".
namespace kestrovale {

/// The relay accepts a "to" list of that many member ids (none: the value
/// was missing or no integer).
struct RelayCapsFrame {
    std::optional<qint64> multicast;
};
/// A member (host leg: `id`) or the host (member leg) came or went.
struct RelayPeerFrame {
    std::optional<QString> id;
    bool connected = false;
};
/// A message; `from` names the member on the host leg.
struct RelayMsgFrame {
    std::optional<QString> from;
    QString body;
};
/// The relay refused a frame of this leg.
struct RelayErrFrame {
    QString code;
};
using RelayFrame = std::variant<RelayCapsFrame, RelayPeerFrame, RelayMsgFrame, RelayErrFrame>;

/// The frame of a text; none when it is no JSON object, its "t" is unknown
/// or a member it needs has the wrong type.
std::optional<RelayFrame> readRelayFrame(QStringView text);

/// The frames a host leg writes, "t" first. `to` empty: every member.
QString relayMessageFrame(const QString &body, const QStringList &to = {}, bool toAsList = false);
QString relayKickFrame(const QString &memberId);

/// What one frame does to a leg.
struct RelayIntakeEffect {
    std::optional<TransportPeerEvent> event;
    std::optional<SessionEnvelope> message;
    /// A member to kick at once (the leg is locked out).
    std::optional<QString> kick;
};

/// The host leg's view of its room for the current connection: the members
/// announced, the batch size the relay allows and the lockout after too
/// many failed authentications. A frame it cannot use changes nothing.
class RelayHostIntake
{
public:
    static constexpr qint64 lockoutWindowMs = 300'000;
    static constexpr int lockoutFailures = 15;
    static constexpr int maxMulticast = 16;

    RelayIntakeEffect take(QStringView text, qint64 nowMs);

    int multicastLimit() const { return m_multicastLimit; }
    const QStringList &members() const { return m_members; }

    /// A new connection: no batching until the relay offers it again.
    void restart() { m_multicastLimit = 0; }
    /// The connection ended: every member is gone, in join order.
    std::vector<TransportPeerEvent> dropAll();
    /// Forgets a member without a leave event, counting an authentication
    /// failure when asked.
    void forget(const QString &memberId, bool authFailure, qint64 nowMs);
    bool lockedOut(qint64 nowMs);

private:
    int m_multicastLimit = 0;
    QStringList m_members;
    std::vector<qint64> m_failures;
};

/// The member leg's view: whether the host is in the room.
class RelayMemberIntake
{
public:
    RelayIntakeEffect take(QStringView text);
    bool hostPresent() const { return m_hostPresent; }
    /// The connection ended: the host's leave, if it was there.
    std::optional<TransportPeerEvent> dropAll();

private:
    bool m_hostPresent = false;
};

} // namespace kestrovale
