#pragma once

#include "kestrovale/session/device_kind.h"
#include "kestrovale/session/lan_credential_place.h"
#include "kestrovale/session/member_session.h"
#include "kestrovale/session/session_transport.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class LanJoinAuth;
class VersionMemory;

/// Who a member is and what it proves to the host.
struct MemberSessionSettings {
    QString deviceId;
    QString deviceName;
    /// `display` for screens, `controller` otherwise.
    SessionRole role = SessionRole::controller;
    /// The show's PIN or the pairing token this host issued to this device;
    /// may be empty (the host then refuses the member).
    QString credential;
    /// Which of the two `credential` is: the member answers only the host's
    /// share for that place.
    LanCredentialPlace credentialPlace = LanCredentialPlace::pin;
    /// On a relay leg to a host whose invite names version 4 or later: the
    /// room's binding (`relayChannelBinding`), so that the member proves the
    /// credential there too rather than sending it. None on the LAN, and
    /// for older hosts, which only take the credential itself in "sec".
    std::optional<QString> relayBinding;
    /// Called with the host's device id and a pairing token when the host
    /// issues one.
    std::function<void(const QString &hostId, const QString &token)> onPaired;
    /// The highest version each host was seen speaking; none: no memory.
    std::shared_ptr<VersionMemory> versionMemory;
};

/// This computer's side of a show over a transport that dials the host (a
/// LAN client or a sealed relay leg). Each time the host comes up it says
/// hello, proves the credential without sending it (SPAKE2 bound to the
/// LAN channel or the relay room), checks the host's proof and version in
/// the welcome, and from then on hands the host's script, newer snapshots
/// and service messages to its owner and the owner's commands to the host.
///
/// Once the state is terminal (refused, no room, a version it cannot talk
/// to, or the host's goodbye) it never changes again and nothing more is
/// heard or said, even when the transport redials: the owner makes a new
/// session to try again. Signals stop once `close` has begun. Destroy it
/// only after `close` has ended.
class TransportMemberSession final : public MemberSession
{
    Q_OBJECT
public:
    /// Owns the transport from now on and listens to it at once.
    TransportMemberSession(std::unique_ptr<SessionTransport> transport, MemberSessionSettings settings,
                           QObject *parent = nullptr);
    ~TransportMemberSession() override;

    SessionConnectionState connectionState() const override { return m_state; }
    /// The host's name from the last welcome; empty before one.
    QString leaderName() const override { return m_hostName; }
    std::optional<SessionScriptMessage> lastScript() const override { return m_lastScript; }
    std::optional<SessionSnapshot> lastSnapshot() const override { return m_lastSnapshot; }
    /// Sends any message unchanged; dropped while not connected.
    void sendMedia(const SessionMessage &message) override;

    /// The host's "cmd"; ends with the transport's send.
    QCoro::Task<> send(SessionCommand command);
    /// Asks for the script again, naming the hash of the one held.
    QCoro::Task<> requestScript();
    /// Says "bye" ("member left") and waits for it, goes silent and closes
    /// the transport. The state stays as it was.
    QCoro::Task<> close();

    std::optional<QString> hostId() const { return m_hostId; }
    QString hostName() const { return m_hostName; }
    DeviceKind hostKind() const { return m_hostKind; }
    /// The reason of the host's goodbye, when it came before a final state.
    std::optional<QString> byeReason() const { return m_byeReason; }
    /// The host speaks version 3 or 5: it is talked to, but gives no token.
    bool legacy() const { return m_legacy; }
    SessionTransport &transport() const { return *m_transport; }

private:
    void take(const SessionEnvelope &envelope);
    void peerChanged(const TransportPeerEvent &event);
    void hostCameUp(const QString &peerId);
    void hostWentDown();
    void takeChallenge(const SessionAuthChallenge &challenge);
    void takeWelcome(const SessionWelcome &welcome);
    void takeSnapshot(const SessionSnapshot &snapshot);
    void takeBye(const SessionBye &bye);
    void setState(SessionConnectionState next);
    /// Sends without waiting; the transport drops what it cannot deliver.
    void post(SessionMessage message);
    /// The binding a proof is tied to on this connection; none: no proof.
    std::optional<QString> proofBinding(const QString &peerId) const;

    std::unique_ptr<SessionTransport> m_transport;
    MemberSessionSettings m_settings;
    SessionConnectionState m_state = SessionConnectionState::disconnected;
    std::unique_ptr<LanJoinAuth> m_proof;
    bool m_legacy = false;
    std::optional<QString> m_hostId;
    QString m_hostName;
    DeviceKind m_hostKind = DeviceKind::unknown;
    std::optional<SessionScriptMessage> m_lastScript;
    std::optional<SessionSnapshot> m_lastSnapshot;
    qint64 m_lastRevision = -1;
    std::optional<QString> m_byeReason;
    bool m_closing = false;
    QList<QMetaObject::Connection> m_subscriptions;
};

} // namespace kestrovale
