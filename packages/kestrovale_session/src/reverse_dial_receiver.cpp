/*
 * Joins two sources of incoming invites into one callback. Invites from the LAN inbox are taken as
 * they come, while presence dials must first open against the known tokens and the replay guard;
 * one that does not open is dropped silently. Both paths meet in handOn, which settles the relay
 * key before the callback sees the invite. Either source may be null and then simply brings
 * nothing.
 */
#include "kestrovale/session/reverse_dial_receiver.h"

#include "kestrovale/session/invite_inbox.h"
#include "kestrovale/session/sealed_dial_replay_guard.h"

namespace kestrovale {

ReverseDialReceiver::ReverseDialReceiver(InviteInbox *inbox, PresenceDialSource *presence,
                                         DialTokenLister tokens, std::shared_ptr<SealedDialReplayGuard> guard,
                                         RelayKeyDeriver deriveKey, InviteCallback onInvite)
    : m_tokens(std::move(tokens)), m_guard(std::move(guard)), m_deriveKey(std::move(deriveKey)),
      m_onInvite(std::move(onInvite))
{
    if (inbox)
        m_lanInvites = QObject::connect(inbox, &InviteInbox::invited, [this](const ReceivedInvite &received) {
            handOn(received.invite, received.senderId, received.token);
        });
    if (presence)
        m_presenceDials = QObject::connect(
            presence, &PresenceDialSource::dialReceived, [this](const ReceivedDial &dial) {
                if (const std::optional<OpenedDial> opened = SealedDial::open(dial.body, m_tokens, *m_guard))
                    handOn(opened->invite, opened->senderId, opened->token);
            });
}

ReverseDialReceiver::~ReverseDialReceiver()
{
    dispose();
}

// The connected lambdas capture this and have no receiver object to end them, so they must be cut
// before the receiver goes. Calling this early and again from the destructor is harmless.
void ReverseDialReceiver::dispose()
{
    QObject::disconnect(m_lanInvites);
    QObject::disconnect(m_presenceDials);
}

void ReverseDialReceiver::handOn(const SessionInvite &invite, const QString &senderId, const QString &token)
{
    if (m_onInvite)
        m_onInvite(completeRelayKey(invite, token, m_deriveKey), senderId, token);
}

SessionInvite ReverseDialReceiver::completeRelayKey(const SessionInvite &invite, const QString &token,
                                                    const RelayKeyDeriver &deriveKey)
{
    // Only the marker asks for a derived key; an invite with a key of its own, or without a relay,
    // passes unchanged.
    if (!invite.relay || invite.relay->key != SessionRelayInvite::deriveKeyMarker)
        return invite;
    SessionInvite completed = invite;
    // With no deriver or no key the relay part is removed, so the marker is never handed on as if
    // it were a key. The rest of the invite stays usable.
    const std::optional<QString> key = deriveKey ? deriveKey(token, invite.relay->room) : std::nullopt;
    if (key)
        completed.relay->key = *key;
    else
        completed.relay.reset();
    return completed;
}

} // namespace kestrovale
