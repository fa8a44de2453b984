/*
 * Builds the dialers that open real transports, two straight to a URL and one through a relay
 * room. Each awaits its transport's connect and passes the outcome through widen, so callers see
 * one result type whatever was dialled.
 */
#include "kestrovale/connectivity/client_dialers.h"

#include "kestrovale/session/reconnecting_client_transport.h"
#include "kestrovale/session/relay_client_transport.h"
#include "kestrovale/session/relay_host_transport.h"
#include "kestrovale/session/websocket_client_transport.h"

namespace kestrovale {

namespace {

// Turns a result for a concrete transport into one for SessionTransport: an error passes through,
// and a success hands its ownership to the base pointer.
template <typename Transport>
OpenedTransport widen(Result<std::unique_ptr<Transport>, QString> opened)
{
    if (!opened.ok())
        return opened.error();
    return std::unique_ptr<SessionTransport>(std::move(opened).value());
}

} // namespace

ClientDialers ClientDialers::real(std::shared_ptr<TimerSource> timers, std::shared_ptr<MonotonicClock> clock)
{
    // Captures belong to the closure, not to the coroutine frame, so each dialer reads them before
    // its first co_await.
    return ClientDialers{
        .lanRedialing = [timers](QUrl url,
                                 std::chrono::milliseconds timeout) -> QCoro::Task<OpenedTransport> {
            auto opening = ReconnectingClientTransport::connect(std::move(url),
                                                                {.timers = timers, .timeout = timeout});
            co_return widen(co_await opening);
        },
        .lanOnce = [timers](QUrl url) -> QCoro::Task<OpenedTransport> {
            auto opening = WebSocketClientTransport::connect(std::move(url), {.timers = timers});
            co_return widen(co_await opening);
        },
        .relayMember = [timers, clock](QUrl room, QString memberToken) -> QCoro::Task<OpenedTransport> {
            auto opening = RelayClientTransport::connect(std::move(room), std::move(memberToken),
                                                         RelayLegOptions{.timers = timers, .clock = clock});
            co_return widen(co_await opening);
        },
    };
}

} // namespace kestrovale
