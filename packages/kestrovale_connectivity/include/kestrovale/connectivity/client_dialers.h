#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/session_transport.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace kestrovale {

/// A client transport that opened, or the reason it did not (for a refused
/// WebSocket upgrade the socket's error text, which names the HTTP status).
using OpenedTransport = Result<std::unique_ptr<SessionTransport>, QString>;

/// The ways the hub dials out to another device: the seam that lets tests
/// hand it in-memory transports in virtual time. The real ones are the
/// default of the hub's settings.
struct ClientDialers {
    /// A LAN connection to a host that redials by itself when it drops;
    /// fails when the first open is not done within `timeout`.
    std::function<QCoro::Task<OpenedTransport>(QUrl url, std::chrono::milliseconds timeout)> lanRedialing;
    /// One LAN connection, never dialled again (a screen call).
    std::function<QCoro::Task<OpenedTransport>(QUrl url)> lanOnce;
    /// A member leg in a relay room, not yet sealed: the caller wraps it
    /// with the room's end-to-end key.
    std::function<QCoro::Task<OpenedTransport>(QUrl room, QString memberToken)> relayMember;

    /// The WebSocket and relay clients of the session package.
    static ClientDialers real(std::shared_ptr<TimerSource> timers, std::shared_ptr<MonotonicClock> clock);
};

} // namespace kestrovale
