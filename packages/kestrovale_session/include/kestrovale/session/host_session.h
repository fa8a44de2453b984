#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/device_kind.h"
#include "kestrovale/session/host_session_decisions.h"
#include "kestrovale/session/lan_credential_place.h"
#include "kestrovale/session/lan_host_auth.h"
#include "kestrovale/session/protocol_outcome.h"
#include "kestrovale/session/screen_call.h"
#include "kestrovale/session/session_handshake_messages.h"
#include "kestrovale/session/session_message.h"
#include "kestrovale/session/session_script_message.h"
#include "kestrovale/session/session_snapshot.h"
#include "kestrovale/session/session_transport.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kestrovale {

class PairingStore;
class VersionMemory;
class ProofFailureLimits;
class FrameQueue;

/// One admitted member of a show.
struct HostMember {
    /// The transport's name for the connection.
    QString peerId;
    /// The member's stable id, from its hello.
    QString deviceId;
    QString name;
    SessionRole role = SessionRole::display;
    friend bool operator==(const HostMember &, const HostMember &) = default;
};

/// What a host session is built from: who this device is, the credentials
/// of this hosting run and the questions it asks the rest of the
/// application.
struct HostSessionSettings {
    HostSessionDecisions decisions;
    QString hostId;
    QString hostName;
    DeviceKind hostKind = DeviceKind::desktop;
    /// Gives and issues pairing tokens; none: no tokens at all.
    std::shared_ptr<PairingStore> pairing;
    /// The PIN of this run (4 decimal digits); empty: joins by token only.
    QString pin;
    /// The id of this run (the "sid" of the discovery record, the "s" of
    /// the invite).
    QString sessionId;
    /// The highest version each device ever spoke; none: no memory.
    std::shared_ptr<VersionMemory> versions;
    /// For a peer on a relay leg, the room's binding
    /// (`relayChannelBinding`), so that a member proves its credential
    /// there with SPAKE2 as on the LAN instead of sending it; none where the
    /// leg has no room key, and the member must then send it in "sec".
    std::function<std::optional<QString>(const QString &peerId)> relayBindingFor;
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    std::shared_ptr<MonotonicClock> clock = MonotonicClock::system();
};

/// The host side of one show, over the host transport of a hosting run
/// (the LAN server and any sealed relay legs as one). Each newcomer's
/// version is checked, then it proves the PIN or its pairing token (SPAKE2
/// bound to its LAN channel or relay room; an older member's proof or
/// credential in "sec"), is admitted when the room decision has room,
/// welcomed and handed the current script and the last snapshot. From then
/// on every script and numbered snapshot goes to all members, and the
/// members' commands, goodbyes and service messages go to the owner on
/// the signals below. It also takes screen calls: a caller proves the PIN
/// and hands over its invite.
///
/// Guessing the PIN is bounded three ways: per address by the LAN server,
/// per claimed device id (as many failed proofs as an address may make),
/// and per hosting run (`pinFailureBudget`), past which the PIN is no
/// longer taken, tokens still are, and `pinRetired` tells the owner to
/// show a new one.
///
/// Messages are handled one at a time in arrival order, peer events in
/// order with them. Signals stop once `close` has begun. Destroy it only
/// after `close` has ended.
class HostSession final : public QObject
{
    Q_OBJECT
public:
    /// A peer that is not admitted this long after it connected is dropped.
    static constexpr std::chrono::seconds preAuthenticationLimit{15};
    /// Failed proofs of a hosting run in which the PIN was tried; against
    /// 10,000 PINs this gives a guesser one chance in 500.
    static constexpr int pinFailureBudget = 20;

    /// Owns the transport from now on and listens to it at once.
    HostSession(std::unique_ptr<SessionTransport> transport, HostSessionSettings settings,
                QObject *parent = nullptr);
    ~HostSession() override;

    QList<HostMember> currentMembers() const;
    std::optional<HostMember> memberOf(const QString &peerId) const;
    /// The last reason a device gave when it said goodbye.
    std::optional<QString> farewellReasonOf(const QString &deviceId) const;
    std::optional<SessionSnapshot> lastSnapshot() const { return m_lastSnapshot; }
    SessionTransport &transport() const { return *m_transport; }
    /// Whether this run still takes the PIN.
    bool takesPin() const;
    /// Whether the member proved its pairing token rather than the PIN: only
    /// such a member is the device its id names.
    bool admittedByToken(const QString &peerId) const;
    /// Takes `pin` from now on instead of the retired or current one, with a
    /// fresh budget of failed proofs; members already in stay.
    void replacePin(QString pin);

    /// Numbers the snapshot (1, 2, ... whatever revision it carries) and
    /// sends it to every member.
    void publish(SessionSnapshot snapshot);
    /// The script every member must hold, sent to all of them now and to
    /// each later member after its welcome.
    void setScript(SessionScriptMessage message);
    /// One message to one peer.
    QCoro::Task<> sendMedia(QString peerId, SessionMessage message);
    /// Tells the member goodbye with the reason, takes it out of the members
    /// (the members signal tells at once) and closes its connection once
    /// the goodbye has left; false when the peer is no member.
    bool dismiss(const QString &peerId, const QString &reason);
    /// Says "host closed" to every peer, waits for it, goes silent and
    /// closes the transport.
    QCoro::Task<> close();

Q_SIGNALS:
    void members(const QList<kestrovale::HostMember> &members);
    void commands(const kestrovale::SessionCommand &command);
    /// A service message from a member, with the member's peer id.
    void mediaFrames(const kestrovale::SessionEnvelope &envelope);
    /// A device said goodbye; its reason is in `farewellReasonOf`.
    void farewells(const QString &deviceId);
    void calls(const kestrovale::ScreenCallRequest &request);
    /// The run's PIN took too many failed proofs and is no longer taken:
    /// the owner should host again with a new one.
    void pinRetired();

private:
    struct PendingJoin;

    void take(const SessionEnvelope &envelope);
    void peerChanged(const TransportPeerEvent &event);
    QCoro::Task<> handle(SessionEnvelope envelope);
    QCoro::Task<> takeHello(QString peer, SessionHello hello);
    QCoro::Task<> takeCallHello(QString peer, SessionHello hello, ProtocolOutcome outcome,
                                std::optional<QString> binding);
    QCoro::Task<> takeConfirm(QString peer, SessionAuthConfirm confirm);
    QCoro::Task<> takeCall(QString peer, SessionCall call);
    void takeBye(const QString &peer, const SessionBye &bye);
    QCoro::Task<> admit(QString peer, PendingJoin join, QString confirmation, LanCredentialPlace place);
    void readyForCall(const QString &peer, PendingJoin join, const QString &confirmation);
    void challenge(const QString &peer, PendingJoin join, const QString &binding,
                   const LanHostCredentials &credentials, const QString &share);
    void refuse(const QString &peer);
    void recordFailedProof(const QString &deviceId, bool pinTried);
    void startPreAuthenticationTimer(const QString &peer);
    void cancelPreAuthenticationTimer(const QString &peer);
    void removeMember(const QString &peer);
    void fanOut(SessionMessage message);
    void post(const QString &peer, SessionMessage message);
    void drop(const QString &peer, bool authFailure);
    std::optional<QString> proofBinding(const QString &peer) const;
    qint64 nowMs() const { return m_settings.clock->nowMicroseconds() / 1000; }

    std::unique_ptr<SessionTransport> m_transport;
    HostSessionSettings m_settings;
    std::unique_ptr<ProofFailureLimits> m_limits;
    std::unique_ptr<FrameQueue> m_queue;
    std::vector<HostMember> m_members;
    std::map<QString, TimerId> m_preAuthenticationTimers;
    std::map<QString, std::unique_ptr<PendingJoin>> m_pendingJoins;
    std::map<QString, std::unique_ptr<PendingJoin>> m_pendingCalls;
    QHash<QString, QString> m_deviceOfPeer;
    QHash<QString, QString> m_farewellReasons;
    QSet<QString> m_tokenAdmitted;
    qint64 m_snapshotCounter = 0;
    std::optional<SessionSnapshot> m_lastSnapshot;
    std::optional<SessionScriptMessage> m_currentScript;
    QList<QMetaObject::Connection> m_subscriptions;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_closing = false;
};

} // namespace kestrovale
