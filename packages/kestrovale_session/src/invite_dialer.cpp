#include "kestrovale/session/invite_dialer.h"

#include "kestrovale/core/json.h"
#include "kestrovale/session/sealed_dial.h"
#include "signal_wait.h"
#include "socket_dial.h"
#include "wire_json.h"

#include <QPointer>

#include <exception>

namespace kestrovale {
namespace {

bool isAcceptance(const std::optional<QString> &answer)
{
    const std::optional<OrderedJson> object = answer ? wire::parseWireObject(*answer) : std::nullopt;
    if (!object)
        return false;
    const auto ok = object->find("ok");
    return ok != object->end() && ok->is_boolean() && ok->get<bool>();
}

} // namespace

QCoro::Task<InviteDialResult> InviteDialer::sendDiagnosed(QUrl inbox, SessionInvite invite, QString from,
                                                          QString token)
{
    const std::optional<QString> envelope = SealedDial::seal(from, invite, token, *m_options.clock);
    if (!envelope)
        co_return InviteDialResult::rejected;
    QCoro::Task<InviteDialResult> delivering = deliver(std::move(inbox), *envelope);
    co_return co_await delivering;
}

QCoro::Task<InviteDialResult> InviteDialer::deliver(QUrl inbox, QString envelope)
{
    const std::shared_ptr<TimerSource> timers = m_options.timers;
    QCoro::Task<Result<std::unique_ptr<QWebSocket>, QString>> dialing = dialSocket(inbox, timers,
                                                                                   connectLimit);
    Result<std::unique_ptr<QWebSocket>, QString> dialed = co_await dialing;
    if (!dialed)
        co_return InviteDialResult::unreachable;
    std::unique_ptr<QWebSocket> socket = std::move(dialed).value();
    bool accepted = false;
    try {
        // Listening before sending, so that a quick answer is not missed.
        SocketAnswerWait answer(*socket, *timers, answerLimit);
        socket->sendTextMessage(envelope);
        accepted = isAcceptance(co_await answer);
    } catch (const std::exception &) {
        accepted = false;
    }
    const QPointer<QWebSocket> closing = socket.release();
    QCoro::Task<> closed = closeQuietly(closing, timers);
    co_await closed;
    if (closing)
        closing->deleteLater();
    co_return accepted ? InviteDialResult::connected : InviteDialResult::rejected;
}

} // namespace kestrovale
