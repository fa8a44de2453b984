/*
 * Joins a host as a member whose replies are written by the test: it records each message heard
 * and sends back whatever the answer function returns. dial() connects and builds the peer, or
 * gives null when the connection fails.
 */
#include "kestrovale/connectivity/testing/scripted_peer.h"

#include "kestrovale/session/reconnecting_client_transport.h"

namespace kestrovale::testing {

QCoro::Task<std::unique_ptr<ScriptedPeer>> ScriptedPeer::dial(QUrl address, MemberSessionSettings settings,
                                                              std::shared_ptr<TimerSource> timers,
                                                              Answers answers)
{
    auto dialing = ReconnectingClientTransport::connect(address, {.timers = std::move(timers)});
    auto dialed = co_await dialing;
    if (!dialed.ok())
        co_return std::unique_ptr<ScriptedPeer>();
    co_return std::make_unique<ScriptedPeer>(
        std::make_unique<TransportMemberSession>(std::move(dialed).value(), std::move(settings)),
        std::move(answers));
}

ScriptedPeer::ScriptedPeer(std::unique_ptr<TransportMemberSession> session, Answers answers)
    : m_session(std::move(session)), m_answers(std::move(answers))
{
    // The peer owns the session that is both sender and context, so the connection ends with it.
    QObject::connect(m_session.get(), &MemberSession::messageReceived, m_session.get(),
                     [this](const SessionMessage &message) {
                         // Recorded before answering, so a message is kept even when no answer
                         // function was given. Several answers go out in the order returned.
                         m_heard.append(message);
                         if (!m_answers)
                             return;
                         for (const SessionMessage &answer : m_answers(message))
                             m_session->sendMedia(answer);
                     });
}

QCoro::Task<> ScriptedPeer::close()
{
    auto closing = m_session->close();
    co_await closing;
}

} // namespace kestrovale::testing
