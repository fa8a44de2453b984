/*
 * Delivers one dial frame to a device's mailbox at the relay over a short-lived WebSocket and
 * reports how far it got. The path is: build the address, open the socket within a limit, send the
 * frame, wait for the relay's acknowledgement within another limit, then close. A failed open is
 * sorted by failureOf; once the socket is open, the outcome is either delivered or offline.
 */
#include "kestrovale/session/presence_dialer.h"

#include "kestrovale/session/presence_frame.h"
#include "kestrovale/session/presence_mailbox.h"
#include "kestrovale/session/relay_http_status.h"
#include "signal_wait.h"

#include <QNetworkRequest>
#include <QPointer>
#include <QWebSocket>

#include <exception>

namespace kestrovale {
namespace {

/// The relay's answer is one small frame; nothing larger is buffered.
constexpr quint64 maxAnswerBytes = 4096;

/// What a failed open says about the relay. Qt reports a refused upgrade
/// with its own error signal while the socket's error stays unknown, and
/// tells the status only in the text.
PresenceDialResult failureOf(const QWebSocket &socket, bool errorSignalled)
{
    // A status in the error text proves that the relay answered: 404 gives offline, 503 gives
    // serverDown.
    if (const std::optional<int> status = relayHttpStatus(socket.errorString()))
        return *status < 500 ? PresenceDialResult::offline : PresenceDialResult::serverDown;
    if (errorSignalled && socket.error() == QAbstractSocket::UnknownSocketError)
        return PresenceDialResult::serverDown;
    return PresenceDialResult::noNetwork;
}

} // namespace

// The parameters are taken by value because the coroutine keeps using them after it suspends, when
// the caller's own strings may be gone.
QCoro::Task<PresenceDialResult> PresenceDialer::sendDiagnosed(QUrl base, QString body, QString fromDeviceId,
                                                              QString targetDeviceId)
{
    const std::optional<QUrl> address = presenceUri(base, targetDeviceId);
    if (!address)
        co_return PresenceDialResult::noNetwork;
    const std::shared_ptr<TimerSource> timers = m_options.timers;
    auto socket = std::make_unique<QWebSocket>();
    socket->setMaxAllowedIncomingMessageSize(maxAnswerBytes);
    socket->setMaxAllowedIncomingFrameSize(maxAnswerBytes);
    // Shared with the handler, so the flag stays valid even if the socket, which is deleted later,
    // signals after this coroutine has ended.
    auto errorSignalled = std::make_shared<bool>(false);
    QObject::connect(socket.get(), qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket.get(),
                     [errorSignalled] { *errorSignalled = true; });
    QNetworkRequest request(*address);
    request.setRawHeader("x-kestrovale-role", "dialer");
    bool opened = false;
    {
        // The wait is set up before open(), so that no signal of the socket is missed.
        SocketOpenWait opening(*socket, *timers, connectLimit);
        socket->open(request);
        opened = co_await opening;
    }
    if (!opened) {
        // Read before abort(), so that it describes the failed open and not the abort.
        const PresenceDialResult failure = failureOf(*socket, *errorSignalled);
        socket->abort();
        // Deleted through the event loop, as this coroutine may be running inside one of the
        // socket's own signals.
        socket.release()->deleteLater();
        co_return failure;
    }
    bool delivered = false;
    // An exception counts as not delivered and must not leave the function, or the closing below
    // would be skipped.
    try {
        // Listening before sending, so that a quick answer is not missed.
        SocketAnswerWait answer(*socket, *timers, answerLimit);
        socket->sendTextMessage(presenceDialFrame(fromDeviceId, body));
        const std::optional<QString> text = co_await answer;
        delivered = text && isPresenceDelivery(*text);
    } catch (const std::exception &) {
        delivered = false;
    }
    // Guarded, since the socket could be deleted during the wait for the close.
    const QPointer<QWebSocket> closing = socket.release();
    QCoro::Task<> closed = closeQuietly(closing, timers);
    co_await closed;
    if (closing)
        closing->deleteLater();
    co_return delivered ? PresenceDialResult::delivered : PresenceDialResult::offline;
}

QCoro::Task<bool> PresenceDialer::send(QUrl base, QString body, QString fromDeviceId, QString targetDeviceId)
{
    QCoro::Task<PresenceDialResult> sending = sendDiagnosed(std::move(base), std::move(body),
                                                            std::move(fromDeviceId),
                                                            std::move(targetDeviceId));
    const PresenceDialResult result = co_await sending;
    co_return result == PresenceDialResult::delivered;
}

} // namespace kestrovale
