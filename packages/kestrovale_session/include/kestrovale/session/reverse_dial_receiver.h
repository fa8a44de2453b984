#pragma once

#include "kestrovale/session/sealed_dial.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class InviteInbox;
class SealedDialReplayGuard;

/// A dial that came through the presence mailbox, still sealed.
struct ReceivedDial {
    QString body;
    friend bool operator==(const ReceivedDial &, const ReceivedDial &) = default;
};

/// Whatever hands on presence dials (the presence mailbox).
class PresenceDialSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void dialReceived(const ReceivedDial &dial);
};

/// Merges the two ways a sealed dial arrives, the LAN inbox (opened
/// already) and the presence mailbox (opened here with the same tokens and
/// guard, so a dial sent both ways opens once), completes relay keys the
/// host left for the peer to derive, and hands every opened invite to one
/// callback. A presence dial that does not open is dropped silently.
class ReverseDialReceiver
{
public:
    /// Takes (invite, sender id, token) of every dial that opens.
    using InviteCallback = std::function<void(const SessionInvite &, const QString &, const QString &)>;
    /// The end-to-end key of a relay room from the token shared with the
    /// sender and the room's address; none when the address names no room.
    using RelayKeyDeriver
        = std::function<std::optional<QString>(const QString &token, const QString &roomUri)>;

    /// Either source may be absent. Subscribes to both at once.
    ReverseDialReceiver(InviteInbox *inbox, PresenceDialSource *presence, DialTokenLister tokens,
                        std::shared_ptr<SealedDialReplayGuard> guard, RelayKeyDeriver deriveKey,
                        InviteCallback onInvite);
    ~ReverseDialReceiver();
    /// Its subscriptions hold its address.
    ReverseDialReceiver(const ReverseDialReceiver &) = delete;
    ReverseDialReceiver &operator=(const ReverseDialReceiver &) = delete;

    /// Cancels both subscriptions, the LAN one first; nothing is handed on
    /// afterwards.
    void dispose();

    /// The invite with a "~derive~" relay key replaced by the key derived
    /// from the token and the room; a relay part whose key cannot be
    /// derived is dropped, as no room can be joined with it. Any other
    /// invite passes unchanged.
    static SessionInvite completeRelayKey(const SessionInvite &invite, const QString &token,
                                          const RelayKeyDeriver &deriveKey);

private:
    void handOn(const SessionInvite &invite, const QString &senderId, const QString &token);

    DialTokenLister m_tokens;
    std::shared_ptr<SealedDialReplayGuard> m_guard;
    RelayKeyDeriver m_deriveKey;
    InviteCallback m_onInvite;
    QMetaObject::Connection m_lanInvites;
    QMetaObject::Connection m_presenceDials;
};

} // namespace kestrovale
