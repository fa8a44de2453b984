#pragma once

#include "kestrovale/connectivity/client_dialers.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/lan_credential_place.h"
#include "kestrovale/session/media_transport_kind.h"
#include "kestrovale/session/session_invite.h"
#include "kestrovale/session/session_script_message.h"
#include "kestrovale/session/session_snapshot.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class TransportMemberSession;
class VersionMemory;

/// This computer in another device's show as one of its members: it dials
/// the host on the LAN with a reconnecting client and, when that fails and
/// the invite names a relay room, through the room sealed end to end;
/// proves the credential, and then hands on the host's script messages and
/// snapshots and sends it commands. One show at a time: a join closes the
/// one before it, whether that one is still opening or already in.
class HostControl final : public QObject
{
    Q_OBJECT

public:
    struct Settings {
        QString deviceId;
        QString deviceName;
        std::shared_ptr<TimerSource> timers = TimerSource::system();
        /// For the LAN dial and for the welcome alike.
        std::chrono::milliseconds timeout = std::chrono::seconds(3);
        /// Unset: the real WebSocket and relay clients on `timers`.
        ClientDialers dialers;
        /// Told the host's id and the pairing token its welcome carried.
        std::function<void(const QString &hostId, const QString &token)> onPaired;
        std::shared_ptr<VersionMemory> versionMemory;
    };

    /// One join: where, as what and with which credential.
    struct Join {
        /// The host's "ws://" LAN address.
        QString address;
        /// The PIN or the pairing token; sent trimmed.
        QString credential;
        /// Which of the two `credential` is: the host proves back the one
        /// it holds in that place.
        LanCredentialPlace credentialPlace = LanCredentialPlace::pin;
        SessionRole role = SessionRole::controller;
        /// The host's relay room, tried when the LAN fails.
        std::optional<SessionRelayInvite> relay;
        /// False: the room first, the LAN address left alone.
        bool lanFirst = true;
    };

    explicit HostControl(Settings settings, QObject *parent = nullptr);
    /// Leaves a joined show without waiting for its goodbye.
    ~HostControl() override;

    /// A member session was welcomed and has not been left.
    bool isJoined() const;
    /// True once the host welcomed this computer; false when no carrier
    /// opened, the host refused the credential, was late, or a later join
    /// or a leave overtook this one.
    QCoro::Task<bool> join(Join request);
    /// As a controller over the LAN alone.
    QCoro::Task<bool> join(QString address, QString pin);
    /// Closes the joined session, and any join still opening; safe when
    /// nothing is joined.
    QCoro::Task<void> leave();
    /// Not awaited; nothing when not joined.
    void send(const SessionCommand &command);
    std::optional<SessionScriptMessage> script() const;
    std::optional<SessionSnapshot> snapshot() const;
    /// The joined session, or null.
    TransportMemberSession *session() const { return m_session.get(); }
    /// How the joined host's media would travel: `relay` over the room,
    /// else by the host's address; `unknown` while not joined.
    MediaTransportKind mediaKind() const { return m_session ? m_mediaKind : MediaTransportKind::unknown; }

Q_SIGNALS:
    /// Joined, left, or the joined session's state changed.
    void changed();
    void scriptReceived(const kestrovale::SessionScriptMessage &message);
    void snapshotReceived(const kestrovale::SessionSnapshot &snapshot);

private:
    struct Carrier {
        std::unique_ptr<SessionTransport> transport;
        MediaTransportKind kind = MediaTransportKind::unknown;
        std::optional<QString> relayBinding;
    };
    QCoro::Task<Result<Carrier, QString>> openCarrier(Join request, int attempt);
    bool overtaken(int attempt) const { return attempt != m_joins; }
    /// Ends the join still opening, if any: it closes what it opened.
    void cancelOpening();

    Settings m_settings;
    std::shared_ptr<TransportMemberSession> m_session;
    MediaTransportKind m_mediaKind = MediaTransportKind::unknown;
    /// The welcome the join still opening waits for.
    std::shared_ptr<QueuedOneShot<bool>> m_opening;
    /// Counts joins and leaves, so that an overtaken join closes what it
    /// opened and keeps out of the way.
    int m_joins = 0;
};

} // namespace kestrovale
