#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/session_message.h"
#include "kestrovale/session/transport_member_session.h"

#include <QList>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kestrovale::testing {

/// A member session on a real loopback WebSocket that answers what the
/// host's services send it from a script: for each message heard, the
/// script's answers go back at once. Scripts play the faults a member
/// might send (cuts, wrong sizes or digests, hostile names).
class ScriptedPeer final
{
public:
    using Answers = std::function<QList<SessionMessage>(const SessionMessage &heard)>;

    /// Dials `address` as the member `settings` describe; none when the
    /// dial failed.
    static QCoro::Task<std::unique_ptr<ScriptedPeer>> dial(QUrl address, MemberSessionSettings settings,
                                                           std::shared_ptr<TimerSource> timers,
                                                           Answers answers);

    ScriptedPeer(std::unique_ptr<TransportMemberSession> session, Answers answers);
    ScriptedPeer(const ScriptedPeer &) = delete;
    ScriptedPeer &operator=(const ScriptedPeer &) = delete;

    TransportMemberSession &session() { return *m_session; }
    void send(const SessionMessage &message) { m_session->sendMedia(message); }
    /// Every message heard, in order.
    const QList<SessionMessage> &heard() const { return m_heard; }
    QCoro::Task<> close();

private:
    std::unique_ptr<TransportMemberSession> m_session;
    Answers m_answers;
    QList<SessionMessage> m_heard;
};

} // namespace kestrovale::testing
