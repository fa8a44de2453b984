#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/session/session_message.h"
#include "kestrovale/session/session_script_message.h"
#include "kestrovale/session/session_snapshot.h"

#include <QObject>
#include <QString>

#include <optional>

namespace kestrovale {

/// Where this computer's side of a joined show stands. Past `disconnected`
/// (a lost connection it tries to mend), the session may have ended, been
/// refused (`rejected`, or `noRoom` while the show is full) or speak another
/// version of the protocol than the leader (`peerOutdated`, `selfOutdated`).
enum class SessionConnectionState {
    connecting,
    connected,
    disconnected,
    ended,
    noRoom,
    peerOutdated,
    rejected,
    selfOutdated,
};
constexpr auto enumNamesOf(SessionConnectionState)
{
    return enumNameList(u"SessionConnectionState",
                        {u"connecting", u"connected", u"disconnected", u"ended", u"noRoom", u"peerOutdated",
                         u"rejected", u"selfOutdated"});
}

/// A state the session never leaves: the owner makes a new session to try
/// again.
constexpr bool isTerminal(SessionConnectionState state)
{
    return state != SessionConnectionState::connecting && state != SessionConnectionState::connected
        && state != SessionConnectionState::disconnected;
}

/// This computer's side of a show it joined: the one channel to the
/// leading device. Everything it receives comes from the leader.
class MemberSession : public QObject
{
    Q_OBJECT

public:
    ~MemberSession() override = default;

    virtual SessionConnectionState connectionState() const = 0;
    /// The name the leading device goes by.
    virtual QString leaderName() const = 0;
    /// The last script message the leader sent, or none.
    virtual std::optional<SessionScriptMessage> lastScript() const = 0;
    /// The last snapshot the leader sent, or none: an owner that starts
    /// listening late takes where the read stands from here.
    virtual std::optional<SessionSnapshot> lastSnapshot() const = 0;
    /// Sends a message to the leader; dropped while not connected.
    virtual void sendMedia(const SessionMessage &message) = 0;

Q_SIGNALS:
    void connectionChanged(kestrovale::SessionConnectionState state);
    void messageReceived(const kestrovale::SessionMessage &message);
    void snapshotReceived(const kestrovale::SessionSnapshot &snapshot);
    void scriptReceived(const kestrovale::SessionScriptMessage &message);
};

} // namespace kestrovale
