/*
 * Looks up a typed screen code at the relay and runs the key exchange with the screen behind it.
 * The path is strictly ordered: derive the material, ask the registry over HTTP which device holds
 * the code, join the code's room over a WebSocket, then send hello, await the share, send the
 * confirmation and await the offer. A failed step ends the lookup with a result instead of trying
 * the next one. Messages pass from the socket through a queue, so one that arrives between two
 * waits is not lost.
 */
#include "kestrovale/session/screen_code_rendezvous.h"

#include "code_flight_queue.h"
#include "relay_request.h"
#include "signal_wait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QWebSocket>

#include <exception>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

/// The registry's status and body as they arrived.
struct RegistryAnswer {
    int status = 0;
    QByteArray body;
};

/// GET of the registry address: no body, no headers of ours, no redirect
/// followed (the answer must come from the configured relay), no cookie
/// kept. A time-out, a body over the limit or no HTTP status at all is none.
/// The client is closed forcibly afterwards.
QCoro::Task<std::optional<RegistryAnswer>> askRegistry(QUrl address, std::shared_ptr<TimerSource> timers)
{
    // Each lookup has its own manager, which shares no connections or settings with other requests
    // and also serves as the context of the signal connections below.
    auto manager = std::make_unique<QNetworkAccessManager>();
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager->setCookieJar(nullptr);
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    QNetworkReply *reply = manager->get(request);

    const auto done = QueuedOneShot<bool>::make(manager.get());
    // The id is shared because the handler below replaces it, and the cancel after the wait must
    // reach the latest timer.
    auto limit = std::make_shared<TimerId>(timers->singleShot(ScreenCodeRendezvous::registryLimit,
                                                              [done] { done->complete(false); }));
    // The head has its limit, and the body then gets one of its own.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, manager.get(), [done, limit, timers] {
        // The old timer is cancelled before its id is overwritten; otherwise it would still fire
        // and cut the body short.
        timers->cancel(*limit);
        *limit = timers->singleShot(ScreenCodeRendezvous::registryLimit, [done] { done->complete(false); });
    });
    // Checked while data arrives, so an endless body is stopped early rather than buffered until
    // the time limit. A body of exactly the limit is still accepted.
    QObject::connect(reply, &QNetworkReply::readyRead, manager.get(), [done, reply] {
        if (reply->bytesAvailable() > ScreenCodeRendezvous::maxRegistryBodyBytes)
            done->complete(false);
    });
    QObject::connect(reply, &QNetworkReply::finished, manager.get(), [done] { done->complete(true); });
    auto waiting = done->wait();
    const bool finished = co_await waiting;
    timers->cancel(*limit);

    std::optional<RegistryAnswer> answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A reply also finishes after a network error, so the status attribute is what shows that an
    // HTTP answer came. An error status such as 404 is an answer too and is left to
    // codeRegistryVerdict. The size is tested again because the finish may bring the last bytes.
    if (finished && status.isValid() && reply->bytesAvailable() <= ScreenCodeRendezvous::maxRegistryBodyBytes)
        answer = RegistryAnswer{.status = status.toInt(), .body = reply->readAll()};
    // Disconnected before the abort, since aborting a running reply emits finished once more.
    QObject::disconnect(reply, nullptr, manager.get(), nullptr);
    reply->abort();
    delete reply;
    co_return answer;
}

/// The exchange in a joined room, from "hello" to the opened offer.
QCoro::Task<CodeRendezvousResult> exchangeIn(QWebSocket &room, CodeFlightQueue &queue,
                                             const ScreenCodeMaterial &material, QString fromDeviceId,
                                             QString screenDeviceId)
{
    // A lambda, so that the close code is read when a wait has come back empty and not at the
    // start. Code 4003 is the one that relayVerdictOf reads as refused.
    const auto refused = [&room] { return room.closeCode() == QWebSocketProtocol::CloseCode(4003); };
    std::optional<CodeExchange> exchange = CodeExchange::start(material, fromDeviceId, screenDeviceId);
    if (!exchange)
        co_return CodeRendezvousResult{};
    room.sendTextMessage(codeRoomFrameOf(exchange->hello()));

    auto sharing = queue.next(u"share"_s);
    const std::optional<CodeRoomMessage> share = co_await sharing;
    if (!share)
        co_return CodeRendezvousResult{.outcome = CodeExchange::withoutMessage(refused())};
    // An error here already is the outcome to report; a success holds the confirmation to send.
    const Result<OrderedJson, CodeRendezvousOutcome> confirm = exchange->takeShare(share->body);
    if (!confirm)
        co_return CodeRendezvousResult{.outcome = confirm.error()};
    // The room may have closed in the meantime. Nothing is sent then, and the wait for the offer
    // below settles the outcome.
    if (room.state() == QAbstractSocket::ConnectedState)
        room.sendTextMessage(codeRoomFrameOf(confirm.value()));

    auto offering = queue.next(u"offer"_s);
    const std::optional<CodeRoomMessage> offer = co_await offering;
    if (!offer)
        co_return CodeRendezvousResult{.outcome = CodeExchange::withoutMessage(refused())};
    auto opening = exchange->takeOffer(offer->body);
    co_return co_await opening;
}

} // namespace

QCoro::Task<CodeRendezvousResult> ScreenCodeRendezvous::resolve(RelayConfig relay, QString code,
                                                                QString fromDeviceId)
{
    // Copied into the frame, so the timer source lasts as long as the lookup.
    const std::shared_ptr<TimerSource> timers = m_options.timers;
    const std::optional<QUrl> base = relay.rendezvousBase();
    if (!base)
        co_return CodeRendezvousResult{};
    // Normalising drops separators and case, so "ab-12" becomes "AB12". A code that is too short
    // is reported as unknown without any derivation or request.
    QString normalized = ScreenClaimCode::normalize(code);
    if (normalized.size() < ScreenCodeMaterial::minimumCodeLength)
        co_return CodeRendezvousResult{.outcome = CodeRendezvousOutcome::noSuchCode};

    auto deriving = deriveScreenCodeMaterialInBackground(std::move(normalized));
    const std::optional<ScreenCodeMaterial> material = co_await deriving;
    if (!material)
        co_return CodeRendezvousResult{};

    // Only the lookup handle goes into the registry request, not the code itself.
    auto asking = askRegistry(codeRegistryUri(*base, material->lookupHandle), timers);
    const std::optional<RegistryAnswer> answer = co_await asking;
    if (!answer)
        co_return CodeRendezvousResult{};
    const CodeRegistryVerdict verdict = codeRegistryVerdict(answer->status, answer->body);
    // Without a device id there is nobody to run the exchange with, so the registry's own outcome
    // is returned and no room is joined.
    if (!verdict.deviceId)
        co_return CodeRendezvousResult{.outcome = verdict.outcome};

    auto socket = std::make_unique<QWebSocket>();
    // Both limits are set before the open: one bounds a single frame, the other a message put
    // together from several.
    socket->setMaxAllowedIncomingMessageSize(maxRoomFrameBytes);
    socket->setMaxAllowedIncomingFrameSize(maxRoomFrameBytes);
    CodeRendezvousResult result;
    {
        // Listening from the start: the open resumes this coroutine only
        // after its own event, by when the screen may have spoken or the
        // relay may have closed the room.
        CodeFlightQueue queue(timers);
        QObject::connect(socket.get(), &QWebSocket::textMessageReceived, &queue,
                         [&queue](const QString &text) {
                             // Text that is not a room message is skipped and does not end the
                             // exchange.
                             if (std::optional<CodeRoomMessage> message = codeRoomMessageOf(text))
                                 queue.push(std::move(*message));
                         });
        QObject::connect(socket.get(), &QWebSocket::disconnected, &queue, [&queue] { queue.finish(); });
        bool opened = false;
        {
            // The wait is created before the open so that it can see every event of it, and its
            // block ends it before the exchange begins.
            SocketOpenWait opening(*socket, *timers, joinLimit);
            socket->open(relayMemberRequest(codeRoomUri(*base, material->roomId), material->memberToken));
            opened = co_await opening;
        }
        if (opened) {
            // An exception must not skip the closing of the room below, so it is turned into a
            // default result.
            try {
                auto exchanging = exchangeIn(*socket, queue, *material, fromDeviceId, *verdict.deviceId);
                result = co_await exchanging;
            } catch (const std::exception &) {
                result = CodeRendezvousResult{};
            }
        }
        // Cut while the queue still exists, so that nothing from the socket's closing reaches it.
        QObject::disconnect(socket.get(), nullptr, &queue, nullptr);
        // A socket that never opened has no room to leave, so it is aborted instead of closed in
        // order. The deferred deletion lets any signal still running on it return first.
        if (!opened) {
            socket->abort();
            socket.release()->deleteLater();
            co_return result;
        }
    }
    // The socket may be deleted while the close is awaited. The guarded pointer then reads null,
    // which prevents a second deletion.
    const QPointer<QWebSocket> closing = socket.release();
    QCoro::Task<> closed = closeQuietly(closing, timers);
    co_await closed;
    if (closing)
        closing->deleteLater();
    co_return result;
}

} // namespace kestrovale
